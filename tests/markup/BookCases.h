// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookText.h"

#include <ostream>
#include <string>
#include <vector>

// Book texts written out by hand, shared by the closed form and the stepwise
// generation: both must produce exactly these bytes.
namespace bookcases {

using markup::Text;

struct BookCase
{
    const char *name;
    Text title;
    Text author;
    Text source;
    Text expected;
};

inline std::ostream &operator<<(std::ostream &out, const BookCase &bookCase)
{
    return out << bookCase.name;
}

inline Text Header()
{
    return Text(markup::kHeaderLiteral);
}

inline std::vector<BookCase> AllBookCases()
{
    const Text h = Header();
    return {
        {"EmptyTitleAndAuthor", "", "", "xyz", h + "<BR><BR>\r\n<BR><BR>\r\nxyz"},
        {"CrLfLines", "T", "A", "x\r\ny\r\n", h + "T<BR><BR>\r\nA<BR><BR>\r\nx<BR>\r\ny<BR>\r\n"},
        {"LoneLfAndLoneCr", "T", "A", "x\ny\rz", h + "T<BR><BR>\r\nA<BR><BR>\r\nx\ny<BR>\rz"},
        {"OneCharacter", "T", "A", "x", h + "T<BR><BR>\r\nA<BR><BR>\r\nx"},
        {"OneCr", "T", "A", "\r", h + "T<BR><BR>\r\nA<BR><BR>\r\n<BR>\r"},
        // A source of a single LF follows the rule for every other LF.
        {"OneLf", "T", "A", "\n", h + "T<BR><BR>\r\nA<BR><BR>\r\n\n"},
        {"TwoEmptyLines", "", "", "\r\n\r\n", h + "<BR><BR>\r\n<BR><BR>\r\n<BR>\r\n<BR>\r\n"},
        {"CrCrLf", "", "", "a\r\r\nb", h + "<BR><BR>\r\n<BR><BR>\r\na<BR>\r<BR>\r\nb"},
        {"ExistingBreakTagsGetAnother", "", "", "a<BR>\r\n",
         h + "<BR><BR>\r\n<BR><BR>\r\na<BR><BR>\r\n"},
        {"MarkupInTitlePassesThrough", R"(<B>"Q"&amp;)", "<I>", "\t<>\"&",
         h + R"(<B>"Q"&amp;<BR><BR>)" + "\r\n<I><BR><BR>\r\n\t<>\"&"},
        {"Cp1251AndZeroBytes", "\xD2\xE8\xF2\xF3\xEB", "\xC0\xE2\xF2\xEE\xF0",
         Text("\xC0\x00\xFF\x98\r\n\xA0", 6),
         h + "\xD2\xE8\xF2\xF3\xEB<BR><BR>\r\n\xC0\xE2\xF2\xEE\xF0<BR><BR>\r\n" +
             Text("\xC0\x00\xFF\x98<BR>\r\n\xA0", 10)},
    };
}

} // namespace bookcases
