// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpellWords.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using spelling::FindWords;
using spelling::WordScope;

// Checks how FindWords splits a windows-1251 line into Russian words. A row gives the line and the
// words expected from it in UTF-8, and the test converts both. WordsOf cuts the spans FindWords
// returns out of the line, so whole lists are compared, order included. A separate test pins the
// offsets themselves, which the lists of words would not show.
struct SplitCase
{
    const char *name;
    std::u8string_view text;
    WordScope scope;
    std::vector<std::u8string_view> words;
};

// Returns copies, because the test passes a temporary line that views would outlive.
std::vector<std::string> WordsOf(std::string_view text, WordScope scope)
{
    std::vector<std::string> words;
    for (const spelling::WordSpan &word : FindWords(text, scope))
        words.emplace_back(text.substr(word.start, word.length));
    return words;
}

class SplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTest, FindsTheRussianWords)
{
    const SplitCase &c = GetParam();
    std::vector<std::string> expected;
    for (std::u8string_view word : c.words)
        expected.push_back(Cp1251(word));
    EXPECT_EQ(WordsOf(Cp1251(c.text), c.scope), expected);
}

// WholeLine reads a tag as text, so a Russian word inside it is found; OutsideMarkup skips from <
// to >, or to the end of the line when no > follows.
constexpr WordScope kWhole = WordScope::WholeLine;
constexpr WordScope kOutside = WordScope::OutsideMarkup;

// A single hyphen between letters joins them, while one at an edge or a doubled one separates:
// "-лес-" gives лес, "книга--молоко" gives two words. A run holding a digit or a foreign letter is
// dropped whole, its Russian part too, as with "5-й" and "Windows-версия". The word in
// LatinInsideARun begins with a Latin c.
INSTANTIATE_TEST_SUITE_P(
    Words, SplitTest,
    testing::Values(
        SplitCase{"Empty", u8"", kWhole, {}},
        SplitCase{"Punctuation", u8"Кот, дом; лес!", kWhole, {u8"Кот", u8"дом", u8"лес"}},
        SplitCase{"AllOfTheAlphabet", u8"АЯ аяЁё", kWhole, {u8"АЯ", u8"аяЁё"}},
        SplitCase{"YoInsideAndAtTheEnds",
                  u8"ёж её ещё Ёлка",
                  kWhole,
                  {u8"ёж", u8"её", u8"ещё", u8"Ёлка"}},
        SplitCase{"Hyphenated", u8"по-русски кто-нибудь", kWhole, {u8"по-русски", u8"кто-нибудь"}},
        SplitCase{"DashesAndStrayHyphens",
                  u8"кот - дом -лес- -- книга--молоко",
                  kWhole,
                  {u8"кот", u8"дом", u8"лес", u8"книга", u8"молоко"}},
        SplitCase{"NumbersLeftOut", u8"Глава 12, 5-й том 3кота", kWhole, {u8"Глава", u8"том"}},
        SplitCase{"LatinLeftOut", u8"Windows-версия и iPhone, кот", kWhole, {u8"и", u8"кот"}},
        SplitCase{"LatinInsideARun", u8"cлово", kWhole, {}},
        SplitCase{"OtherCyrillicLeftOut", u8"її Ђак кот", kWhole, {u8"кот"}},
        SplitCase{"QuotesAndNoBreakSpace", u8"«Кот»\u00a0—\u00a0дом", kWhole, {u8"Кот", u8"дом"}},
        SplitCase{"ApostropheSplits", u8"д'Артаньян", kWhole, {u8"д", u8"Артаньян"}},
        SplitCase{"TagsAreTextInTheSource", u8"<font color=красный>", kWhole, {u8"красный"}},
        SplitCase{"TagsHiddenInTheBook",
                  u8"<font color=красный>Кот</font> дом<BR>",
                  kOutside,
                  {u8"Кот", u8"дом"}},
        SplitCase{"WordRightAfterATag", u8"<BR>Глава<BR>", kOutside, {u8"Глава"}},
        SplitCase{"OpenTagHidesTheRest", u8"кот <img alt=\"дом лес", kOutside, {u8"кот"}},
        SplitCase{"StrayCloseIsText", u8"кот > дом", kOutside, {u8"кот", u8"дом"}}),
    [](const testing::TestParamInfo<SplitCase> &param) { return std::string(param.param.name); });

TEST(SplitOffsetsTest, GivesByteOffsetsInTheLine)
{
    const std::string text = Cp1251(u8"<b>Кот</b> и дом");
    // In windows-1251 a letter is one byte: <b> fills 0 to 2, so Кот starts at 3; </b> fills 6 to
    // 9 and a space 10, so и is at 11 and дом at 13.
    const std::vector<spelling::WordSpan> expected = {{3, 3}, {11, 1}, {13, 3}};
    EXPECT_EQ(FindWords(text, kOutside), expected);
}

} // namespace
