// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FindJob.h"

#include "SearchSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using search::Direction;
using search::FindJob;
using search::Match;

// Runs a find job to its end in small steps, from a selection and in either direction, and
// compares its final state, match and wrap flag with the expected ones. Table rows supply the
// text, pattern and selection; the parameterised test builds the buffer, compiles the pattern and
// repeats the job with two window sizes. Two further tests use texts longer than two backward
// blocks to check a search that has to step back block by block. The job is stepped until it
// leaves the Searching state, and the match is read after that state has been checked.
struct FindCase
{
    // Becomes part of the test's name, so it has to be unique among the rows and hold just
    // letters, digits and underscores.
    const char *name;
    std::string text;
    std::u16string pattern;
    bool regularExpression;
    // Equal start and end stand for a caret without a selection. The rows fix where a search
    // begins: forward from the selection's end, so 0 to 2 in "ab ab ab" gives the match at 3, and
    // backward from its start, so 3 to 5 gives the match at 0.
    std::size_t selectionStart;
    std::size_t selectionEnd;
    Direction direction;
    FindJob::State state;
    // Offset and length in bytes. In "a\r\nb" the second line starts at byte 3, after 'a', '\r'
    // and '\n', hence the empty match {3, 0}.
    Match match;
    // True where the match was reached by going round an end of the text. With 6 to 8 selected in
    // "ab ab ab" nothing follows, so the forward search comes back to {0, 2}.
    bool wrapped;
};

// Runs the job to its end in small steps, as the window does.
FindJob::State RunToEnd(FindJob &job, std::size_t budget)
{
    // The work is done in the condition: a step that spends its budget before the outcome is known
    // returns Searching and is called again.
    while (job.step(budget) == FindJob::State::Searching) {
    }
    return job.state();
}

class FindJobCases : public testing::TestWithParam<FindCase>
{
};

TEST_P(FindJobCases, FindsNextAndPreviousRoundTheEnd)
{
    const FindCase &find = GetParam();
    const auto buffer = search_test::Buffer(find.text);
    const search::SearchPattern pattern =
        search_test::Compiled(find.pattern, {.regularExpression = find.regularExpression});
    // One expected result serves both windows, so the outcome may not depend on how the text is
    // cut up for scanning.
    for (const std::size_t window : {search::TextScan::kWindow, std::size_t(2)}) {
        SCOPED_TRACE("window " + std::to_string(window));
        FindJob job(pattern, *buffer, find.selectionStart, find.selectionEnd, find.direction,
                    window);
        // A wrong state ends the test here, so a match is not compared for a job that ended
        // otherwise than expected.
        ASSERT_EQ(RunToEnd(job, 3), find.state);
        // Rows that expect NotFound carry an empty match and false as fillers, which are not
        // compared.
        if (find.state == FindJob::State::Found) {
            EXPECT_EQ(job.match(), find.match);
            EXPECT_EQ(job.wrapped(), find.wrapped);
        }
    }
}

constexpr auto kFound = FindJob::State::Found;
constexpr auto kNotFound = FindJob::State::NotFound;
constexpr auto kForward = Direction::Forward;
constexpr auto kBackward = Direction::Backward;

