// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Conversions between the program's windows-1251 bytes and Qt's Unicode text,
// for the window. The command line has no Qt; it uses the markup's table.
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

// Why Qt's windows-1251 codec cannot be used, in English, or nothing when it
// can. The window converts its text with that codec, the command line with
// the markup's own table (Cp1251Table.h); the codec must be there (a Qt built
// without ICU lacks it) and give exactly the table's character for every
// byte and the table's byte for every character of the 256, so that the
// window and the command line write the same book.
std::optional<std::string> Cp1251CodecProblem(const char *codecName = "windows-1251");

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
