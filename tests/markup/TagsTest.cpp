// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Tags.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using markup::Text;

// Checks two tag builders against tables of cases, comparing the whole tag byte for byte. Both
// suites share one row type, whose three texts go to the builder in argument order. The length
// check then ties each tag to its fixed part plus the three texts.
struct TagCase
{
    const char *name;
    Text first;
    Text second;
    Text third;
    Text expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const TagCase &row, std::ostream *out)
{
    *out << row.name;
}

class FontTagTest : public testing::TestWithParam<TagCase>
{
};

TEST_P(FontTagTest, JoinsColourSizeFaceInThatOrder)
{
    const TagCase &c = GetParam();
    const Text tag = markup::BuildFontTag(c.first, c.second, c.third);
    EXPECT_EQ(tag, c.expected);
    // The fixed part is 13 + 8 + 8 + 3 = 32 characters, so "Plain" gives 32 + 5 + 1 + 6 = 44.
    EXPECT_EQ(tag.size(), 32 + c.first.size() + c.second.size() + c.third.size());
}

// The arguments are face, size, colour: the reverse of their order in the tag. Quotes and brackets
// are expected back unescaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontTagTest,
    testing::Values(TagCase{"Plain", "Arial", "3", "FF0000",
                            R"(<FONT COLOR="FF0000" SIZE="3" FACE="Arial" >)"},
                    TagCase{"AllEmpty", "", "", "", R"(<FONT COLOR="" SIZE="" FACE="" >)"},
                    TagCase{"BlanksKept", "  Times New Roman ", "+1", "red",
                            R"(<FONT COLOR="red" SIZE="+1" FACE="  Times New Roman " >)"},
                    TagCase{"QuotesPassThrough", R"(a"b>)", "x<y", "&amp;",
                            R"(<FONT COLOR="&amp;" SIZE="x<y" FACE="a"b>" >)"},
                    TagCase{"Cp1251", "\xC0\xF0\xE8\xE0\xEB", "2", "000000",
                            "<FONT COLOR=\"000000\" SIZE=\"2\" FACE=\"\xC0\xF0\xE8\xE0\xEB\" >"}),
    CaseName());

class ImageTagTest : public testing::TestWithParam<TagCase>
{
};

TEST_P(ImageTagTest, JoinsFileWidthHeightInThatOrder)
{
    const TagCase &c = GetParam();
    const Text tag = markup::BuildImageTag(c.first, c.second, c.third);
    EXPECT_EQ(tag, c.expected);
    // Fixed part: 10 + 9 + 10 + 2 = 31, with no blank before the closing bracket.
    EXPECT_EQ(tag.size(), 31 + c.first.size() + c.second.size() + c.third.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTagTest,
    testing::Values(TagCase{"Plain", "pic.jpg", "640", "480",
                            R"(<IMG SRC="pic.jpg" WIDTH="640" HEIGHT="480">)"},
                    TagCase{"AllEmpty", "", "", "", R"(<IMG SRC="" WIDTH="" HEIGHT="">)"},
                    TagCase{"NotNumbers", R"(C:\my pics\a "b".png)", "wide", " 10 ",
                            R"(<IMG SRC="C:\my pics\a "b".png" WIDTH="wide" HEIGHT=" 10 ">)"}),
    CaseName());

} // namespace
