// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Tags.h"

#include <initializer_list>

namespace markup {

namespace {

// Joins the pieces into one string with a single allocation.
Text Join(std::initializer_list<TextView> pieces)
{
    std::size_t length = 0;
    for (const TextView piece : pieces) {
        length += piece.size();
    }
    Text joined;
    joined.reserve(length);
    for (const TextView piece : pieces) {
        joined.append(piece);
    }
    return joined;
}

} // namespace

// The font tag names the colour first and the face last, the reverse of the
// order in which the dialog asks for them; books written so far read that way.
Text BuildFontTag(TextView face, TextView size, TextView colour)
{
    return Join({R"(<FONT COLOR=")", colour, R"(" SIZE=")", size, R"(" FACE=")", face, R"(" >)"});
}

Text BuildImageTag(TextView file, TextView width, TextView height)
{
    return Join({R"(<IMG SRC=")", file, R"(" WIDTH=")", width, R"(" HEIGHT=")", height, R"(">)"});
}

} // namespace markup
