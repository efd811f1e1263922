// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "LineBreaks.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct LineBreakCase
{
    const char *name;
    std::u16string text;
    std::u16string withCrLf;
};

void PrintTo(const LineBreakCase &row, std::ostream *out)
{
    *out << row.name;
}

const LineBreakCase kLineBreakCases[] = {
    {"Empty", u"", u""},
    {"NoBreak", u"abc", u"abc"},
    {"CrLf", u"a\r\nb", u"a\r\nb"},
    {"LoneCr", u"a\rb", u"a\r\nb"},
    {"LoneLf", u"a\nb", u"a\r\nb"},
    {"LineSeparator", u"a\u2028b", u"a\r\nb"},
    {"ParagraphSeparator", u"a\u2029b", u"a\r\nb"},
    // Each break character counts once, except the LF right after a CR.
    {"LfThenCr", u"a\n\rb", u"a\r\n\r\nb"},
    {"CrThenCrLf", u"\r\r\n", u"\r\n\r\n"},
    {"CrLfThenLf", u"\r\n\n", u"\r\n\r\n"},
    {"CrThenSeparator", u"\r\u2029", u"\r\n\r\n"},
    {"SeparatorThenLf", u"\u2028\n", u"\r\n\r\n"},
    {"CrLfTwice", u"\r\n\r\n", u"\r\n\r\n"},
    {"BreaksAtBothEnds", u"\nx\r", u"\r\nx\r\n"},
    {"CyrillicAndASurrogatePair", u"\u0416\U0001F600\n\u0436", u"\u0416\U0001F600\r\n\u0436"},
    // Characters close to the breaks are text.
    {"NeighboursOfTheBreaks", u"\u2027\u202A\v\f\u0085", u"\u2027\u202A\v\f\u0085"},
};

class LineBreaksTable : public testing::TestWithParam<LineBreakCase>
{
};

TEST_P(LineBreaksTable, EachBreakBecomesOneCrLf)
{
    EXPECT_EQ(markup::WithCrLfLineBreaks(std::u16string_view(GetParam().text)),
              GetParam().withCrLf);
}

INSTANTIATE_TEST_SUITE_P(Rule, LineBreaksTable, testing::ValuesIn(kLineBreakCases), CaseName());

// windows-1251 text has only CR and LF for breaks; its bytes go by the same
// rule as the table's rows in ASCII.
TEST(LineBreaks, Cp1251BytesFollowTheSameRule)
{
    const auto bytes = [](const std::u16string &units) {
        return std::string(units.begin(), units.end());
    };
    for (const LineBreakCase &row : kLineBreakCases) {
        if (std::all_of(row.text.begin(), row.text.end(), [](char16_t c) { return c < 0x80; })) {
            EXPECT_EQ(markup::WithCrLfLineBreaks(markup::TextView(bytes(row.text))),
                      bytes(row.withCrLf))
                << row.name;
        }
    }
}

TEST(LineBreaks, Cp1251LettersAboveAsciiAreNeverBreaks)
{
    // Every byte from 0x80 up, among them 0x85, which is NEL in Latin-1.
    std::string high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high += static_cast<char>(byte);
    EXPECT_EQ(markup::WithCrLfLineBreaks(markup::TextView(high + "\n" + high)),
              high + "\r\n" + high);
}

struct FirstLineCase
{
    const char *name;
    std::u16string text;
    std::u16string firstLine;
};

void PrintTo(const FirstLineCase &row, std::ostream *out)
{
    *out << row.name;
}

const FirstLineCase kFirstLineCases[] = {
    {"Empty", u"", u""},
    {"OneLine", u"\u0416 abc", u"\u0416 abc"},
    {"Lf", u"ab\ncd", u"ab"},
    {"Cr", u"ab\rcd\nef", u"ab"},
    {"CrLf", u"ab\r\ncd", u"ab"},
    {"LineSeparator", u"\u0416\u2028cd", u"\u0416"},
    {"ParagraphSeparator", u"ab\u2029", u"ab"},
    {"BreakFirst", u"\nab", u""},
};

class FirstLineTable : public testing::TestWithParam<FirstLineCase>
{
};

TEST_P(FirstLineTable, EndsAtTheFirstBreak)
{
    EXPECT_EQ(markup::FirstLine(GetParam().text), GetParam().firstLine);
}

INSTANTIATE_TEST_SUITE_P(Rule, FirstLineTable, testing::ValuesIn(kFirstLineCases), CaseName());

TEST(FirstLineOfUtf8, EndsAtTheSameBreaksAsUtf16)
{
    EXPECT_EQ(markup::FirstLineOfUtf8(""), "");
    EXPECT_EQ(markup::FirstLineOfUtf8("\xD0\x96 abc"), "\xD0\x96 abc");
    EXPECT_EQ(markup::FirstLineOfUtf8("ab\ncd"), "ab");
    EXPECT_EQ(markup::FirstLineOfUtf8("ab\rcd\nef"), "ab");
    EXPECT_EQ(markup::FirstLineOfUtf8("\xD0\x96\xE2\x80\xA8"
                                      "cd"),
              "\xD0\x96");
    EXPECT_EQ(markup::FirstLineOfUtf8("ab\xE2\x80\xA9"), "ab");
    // U+2027 and U+202A, and the separators' bytes cut off by the end.
    EXPECT_EQ(markup::FirstLineOfUtf8("a\xE2\x80\xA7\xE2\x80\xAA"), "a\xE2\x80\xA7\xE2\x80\xAA");
    EXPECT_EQ(markup::FirstLineOfUtf8("ab\xE2\x80"), "ab\xE2\x80");
    // Bytes that are not UTF-8 are not looked into, only passed on.
    EXPECT_EQ(markup::FirstLineOfUtf8("\xFF\xC0\nx"), "\xFF\xC0");
}

TEST(FirstLineOfCp1251, EndsAtCrOrLfOnly)
{
    EXPECT_EQ(markup::FirstLineOfCp1251("ab\ncd"), "ab");
    EXPECT_EQ(markup::FirstLineOfCp1251("ab\rcd"), "ab");
    // "вЂЁ": windows-1251 letters, though UTF-8 would read U+2028 there.
    EXPECT_EQ(markup::FirstLineOfCp1251("\xE2\x80\xA8z"), "\xE2\x80\xA8z");
    EXPECT_EQ(markup::FirstLineOfCp1251(""), "");
}

} // namespace
