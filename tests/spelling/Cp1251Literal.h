// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Table.h"

#include <stdexcept>
#include <string>
#include <string_view>

// The tests write their Russian in UTF-8; the checker takes windows-1251.
inline std::string Cp1251(std::u8string_view utf8)
{
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        char32_t character = lead;
        // The three-byte test comes first because such a lead also passes the 0xC0 test below.
        if (lead >= 0xE0) {
            character =
                ((lead & 0x0F) << 12) | ((utf8[at + 1] & 0x3F) << 6) | (utf8[at + 2] & 0x3F);
            at += 3;
        } else if (lead >= 0xC0) {
            // The lead gives five bits and the next byte six: к is D0 BA, so 0x10 << 6 | 0x3A
            // makes 0x43A.
            character = ((lead & 0x1F) << 6) | (utf8[at + 1] & 0x3F);
            at += 2;
        } else {
            ++at;
        }
        const auto byte = markup::Cp1251().byteFor(character);
        // Throwing makes a literal with a character outside the table fail its test, where
        // dropping the letter would quietly check another word.
        if (!byte)
            throw std::invalid_argument("not in windows-1251");
        bytes += char(*byte);
    }
    return bytes;
}
