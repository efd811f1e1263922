// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Conversions between the program's windows-1251 bytes and Qt's Unicode text.
// QtCore only: the command line uses it too.
namespace platform {

// A character that windows-1251 has no byte for.
class UnrepresentableCharacter : public std::runtime_error
{
public:
    UnrepresentableCharacter(char32_t codePoint, qsizetype index);
    char32_t codePoint() const { return m_codePoint; }
    // Index of the character in the UTF-16 text that was encoded.
    qsizetype index() const { return m_index; }

private:
    char32_t m_codePoint;
    qsizetype m_index;
};

// Qt has no usable windows-1251: a Qt built without ICU lacks the codec.
// what() says so, in English.
class Cp1251Unavailable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Qt's windows-1251 code page turned round: the byte for each character, so
// that text can be encoded a character at a time without a codec call. It is
// built from the 256 characters the decoder gives for the 256 bytes, never
// typed in, so it agrees with Qt's encoder and decoder by construction.
class Cp1251Table
{
public:
    // Throws Cp1251Unavailable when the codec is missing or does not give
    // one distinct character per byte with ASCII unchanged.
    explicit Cp1251Table(const char *codecName);

    // The byte for the character, or nothing when windows-1251 has none.
    std::optional<unsigned char> byteFor(char32_t codePoint) const
    {
        if (codePoint < 0x80)
            return static_cast<unsigned char>(codePoint);
        if (codePoint > 0xFFFF || m_bytes[codePoint] == 0)
            return std::nullopt;
        return m_bytes[codePoint];
    }

    // The same for a character from U+0080 to U+FFFF, with 0 for none: the
    // form for encoding loops. Every such character that windows-1251 holds
    // has a byte of 0x80 or more, so 0 cannot be a real answer.
    unsigned char nonAsciiByte(char16_t codePoint) const { return m_bytes[codePoint]; }

    char16_t characterFor(unsigned char byte) const { return m_characters[byte]; }

private:
    std::array<unsigned char, 0x10000> m_bytes{};
    std::array<char16_t, 256> m_characters{};
};

// The program's table, built on first use. Throws Cp1251Unavailable; the
// programs call Cp1251CodecProblem() at start so that this never happens
// later on.
const Cp1251Table &Cp1251();

// Why windows-1251 cannot be used, in English, or nothing when it can. Builds
// the program's table on the way.
std::optional<std::string> Cp1251CodecProblem();

// Every byte decodes to one character, and encodes back to the same byte.
QString DecodeCp1251(std::string_view bytes);

// Throws UnrepresentableCharacter for the first character windows-1251
// cannot hold; never writes a substitute byte for it.
std::string EncodeCp1251(QStringView text);

// Each character windows-1251 cannot hold becomes '?'; a surrogate pair
// becomes a single '?'.
std::string EncodeCp1251Lossy(QStringView text);

bool IsCp1251Representable(char32_t codePoint);

// The text with each character that windows-1251 cannot hold replaced by '?'
// (a surrogate pair by a single '?'). Returns the text unchanged when every
// character is representable.
QString ReplaceUnrepresentable(QStringView text);

} // namespace platform
