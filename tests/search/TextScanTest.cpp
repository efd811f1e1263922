// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SearchSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using search::Match;
using search_test::Bytes;

// Checks which matches a text scan reports, and that neither the window size nor the step budget
// changes them. Each table row is scanned with several windows and budgets, and the matches are
// gathered until the scan says it is finished. Another table covers patterns that must be refused,
// with the kind of problem reported. The remaining tests use texts of their own: one longer than
// the default window, one split by the buffer's gap and one scanned over part of its range.
struct ScanCase
{
    const char *name;
    std::u16string text;
    std::u16string pattern;
    search::SearchOptions options;
    // In text order, as byte offset and length. Windows-1251 has one byte per character, so
    // positions can be counted in the UTF-16 literal: "Глава 12" is {0, 8}.
    std::vector<Match> matches;
};

// The defaults ignore case and take the pattern literally; each constant below switches on just
// the options it names.
constexpr search::SearchOptions kPlain{};
constexpr search::SearchOptions kCase{.matchCase = true};
constexpr search::SearchOptions kWords{.wholeWords = true};
constexpr search::SearchOptions kRegex{.regularExpression = true};
constexpr search::SearchOptions kRegexWords{.wholeWords = true, .regularExpression = true};
constexpr search::SearchOptions kRegexCase{.matchCase = true, .regularExpression = true};

const std::vector<ScanCase> &Cases()
{
    // In "whole_words" the text has "кот" at 0, 4, 11 and 15. The one at 4 is followed by 'ё' and
    // the one at 11 preceded by 'с', so 0 and 15 remain. Digits and '_' count as part of a word
    // too: in "a1 a a_ a" the matches at 0 and 5 drop out.
    static const std::vector<ScanCase> cases = {
        {"latin_any_case", u"Cat cat CAT", u"cat", kPlain, {{0, 3}, {4, 3}, {8, 3}}},
        {"latin_match_case", u"Cat cat CAT", u"cat", kCase, {{4, 3}}},
        {"cyrillic_any_case", u"Глава глава ГЛАВА", u"глаВа", kPlain, {{0, 5}, {6, 5}, {12, 5}}},
        {"cyrillic_match_case", u"Глава глава ГЛАВА", u"глава", kCase, {{6, 5}}},
        // Ё and ё lie outside the code page's run of letters; е is another
        // letter.
        {"yo_any_case", u"Ёлка ёлка елка ЁЛКА", u"ёлка", kPlain, {{0, 4}, {5, 4}, {15, 4}}},
        {"yo_match_case", u"Ёлка ёлка елка ЁЛКА", u"Ёлка", kCase, {{0, 4}}},
        {"yo_in_regex_class", u"ёж Ёж еж", u"[ё]ж", kRegex, {{0, 2}, {3, 2}}},
        {"part_of_words",
         u"кот котёл скот кот.",
         u"кот",
         kPlain,
         {{0, 3}, {4, 3}, {11, 3}, {15, 3}}},
        {"whole_words", u"кот котёл скот кот.", u"кот", kWords, {{0, 3}, {15, 3}}},
        {"whole_words_latin_and_digits", u"a1 a a_ a", u"a", kWords, {{3, 1}, {8, 1}}},
        // A pattern that begins and ends with a sign is a whole word where
        // no letter touches it.
        {"whole_word_of_signs", u"a<BR>b <BR>", u"<BR>", kWords, {{7, 4}}},
        {"whole_words_regex", u"Глава 12, Главах 3", u"Глава \\d+", kRegexWords, {{0, 8}}},
        {"regex", u"Глава 12, глава 3", u"Глава \\d+", kRegex, {{0, 8}, {10, 7}}},
        {"regex_match_case", u"Глава 12, глава 3", u"Глава \\d+", kRegexCase, {{0, 8}}},
        {"regex_word_class_is_cyrillic", u"ab мир!", u"\\w+", kRegex, {{0, 2}, {3, 3}}},
        {"literal_signs_are_literal", u"a.b a*b (a)", u"a*b", kPlain, {{4, 3}}},
        {"literal_brackets", u"a.b a*b (a)", u"(a)", kPlain, {{8, 3}}},
        {"literal_backslash", u"a\\b ab", u"a\\b", kPlain, {{0, 3}}},
        {"crlf_in_literal", u"конец\r\nначало", u"ц\r\nн", kPlain, {{4, 4}}},
        {"crlf_in_regex", u"один\r\nдва\r\nтри", u"\\r\\n", kRegex, {{4, 2}, {9, 2}}},
        {"line_break_as_one", u"один\r\nдва", u"один\\Rдва", kRegex, {{0, 9}}},
        {"line_start_and_end",
         u"конец\r\nначало\r\nконец",
         u"^\\w+$",
         kRegex,
         {{0, 5}, {7, 6}, {15, 5}}},
        {"dot_stops_at_line_break", u"ab\r\ncd", u"b.", kRegex, {}},
        {"empty_matches_at_line_starts", u"a\r\nb", u"^", kRegex, {{0, 0}, {3, 0}}},
        {"nothing", u"Глава", u"глава 1", kPlain, {}},
        {"lookbehind", u"xa ya xa", u"(?<=x)a", kRegex, {{1, 1}, {7, 1}}},
    };
    return cases;
}

