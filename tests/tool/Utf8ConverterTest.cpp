// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Utf8Converter.h"
#include "TextConversion.h"

#include "CommandError.h"

#include "Cp1251Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cli::LineBreaks;
using cli::Utf8Converter;

// Feeds the text in slices of the given lengths (the rest as one last slice)
// and returns what comes out; CommandError passes through.
std::string Convert(std::string_view text, LineBreaks lineBreaks,
                    const std::vector<std::size_t> &sliceLengths = {})
{
    Utf8Converter converter(markup::Cp1251(), "input", lineBreaks);
    std::string out(Utf8Converter::MaxOutput(text.size()), '\0');
    char *end = out.data();
    for (const std::size_t length : sliceLengths) {
        const std::string_view slice = text.substr(0, std::min(length, text.size()));
        text.remove_prefix(slice.size());
        // Each slice in a buffer of its own, so a read beyond it shows
        // under the address sanitizer.
        const std::string copy(slice);
        end = converter.convert(copy, end);
    }
    const std::string rest(text);
    end = converter.convert(rest, end);
    converter.finish();
    out.resize(std::size_t(end - out.data()));
    return out;
}

std::string ErrorOf(std::string_view text, LineBreaks lineBreaks,
                    const std::vector<std::size_t> &sliceLengths = {})
{
    try {
        Convert(text, lineBreaks, sliceLengths);
    } catch (const cli::CommandError &error) {
        return error.what();
    }
    return "no error";
}

struct FaultCase
{
    const char *name;
    std::string bytes;
    std::string message; // what the message must hold
};

class ReportsTheFirstFault : public testing::TestWithParam<FaultCase>
{
};

