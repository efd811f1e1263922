// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ReplaceAllJob.h"

#include "SearchSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using search::ReplaceAllJob;
using search_test::Bytes;

// Runs a replace-all job in steps until it stops working, then checks the text it built and the
// number of replacements. Rows are written in UTF-16 and turned into windows-1251 bytes for the
// buffer and for the comparison. Separate tests cover a replacement template that fails and a long
// text with a match on each line. The result is taken once the job has reached Done.
struct ReplaceCase
{
    const char *name;
    std::u16string text;
    std::u16string pattern;
    search::SearchOptions options;
    // Read as a template with regular expressions on and as literal text otherwise: "$1" inserts
    // the first group in the "groups" row but stays "$1" in "dollar_literal_without_regex".
    std::u16string replacement;
    std::u16string result;
    std::size_t count;
};

class ReplaceAllCases : public testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceAllCases, BuildsTheNewTextAndCounts)
{
    const ReplaceCase &replace = GetParam();
    const auto buffer = search_test::Buffer(Bytes(replace.text));
    const search::SearchPattern pattern = search_test::Compiled(replace.pattern, replace.options);
    // A window of three bytes is shorter than "<BR>", so that pattern cannot fit in one window and
    // its matches have to be carried over.
    for (const std::size_t window : {search::TextScan::kWindow, std::size_t(3)}) {
        SCOPED_TRACE("window " + std::to_string(window));
        // A new job for each window, so that neither the text nor the count of the previous run
        // enters this one.
        ReplaceAllJob job(pattern, *buffer, replace.replacement, window);
        while (job.step(2) == ReplaceAllJob::State::Working) {
        }
        // The library's message is printed if the job failed, and the test stops before a text is
        // taken from it.
        ASSERT_EQ(job.state(), ReplaceAllJob::State::Done) << job.failure();
        EXPECT_EQ(std::string_view(job.takeText()), Bytes(replace.result));
        EXPECT_EQ(job.count(), replace.count);
    }
}

// The defaults ignore case, which is why "кот" replaces "Кот", "кот" and "КОТ" in the first row.
constexpr search::SearchOptions kPlain{};
constexpr search::SearchOptions kRegex{.regularExpression = true};

// In "$$${n}" the first two signs give one '$' and "${n}" gives the digit, hence "$7". In
// "line_starts" the text ends with a line break, so the empty last line is a line start too and
// the count is 3, not 2.
INSTANTIATE_TEST_SUITE_P(
    Search, ReplaceAllCases,
    testing::Values(
        ReplaceCase{"cyrillic_any_case", u"Кот и кот, КОТ.", u"кот", kPlain, u"пёс",
                    u"пёс и пёс, пёс.", 3},
        ReplaceCase{"whole_words",
                    u"кот котёл кот",
                    u"кот",
                    {.wholeWords = true},
                    u"пёс",
                    u"пёс котёл пёс",
                    2},
        ReplaceCase{"groups", u"a1b22c", u"(\\d+)", kRegex, u"[$1]", u"a[1]b[22]c", 2},
        ReplaceCase{"named_group_and_dollar", u"Глава 7", u"(?<n>\\d)", kRegex, u"$$${n}",
                    u"Глава $7", 1},
        ReplaceCase{"dollar_literal_without_regex", u"a b", u"a", kPlain, u"$1", u"$1 b", 1},
        ReplaceCase{"line_starts", u"a\r\nb\r\n", u"^", kRegex, u"> ", u"> a\r\n> b\r\n> ", 3},
        ReplaceCase{"joining_lines", u"a\r\nb\r\nc", u"\\r\\n", kRegex, u" ", u"a b c", 2},
        ReplaceCase{"removing", u"<BR>a<BR>b", u"<BR>", kPlain, u"", u"ab", 2},
        ReplaceCase{"none", u"abc", u"x", kPlain, u"y", u"abc", 0}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(ReplaceAllJob, FaultyTemplateFailsWithTheLibrarysMessage)
{
    const auto buffer = search_test::Buffer("a b a");
    const search::SearchPattern pattern = search_test::Compiled(u"a", {.regularExpression = true});
    // The pattern has no groups, so "$2" refers to one that does not exist. The pattern itself
    // compiles; the fault shows when the job runs.
    ReplaceAllJob job(pattern, *buffer, u"$2");
    while (job.step(1 << 20) == ReplaceAllJob::State::Working) {
    }
    EXPECT_EQ(job.state(), ReplaceAllJob::State::Failed);
    // The wording belongs to the library, so just its presence is checked.
    EXPECT_FALSE(job.failure().empty());
}

TEST(ReplaceAllJob, ReplacesThousandsOfMatchesOverManyWindows)
{
    std::string bytes;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        bytes += Bytes(u"Глава ") + std::to_string(i) + "\r\n";
        expected += "<b>" + std::to_string(i) + "</b>\r\n";
    }
    const auto buffer = search_test::Buffer(bytes);
    const search::SearchPattern pattern =
        search_test::Compiled(u"^глава (\\d+)$", {.regularExpression = true});
    ReplaceAllJob job(pattern, *buffer, u"<b>$1</b>");
    while (job.step(64 << 10) == ReplaceAllJob::State::Working) {
    }
    ASSERT_EQ(job.state(), ReplaceAllJob::State::Done) << job.failure();
    EXPECT_EQ(job.count(), 100000u);
    EXPECT_EQ(std::string_view(job.takeText()), expected);
}

} // namespace
