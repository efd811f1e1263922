// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

namespace encodings {

// True when the bytes are well-formed UTF-8 as Unicode defines it: no
// overlong forms, no surrogates, nothing above U+10FFFF. glibc's iconv lets
// the last through, so this check is our own.
bool IsWellFormedUtf8(std::string_view bytes);

// The code point at `at` in well-formed UTF-8, moving `at` past it. Inline:
// the readings of a text call it for every character.
inline char32_t NextCodePoint(std::string_view utf8, std::size_t &at)
{
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    if (lead < 0x80)
        return lead;
    const int continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (0x3F >> continuations);
    for (int i = 0; i < continuations && at < utf8.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
    return code;
}

} // namespace encodings