TEST_P(ReportsTheFirstFault, WithItsLineAndColumn)
{
    const std::string message = ErrorOf(GetParam().bytes, LineBreaks::AsTheyAre);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Sixteen ASCII bytes in front put the fault past the eight-byte fast path.
const std::string kLongAscii = "0123456789abcdef";
const std::string kInvalid = "the input is not valid UTF-8: byte ";

const FaultCase kFaultCases[] = {
    {"OverlongTwoBytes", "a\xC0\x80", kInvalid + "0xC0 at line 1, column 2"},
    {"OverlongC1", "\xC1\xBF", kInvalid + "0xC1 at line 1, column 1"},
    {"OverlongThreeBytes", "\xE0\x9F\xBF", kInvalid + "0xE0 at line 1, column 1"},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", kInvalid + "0xF0 at line 1, column 1"},
    {"Surrogate", "ok\xED\xA0\x80", kInvalid + "0xED at line 1, column 3"},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", kInvalid + "0xF4 at line 1, column 1"},
    {"LeadByteF5", "\xF5\x80\x80\x80", kInvalid + "0xF5 at line 1, column 1"},
    {"LoneContinuation", kLongAscii + "\x80", kInvalid + "0x80 at line 1, column 17"},
    {"CutAtTheEnd", kLongAscii + "\xD0", kInvalid + "0xD0 at line 1, column 17"},
    {"CutBeforeAscii", "\xE2\x82" + kLongAscii, kInvalid + "0xE2 at line 1, column 1"},
    {"Cp1251Text", "\xCF\xF0\xE8\xE2\xE5\xF2", kInvalid + "0xCF at line 1, column 1"},
    {"AfterCyrillicOnLineTwo", "x\r\n\xD0\x9F\xFF", kInvalid + "0xFF at line 2, column 2"},
    // Every line break counts once, whichever system wrote it.
    {"AfterLoneCrs", "a\rb\rc\xC3\xA9", "holds U+00E9 at line 3, column 2,"},
    {"AfterCrLfAndLf", "a\r\n\nb\r\n\xFF", kInvalid + "0xFF at line 4, column 1"},
    {"HanCharacter", "ab\ncd\xE4\xB8\xAD", "the input holds U+4E2D at line 2, column 3, which"},
    {"ColumnsCountCharactersNotBytes", "x\r\n\xD0\x81\xD0\xB6\xE4\xB8\xAD\n",
     "holds U+4E2D at line 2, column 3,"},
    {"LatinSmallEWithAcute", "\xC3\xA9", "holds U+00E9 at line 1, column 1,"},
    {"AstralCharacter", "\xD0\xAF \xF0\x9F\x98\x80", "holds U+1F600 at line 1, column 3,"},
    {"ByteOrderMarkInside", "ok\xEF\xBB\xBF", "holds U+FEFF at line 1, column 3,"},
    // Whichever fault comes first is the one reported.
    {"UnrepresentableBeforeInvalid", "\xE4\xB8\xAD\xFF", "holds U+4E2D at line 1, column 1,"},
    {"InvalidBeforeUnrepresentable", "\xFF\xE4\xB8\xAD", kInvalid + "0xFF at line 1, column 1"},
    // Well formed at the limits of each length, and still not windows-1251.
    {"TwoByteLimit", "\xC2\x80", "holds U+0080"},
    {"ThreeByteLimit", "\xEF\xBF\xBF", "holds U+FFFF"},
    {"FourByteLimit", "\xF4\x8F\xBF\xBF", "holds U+10FFFF"},
};

INSTANTIATE_TEST_SUITE_P(Table, ReportsTheFirstFault, testing::ValuesIn(kFaultCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

struct LineBreakCase
{
    const char *name;
    std::string input;
    std::string asTheyAre;
    std::string book;
};

class ConvertsLineBreaks : public testing::TestWithParam<LineBreakCase>
{
};

TEST_P(ConvertsLineBreaks, AsTheyAreOrForTheBook)
{
    EXPECT_EQ(Convert(GetParam().input, LineBreaks::AsTheyAre), GetParam().asTheyAre);
    EXPECT_EQ(Convert(GetParam().input, LineBreaks::Book), GetParam().book);
}

const LineBreakCase kLineBreakCases[] = {
    {"Empty", "", "", ""},
    {"NoBreaks", "abc", "abc", "abc"},
    {"UnixLines", "a\nb\n", "a\nb\n", "a<BR>\r\nb<BR>\r\n"},
    {"LeadingLineFeed", "\nx", "\nx", "<BR>\r\nx"},
    {"CrLfKept", "a\r\nb", "a\r\nb", "a<BR>\r\nb"},
    {"LoneCr", "a\rb", "a\rb", "a<BR>\r\nb"},
    {"Mixed", "a\r\n\nb\r\r\n\n", "a\r\n\nb\r\r\n\n", "a<BR>\r\n<BR>\r\nb<BR>\r\n<BR>\r\n<BR>\r\n"},
    {"AfterCyrillic", "\xD0\x96\n\xD0\xB6\r", "\xC6\n\xE6\r", "\xC6<BR>\r\n\xE6<BR>\r\n"},
    {"LongAsciiRun", kLongAscii + kLongAscii + "\n", kLongAscii + kLongAscii + "\n",
     kLongAscii + kLongAscii + "<BR>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ConvertsLineBreaks, testing::ValuesIn(kLineBreakCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// "Ёж — «€»\r\n" and a lone LF, CR: one, two and three byte characters and
// both kinds of line break, so every cut falls somewhere that matters.
const std::string kMixedText = "\xD0\x81\xD0\xB6 \xE2\x80\x94 \xC2\xAB\xE2\x82\xAC\xC2\xBB\r\n"
                               "x\ny\r\n\rz";

TEST(Utf8ConverterSlices, GiveTheSameTextWhereverTheyAreCut)
{
    for (const LineBreaks lineBreaks : {LineBreaks::AsTheyAre, LineBreaks::Book}) {
        const std::string whole = Convert(kMixedText, lineBreaks);
        ASSERT_NE(whole, "");
        for (std::size_t cut = 0; cut <= kMixedText.size(); ++cut)
            EXPECT_EQ(Convert(kMixedText, lineBreaks, {cut}), whole) << "cut at " << cut;
        // One byte at a time: a character arrives over up to three slices.
        const std::vector<std::size_t> bytes(kMixedText.size(), 1);
        EXPECT_EQ(Convert(kMixedText, lineBreaks, bytes), whole);
    }
}

TEST(Utf8ConverterSlices, KeepTheCrBeforeALineFeedInTheNextSlice)
{
    // The CR ends one slice, its LF opens the next: still one line break.
    EXPECT_EQ(Convert("a\r\nb", LineBreaks::Book, {2}), "a<BR>\r\nb");
    EXPECT_EQ(Convert("a\n\nb", LineBreaks::Book, {2}), "a<BR>\r\n<BR>\r\nb");
}

// U+2028 and U+2029 end lines of book text like CR and LF; text that keeps
// its line breaks as they are has no byte for them.
TEST(Utf8ConverterLineBreaks, SeparatorsEndLinesOfBookTextOnly)
{
    EXPECT_EQ(Convert("a\xE2\x80\xA8"
                      "b\xE2\x80\xA9\n\r\xE2\x80\xA9",
                      LineBreaks::Book),
              "a<BR>\r\nb<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n");
    EXPECT_NE(
        ErrorOf("a\xE2\x80\xA8", LineBreaks::AsTheyAre).find("holds U+2028 at line 1, column 2"),
        std::string::npos);
}

// Every kind of line break, each next to each, cut anywhere: the same book
// text as the whole.
TEST(Utf8ConverterSlices, GiveTheSameBookLineBreaksWhereverTheyAreCut)
{
    const std::string text = "\r\n\r\r\n\n\r\xE2\x80\xA8\n\xE2\x80\xA9\r\xD0\x96\r";
    const std::string whole = Convert(text, LineBreaks::Book);
    EXPECT_EQ(whole, "<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\n"
                     "<BR>\r\n\xC6<BR>\r\n");
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(Convert(text, LineBreaks::Book, {cut}), whole) << "cut at " << cut;
    EXPECT_EQ(Convert(text, LineBreaks::Book, std::vector<std::size_t>(text.size(), 1)), whole);
}

// Book text also ends lines at U+2028 and U+2029; the LF of a CR LF cut
// apart by the slices still ends no line of its own.
TEST(Utf8ConverterLineBreaks, EveryKindCountsAsOneLineWhereverTheTextIsCut)
{
    const std::string text = "a\xE2\x80\xA8"
                             "b\xE2\x80\xA9\r\ncd\rx\xE4\xB8\xAD";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string message = ErrorOf(text, LineBreaks::Book, {cut});
        EXPECT_NE(message.find("U+4E2D at line 5, column 2,"), std::string::npos)
            << "cut at " << cut << ": " << message;
    }
}

TEST(Utf8ConverterSlices, PlaceAFaultTheSameWherever)
{
    const std::string text = kMixedText + "\n\xD0\x96\xD0\xB6\xE4\xB8\xAD";
    const std::string whole = ErrorOf(text, LineBreaks::Book);
    EXPECT_NE(whole.find("U+4E2D at line 6, column 3,"), std::string::npos) << whole;
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        EXPECT_EQ(ErrorOf(text, LineBreaks::Book, {cut}), whole) << "cut at " << cut;

    // A character cut off by the end of the text is placed where it starts.
    const std::string cutOff = kMixedText + "\xE2\x82";
    for (std::size_t cut = 0; cut <= cutOff.size(); ++cut) {
        EXPECT_EQ(ErrorOf(cutOff, LineBreaks::Book, {cut}), kInvalid + "0xE2 at line 5, column 2")
            << "cut at " << cut;
    }
}

// Many slices, and one line longer than a slice: the line count and the
// column carry over from slice to slice.
TEST(Utf8ConverterSlices, CountLinesAndColumnsAcrossManySlices)
{
    std::string text;
    std::string expected;
    while (text.size() < (std::size_t{300} << 10)) {
        text += "\xD0\x96\xD0\xB6 abc\n"; // "Жж abc"
        expected += "\xC6\xE6 abc<BR>\r\n";
    }
    const std::size_t lines = 1 + std::size_t(std::count(text.begin(), text.end(), '\n'));
    for (int i = 0; i < 5000; ++i) {
        text += "\xD0\x96x";
        expected += "\xC6x";
    }
    const std::vector<std::size_t> slices(text.size() / 4093, 4093);
    EXPECT_TRUE(Convert(text, LineBreaks::Book, slices) == expected);

    text += "\xE4\xB8\xAD";
    const std::string message = ErrorOf(text, LineBreaks::Book, slices);
    const std::string where = "U+4E2D at line " + std::to_string(lines) + ", column 10001,";
    EXPECT_NE(message.find(where), std::string::npos) << message;
}

TEST(Utf8ToCp1251, EncodesCyrillicAndPunctuation)
{
    // "Ёж — «да»" in UTF-8.
    EXPECT_EQ(cli::Utf8ToCp1251("\xD0\x81\xD0\xB6 \xE2\x80\x94 \xC2\xAB\xD0\xB4\xD0\xB0\xC2\xBB",
                                "title"),
              "\xA8\xE6 \x97 \xAB\xE4\xE0\xBB");
}

TEST(Utf8ToCp1251, DropsAByteOrderMarkOnlyAtTheStart)
{
    EXPECT_EQ(cli::Utf8ToCp1251("\xEF\xBB\xBFok", "input"), "ok");
    EXPECT_EQ(cli::Utf8ToCp1251("\xEF\xBB\xBF", "input"), "");
    EXPECT_THROW(cli::Utf8ToCp1251("ok\xEF\xBB\xBF", "input"), cli::CommandError);
}

TEST(Utf8ToCp1251, NamesTheTextAndTheBadByteOfInvalidInput)
{
    try {
        cli::Utf8ToCp1251("ab\r\n\xD0\x96\xFE", "author");
        FAIL() << "no error";
    } catch (const cli::CommandError &error) {
        EXPECT_STREQ(error.what(), "the author is not valid UTF-8: byte 0xFE at line 2, column 2");
    }
}

} // namespace
