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

// The code point at `at` in well-formed UTF-8, moving `at` past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t &at);

} // namespace encodings
