// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A plain UTF-8 decoder to hold the command line's fast validator against.
// It decodes each sequence by its lead byte and then rejects the value if it
// is overlong, a surrogate or beyond U+10FFFF, a different route to the
// same verdict as a table of allowed second bytes.
namespace fuzzing {

struct Utf8Decoding
{
    std::vector<char32_t> codePoints;
    // Offset of the lead byte of the first ill-formed sequence.
    std::optional<std::size_t> invalidAt;
};

inline Utf8Decoding DecodeUtf8(std::string_view bytes)
{
    Utf8Decoding result;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if ((lead & 0xE0U) == 0xC0U) {
            length = 2;
            value = lead & 0x1FU;
            smallest = 0x80;
        } else if ((lead & 0xF0U) == 0xE0U) {
            length = 3;
            value = lead & 0x0FU;
            smallest = 0x800;
        } else if ((lead & 0xF8U) == 0xF0U) {
            length = 4;
            value = lead & 0x07U;
            smallest = 0x10000;
        }
        bool wellFormed = length != 0 && at + length <= bytes.size();
        for (std::size_t i = 1; wellFormed && i < length; ++i) {
            const auto continuation = static_cast<unsigned char>(bytes[at + i]);
            wellFormed = (continuation & 0xC0U) == 0x80U;
            value = value << 6 | (continuation & 0x3FU);
        }
        wellFormed = wellFormed && value >= smallest && value <= 0x10FFFF &&
                     !(value >= 0xD800 && value <= 0xDFFF);
        if (!wellFormed) {
            result.invalidAt = at;
            return result;
        }
        result.codePoints.push_back(value);
        at += length;
    }
    return result;
}

// "line L, column C" (1-based, columns in characters) of the character that
// follows `before`. Every line break (CR LF, a lone CR or LF, U+2028,
// U+2029) ends one line.
inline std::string DescribePosition(const std::vector<char32_t> &before)
{
    std::size_t line = 1;
    std::size_t column = 1;
    char32_t previous = 0;
    for (const char32_t codePoint : before) {
        if (codePoint == U'\n' && previous == U'\r') {
            // The LF of a CR LF: the CR ended the line.
        } else if (codePoint == U'\r' || codePoint == U'\n' || codePoint == U'\u2028' ||
                   codePoint == U'\u2029') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        previous = codePoint;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace fuzzing