std::vector<Match> AllMatches(const ScanCase &scanCase, std::size_t window, std::size_t budget)
{
    const std::string bytes = Bytes(scanCase.text);
    const auto buffer = search_test::Buffer(bytes);
    const search::SearchPattern pattern = search_test::Compiled(scanCase.pattern, scanCase.options);
    search::TextScan scan(pattern, *buffer, 0, buffer->size(), window);
    std::vector<Match> found;
    // A call may use up its budget and return no match though text remains, so the loop asks
    // finished() rather than stopping at the first empty result.
    while (!scan.finished()) {
        if (const auto match = scan.next(budget))
            found.push_back(*match);
    }
    // Without this check a scan cut short by a failure would look like one that found fewer
    // matches.
    EXPECT_FALSE(scan.failure().has_value());
    return found;
}

std::string Printed(const std::vector<Match> &matches)
{
    // Comparing strings makes a mismatch readable: two matches print as "{0,3} {4,3} ", and an
    // empty list as an empty string.
    std::string printed;
    for (const Match &match : matches)
        printed += "{" + std::to_string(match.offset) + "," + std::to_string(match.length) + "} ";
    return printed;
}

class TextScanCases : public testing::TestWithParam<ScanCase>
{
};

// Each case with a window of the whole text, and with windows of a few
// characters so that every match crosses window boundaries: a partial match
// must go on in the next window, and a look behind or ahead (whole words,
// '^', '$') must see the characters on the other side.
TEST_P(TextScanCases, FindsTheSameMatchesWhateverTheWindow)
{
    for (const std::size_t window : {search::TextScan::kWindow, std::size_t(1), std::size_t(2),
                                     std::size_t(3), std::size_t(5)}) {
        // The large budget exceeds the length of any row's text; a budget of 1 makes the scan stop
        // and resume as often as it can. With five windows that makes ten scans for a row.
        for (const std::size_t budget : {std::size_t(1) << 30, std::size_t(1)}) {
            SCOPED_TRACE("window " + std::to_string(window) + ", budget " + std::to_string(budget));
            EXPECT_EQ(Printed(AllMatches(GetParam(), window, budget)), Printed(GetParam().matches));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Search, TextScanCases, testing::ValuesIn(Cases()),
                         [](const auto &param) { return std::string(param.param.name); });

struct ProblemCase
{
    const char *name;
    std::u16string pattern;
    search::SearchOptions options;
    // An empty pattern has a kind of its own, with or without regular expressions, rather than
    // being compiled into one that matches everywhere.
    search::PatternProblem::Kind kind;
};

class PatternProblems : public testing::TestWithParam<ProblemCase>
{
};

TEST_P(PatternProblems, AreReportedWithTheirKind)
{
    auto compiled = search::SearchPattern::Compile(GetParam().pattern, GetParam().options);
    // Compile returns either a pattern or a problem; the pointer is null if the pattern compiled,
    // so the assertion below guards the reads that follow.
    const auto *problem = std::get_if<search::PatternProblem>(&compiled);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, GetParam().kind);
    // A message is required just for a faulty expression; the rows for an empty pattern say
    // nothing of its detail.
    if (problem->kind == search::PatternProblem::Kind::InvalidExpression) {
        EXPECT_FALSE(problem->detail.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Search, PatternProblems,
    testing::Values(ProblemCase{"empty", u"", kPlain, search::PatternProblem::Kind::Empty},
                    ProblemCase{"empty_regex", u"", kRegex, search::PatternProblem::Kind::Empty},
                    ProblemCase{"open_group", u"(глава", kRegex,
                                search::PatternProblem::Kind::InvalidExpression},
                    ProblemCase{"trailing_backslash", u"глава\\", kRegex,
                                search::PatternProblem::Kind::InvalidExpression},
                    // Wrapped for whole words the stray ')' would close the wrapper's
                    // group and make a valid expression of it.
                    ProblemCase{"stray_parenthesis_for_whole_words", u"a)(b", kRegexWords,
                                search::PatternProblem::Kind::InvalidExpression}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(PatternProblems, OffsetPointsAtTheFault)
{
    auto compiled = search::SearchPattern::Compile(u"ab[c", kRegex);
    const auto *problem = std::get_if<search::PatternProblem>(&compiled);
    ASSERT_NE(problem, nullptr);
    // The pattern has four characters, so 4 is the place just past 'c', where the closing bracket
    // is missed, not 2, where '[' stands.
    EXPECT_EQ(problem->offset, 4u);
}

TEST(TextScan, FindsMatchesAcrossDefaultWindowBoundaries)
{
    // A match placed across each of the first window boundaries, and one
    // at the very end of the text.
    const std::string word = Bytes(u"Ёлка");
    std::string bytes(3 * search::TextScan::kWindow + 100, 'x');
    std::vector<Match> expected;
    for (std::size_t boundary = 1; boundary <= 3; ++boundary) {
        // Moves the cut through the four-letter word: one letter lies before the first boundary,
        // two before the second and three before the third.
        const std::size_t at = boundary * search::TextScan::kWindow - boundary;
        bytes.replace(at, word.size(), word);
        expected.push_back({at, word.size()});
    }
    // The 100 filler bytes after the third boundary keep this last word, 96 bytes past it, clear
    // of the one that ends one byte past it.
    bytes.replace(bytes.size() - word.size(), word.size(), word);
    expected.push_back({bytes.size() - word.size(), word.size()});
    const auto buffer = search_test::Buffer(bytes);
    // The pattern is in lower case and the text has a capital 'Ё', so the letters must also be
    // matched without regard to case across a boundary.
    const search::SearchPattern pattern = search_test::Compiled(u"ёлка", kPlain);
    search::TextScan scan(pattern, *buffer, 0, buffer->size());
    std::vector<Match> found;
    while (!scan.finished()) {
        if (const auto match = scan.next(search::TextScan::kWindow))
            found.push_back(*match);
    }
    EXPECT_EQ(Printed(found), Printed(expected));
}

TEST(TextScan, ReadsTheTextAcrossTheBuffersGap)
{
    // An edit in the middle leaves the buffer's gap there, so its text lies
    // in two pieces.
    auto buffer = search_test::Buffer(Bytes(u"начало конец"));
    buffer->insert(6, Bytes(u" и"));
    const search::SearchPattern pattern = search_test::Compiled(u"о и к", kPlain);
    search::TextScan scan(pattern, *buffer, 0, buffer->size());
    // The text is now "начало и конец". The match begins at the 'о' at 5, just before the
    // insertion, runs through the two inserted bytes and ends with 'к' at 9.
    EXPECT_EQ(scan.next(1 << 20), (Match{5, 5}));
}

TEST(TextScan, StopsAtItsLastStart)
{
    const auto buffer = search_test::Buffer("ab ab ab");
    const search::SearchPattern pattern = search_test::Compiled(u"ab", kPlain);
    // The two numbers bound where a match may start. Of the matches at 0, 3 and 6, the first
    // starts before 1 and the last after 5, which leaves the one at 3.
    search::TextScan scan(pattern, *buffer, 1, 5);
    EXPECT_EQ(scan.next(1 << 20), (Match{3, 2}));
    // The budget is far larger than the text, so an empty result here means the end of the range
    // and not a pause.
    EXPECT_EQ(scan.next(1 << 20), std::nullopt);
    EXPECT_TRUE(scan.finished());
}

} // namespace
