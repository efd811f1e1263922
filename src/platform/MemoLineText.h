// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <array>
#include <string_view>

// How a memo shows the bytes of one of its lines: each byte as its
// windows-1251 character, one character per byte, so that a position in the
// shown text is the byte's offset in the line. A CR LF pair ends a line and
// is never part of one; a lone CR and a lone LF inside a line show as their
// visible marks, which no user can type (they are no windows-1251
// characters).
namespace platform::memo_line_text {

inline constexpr char16_t kLoneCrMark = u'\u240D';
inline constexpr char16_t kLoneLfMark = u'\u240A';

// The line's bytes, given as up to two pieces.
QString Shown(const std::array<std::string_view, 2> &pieces);

} // namespace platform::memo_line_text
