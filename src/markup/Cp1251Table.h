// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace markup {

// The characters of windows-1251's bytes 0x80 to 0xFF; bytes below 0x80 are
// ASCII. Typed in from the code page, with one choice of our own: 0x98 has
// no character in Microsoft's table (unicode.org's CP1251.TXT leaves it
// undefined), and we map it to U+0098, as ICU and therefore Qt's codec do,
// so that every byte reads as one character and writes back as itself.
// Other converters differ here (Python's codec refuses the byte).
inline constexpr std::array<char16_t, 128> kCp1251HighCharacters = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

// The code page both ways: the character of each byte, and the byte of each
// character, so that text is encoded a character at a time with one look-up.
// Both halves are built by the compiler from the list above; nothing is
// computed or loaded when a program starts.
class Cp1251Table
{
public:
    constexpr Cp1251Table()
    {
        for (std::size_t byte = 0; byte < 0x80; ++byte)
            m_characters[byte] = char16_t(byte);
        for (std::size_t index = 0; index < kCp1251HighCharacters.size(); ++index) {
            const char16_t character = kCp1251HighCharacters[index];
            m_characters[0x80 + index] = character;
            m_bytes[character] = static_cast<unsigned char>(0x80 + index);
        }
    }

    // The byte for the character, or nothing when windows-1251 has none.
    constexpr std::optional<unsigned char> byteFor(char32_t codePoint) const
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
    constexpr unsigned char nonAsciiByte(char16_t codePoint) const { return m_bytes[codePoint]; }

    constexpr char16_t characterFor(unsigned char byte) const { return m_characters[byte]; }
    // The characters of `bytes`, one each, appended to `text`.
    void appendCharacters(std::string_view bytes, std::u16string &text) const
    {
        const std::size_t from = text.size();
        text.resize(from + bytes.size());
        std::transform(
            bytes.begin(), bytes.end(), text.begin() + std::ptrdiff_t(from),
            [this](char byte) { return characterFor(static_cast<unsigned char>(byte)); });
    }

private:
    std::array<unsigned char, 0x10000> m_bytes{};
    std::array<char16_t, 256> m_characters{};
};

// The program's table, made at compile time (Cp1251Table.cpp).
const Cp1251Table &Cp1251();

} // namespace markup
