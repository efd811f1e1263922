/*
 * Checks three text conversions by exact bytes: finding the first invalid UTF-8 sequence, giving a
 * lone LF its CR, and encoding UTF-8 as windows-1251. The first two run from tables, where each
 * row becomes a test named after it, so a new case needs only a new row. The encoder has tests of
 * its own, because it also reports faults: they look for the character or byte, the line and the
 * column in the text of the thrown CommandError.
 */
#include "TextConversion.h"

#include "CommandError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

struct Utf8Case
{
    const char *name;
    std::string bytes;
    // Byte offset where the bad sequence starts, not where it breaks off; nullopt means the whole
    // text is valid. In "ok\xED\xA0\x80" the surrogate starts after two bytes, so it is 2.
    std::optional<std::size_t> firstInvalid;
};

class FindsInvalidUtf8 : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(FindsInvalidUtf8, AtTheFirstBadSequence)
{
    EXPECT_EQ(cli::FindInvalidUtf8(GetParam().bytes), GetParam().firstInvalid);
}

// Sixteen ASCII bytes in front put the fault past the eight-byte fast path.
const std::string kLongAscii = "0123456789abcdef";

// Must stay below kLongAscii: both are built at start-up in the order they are written, and some
// rows copy that string.
const Utf8Case kUtf8Cases[] = {
    {"Empty", "", std::nullopt},
    {"Ascii", kLongAscii + "xyz\r\n", std::nullopt},
    {"EveryLengthAtItsLimits",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
     "\xF4\x8F\xBF\xBF",
     std::nullopt},
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", std::nullopt},
    {"OverlongTwoBytes", "a\xC0\x80", 1},
    {"OverlongC1", "\xC1\xBF", 0},
    {"OverlongThreeBytes", "\xE0\x9F\xBF", 0},
    {"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0},
    {"Surrogate", "ok\xED\xA0\x80", 2},
    {"AboveU10FFFF", "\xF4\x90\x80\x80", 0},
    {"LeadByteF5", "\xF5\x80\x80\x80", 0},
    {"LoneContinuation", kLongAscii + "\x80", 16},
    {"TruncatedAtTheEnd", kLongAscii + "\xD0", 16},
    {"TruncatedBeforeAscii", "\xE2\x82" + kLongAscii, 0},
    {"Cp1251Text", "\xCF\xF0\xE8\xE2\xE5\xF2", 0},
    {"FaultAfterValidMultibyte", "\xD0\x9F\xFF", 2},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, FindsInvalidUtf8, testing::ValuesIn(kUtf8Cases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

struct LineFeedCase
{
    const char *name;
    std::string input;
    std::string expected;
};

class ConvertsLineFeeds : public testing::TestWithParam<LineFeedCase>
{
};

TEST_P(ConvertsLineFeeds, OnlyThoseWithoutACr)
{
    EXPECT_EQ(cli::ConvertLineFeeds(GetParam().input), GetParam().expected);
}

// In "Mixed" the second LF follows an LF, so it gains a CR, while in "\r\r\n" the LF already has
// one and the extra CR stays.
const LineFeedCase kLineFeedCases[] = {
    {"Empty", "", ""},
    {"NoBreaks", "abc", "abc"},
    {"UnixLines", "a\nb\n", "a\r\nb\r\n"},
    {"LeadingLineFeed", "\nx", "\r\nx"},
    {"OnlyLineFeeds", "\n\n", "\r\n\r\n"},
    {"CrLfKept", "a\r\nb", "a\r\nb"},
    {"LoneCrKept", "a\rb", "a\rb"},
    {"Mixed", "a\r\n\nb\r\r\n\n", "a\r\n\r\nb\r\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, ConvertsLineFeeds, testing::ValuesIn(kLineFeedCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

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
    EXPECT_THROW(cli::Utf8ToCp1251("ok\xEF\xBB\xBF", "input"), cli::CommandError);
}

// Long texts are converted in slices; the line and column must still count
// from the start of the whole text, and a character that straddles the
// end of a slice must come through whole.
TEST(Utf8ToCp1251, CountsPositionsAcrossSlices)
{
    std::string text;
    // Each line is 9 bytes, so the loop stops at 68267 lines, 614403 bytes.
    while (text.size() < (std::size_t{600} << 10))
        text += "\xD0\x96\xD0\xB6 abc\n"; // "Жж abc"
    // The number of the line after the last LF, here 68268; the loop below therefore adds one
    // expected line for each LF.
    const std::size_t lines = 1 + std::count(text.begin(), text.end(), '\n');
    std::string expected;
    for (std::size_t line = 1; line < lines; ++line)
        expected += "\xC6\xE6 abc\n";
    EXPECT_EQ(cli::Utf8ToCp1251(text, "input"), expected);

    // Two characters, three bytes, precede U+4E2D on the last line, so column 3 shows that
    // characters are counted; bytes would give 4.
    text += "\xD0\x96x\xE4\xB8\xAD";
    try {
        cli::Utf8ToCp1251(text, "input");
        FAIL() << "no error";
    } catch (const cli::CommandError &error) {
        // The closing comma keeps "column 3" from matching a longer number such as 30.
        const std::string where = "U+4E2D at line " + std::to_string(lines) + ", column 3,";
        EXPECT_NE(std::string(error.what()).find(where), std::string::npos) << error.what();
    }
}

TEST(Utf8ToCp1251, NamesTheTextAndTheBadByteOfInvalidInput)
{
    try {
        cli::Utf8ToCp1251("ab\r\n\xD0\x96\xFE", "author");
        FAIL() << "no error";
    } catch (const cli::CommandError &error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("author"), std::string::npos) << message;
        EXPECT_NE(message.find("0xFE"), std::string::npos) << message;
        EXPECT_NE(message.find("line 2, column 2"), std::string::npos) << message;
    }
}

} // namespace
