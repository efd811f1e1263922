// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <cstddef>

namespace markup {

// The header that opens every book: a centred block in the book font, then
// the title. The stray double quote before "<BR>" is part of the format that
// existing books carry; it stays.
inline constexpr TextView kHeaderLiteral =
    R"(<DIV ALIGN="CENTER"><FONT COLOR="000000" SIZE="3" FACE="Zovov Izude" > "<BR>)";

// Ends the title line and the author line.
inline constexpr TextView kLineEndTags = "<BR><BR>";

// Stands in front of every CR of the body.
inline constexpr TextView kBreakTag = "<BR>";

// "Ой! Похоже обрабатывать нчего." shown when there is nothing to generate.
inline constexpr TextView kNothingToProcessMessage =
    "\xCE\xE9! \xCF\xEE\xF5\xEE\xE6\xE5 \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB\xE2\xE0\xF2\xFC "
    "\xED\xF7\xE5\xE3\xEE.";

// Bytes the title line and the author line add around the title and the
// author: the header, two "<BR><BR>" and two CR LF.
inline constexpr std::size_t kFixedBookBytes =
    kHeaderLiteral.size() + 2 * kLineEndTags.size() + 2 * kCrLf.size();

// The body: the source with "<BR>" put before each of its CRs.
Text ComposeBody(TextView source);
// Appends the body the source makes to `out`: the source's bytes as they
// are, but for a break tag in front of every CR.
void AppendBody(Text &out, TextView source);

// The whole book text that Generate leaves in the output, computed at once:
// title line, author line, body. One allocation, linear in the input.
Text ComposeBookText(TextView title, TextView author, TextView source);

// Length of ComposeBookText's result without building it.
std::size_t BookTextLength(TextView title, TextView author, TextView source);

} // namespace markup
