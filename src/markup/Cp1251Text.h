// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace markup {

// Everything the markup reads and writes is windows-1251: one byte per
// character, line breaks as CR LF, lengths and offsets counted in bytes.
using Text = std::string;
using TextView = std::string_view;

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
inline constexpr TextView kCrLf = "\r\n";

} // namespace markup