// In "next_from_inside_a_match" the caret stands at 1, between 'a' and 'b', so the match at 0 no
// longer counts and {3, 2} is next. A sole match that is itself selected is found again, with the
// wrap flag set.
INSTANTIATE_TEST_SUITE_P(
    Search, FindJobCases,
    testing::Values(
        FindCase{
            "next_from_start", "ab ab ab", u"ab", false, 0, 0, kForward, kFound, {0, 2}, false},
        FindCase{
            "next_after_selected", "ab ab ab", u"ab", false, 0, 2, kForward, kFound, {3, 2}, false},
        FindCase{"next_from_inside_a_match",
                 "ab ab ab",
                 u"ab",
                 false,
                 1,
                 1,
                 kForward,
                 kFound,
                 {3, 2},
                 false},
        FindCase{
            "next_round_the_end", "ab ab ab", u"ab", false, 6, 8, kForward, kFound, {0, 2}, true},
        FindCase{"next_only_match_is_the_selection",
                 "xx ab xx",
                 u"ab",
                 false,
                 3,
                 5,
                 kForward,
                 kFound,
                 {3, 2},
                 true},
        FindCase{"next_none", "ab ab ab", u"ba", false, 4, 4, kForward, kNotFound, {}, false},
        FindCase{"previous", "ab ab ab", u"ab", false, 3, 5, kBackward, kFound, {0, 2}, false},
        FindCase{"previous_from_the_end",
                 "ab ab ab",
                 u"ab",
                 false,
                 8,
                 8,
                 kBackward,
                 kFound,
                 {6, 2},
                 false},
        FindCase{"previous_round_the_start",
                 "ab ab ab",
                 u"ab",
                 false,
                 0,
                 2,
                 kBackward,
                 kFound,
                 {6, 2},
                 true},
        FindCase{"previous_none", "ab ab ab", u"ba", false, 4, 4, kBackward, kNotFound, {}, false},
        FindCase{"previous_in_empty_text", "", u"ab", false, 0, 0, kBackward, kNotFound, {}, false},
        // An empty match the last find selected is passed over, or find next
        // would stay on it for ever.
        FindCase{"next_empty_match", "a\r\nb", u"^", true, 0, 0, kForward, kFound, {3, 0}, false},
        FindCase{"next_empty_match_round_the_end",
                 "a\r\nb",
                 u"^",
                 true,
                 3,
                 3,
                 kForward,
                 kFound,
                 {0, 0},
                 true},
        FindCase{
            "previous_empty_match", "a\r\nb", u"^", true, 3, 3, kBackward, kFound, {0, 0}, false}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(FindJob, GoesBackOverBlocksOfText)
{
    // The only match lies several blocks before the caret.
    std::string bytes(3 * FindJob::kBackwardBlock + 10, 'x');
    // Overwrites two bytes without changing the length, so the match is three blocks and 5 bytes
    // before the caret at the end.
    bytes.replace(5, 2, "ab");
    const auto buffer = search_test::Buffer(bytes);
    const search::SearchPattern pattern = search_test::Compiled(u"ab", {});
    FindJob job(pattern, *buffer, bytes.size(), bytes.size(), Direction::Backward);
    ASSERT_EQ(RunToEnd(job, search::TextScan::kWindow), FindJob::State::Found);
    EXPECT_EQ(job.match(), (Match{5, 2}));
    // The match lies before the caret, so the search reaches it without going round the start.
    EXPECT_FALSE(job.wrapped());
}

TEST(FindJob, TakesTheLastMatchOfTheNearestBlock)
{
    std::string bytes(2 * FindJob::kBackwardBlock + 10, 'x');
    // With B for the block size, the caret is at 2B + 9. This match is B + 109 bytes before it,
    // farther than one block, while the next two are B - 91 and B - 191 bytes before it, both
    // within one block.
    bytes.replace(FindJob::kBackwardBlock - 100, 2, "ab");
    bytes.replace(FindJob::kBackwardBlock + 100, 2, "ab");
    bytes.replace(FindJob::kBackwardBlock + 200, 2, "ab");
    const auto buffer = search_test::Buffer(bytes);
    const search::SearchPattern pattern = search_test::Compiled(u"ab", {});
    FindJob job(pattern, *buffer, bytes.size() - 1, bytes.size() - 1, Direction::Backward);
    ASSERT_EQ(RunToEnd(job, search::TextScan::kWindow), FindJob::State::Found);
    // B + 100 here would mean that the first match of the block was taken instead of the last.
    EXPECT_EQ(job.match(), (Match{FindJob::kBackwardBlock + 200, 2}));
}

} // namespace
