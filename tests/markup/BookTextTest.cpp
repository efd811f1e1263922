// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookText.h"
#include "BookCases.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using bookcases::BookCase;
using markup::Text;

TEST(BookTextTest, WorkedExamplesHaveTheirLengths)
{
    // The three examples writers check a new build against.
    EXPECT_EQ(markup::ComposeBookText("", "", "xyz").size(), 99u);
    // 96 fixed bytes, 1 for the title, 1 for the author, 6 for the source and 4 for each of its
    // two CRs make 112.
    EXPECT_EQ(markup::ComposeBookText("T", "A", "x\r\ny\r\n").size(), 112u);
    // The lone LF adds nothing and the lone CR adds 4: 96 + 1 + 1 + 5 + 4 = 107.
    EXPECT_EQ(markup::ComposeBookText("T", "A", "x\ny\rz").size(), 107u);
    // 76 bytes of header literal and 10 of the break after the empty title.
    EXPECT_EQ(markup::ComposeBookText("", "", "x").substr(0, 86),
              Text(markup::kHeaderLiteral) + "<BR><BR>\r\n");
}

class ComposeBookTextTest : public testing::TestWithParam<BookCase>
{
};

TEST_P(ComposeBookTextTest, BuildsTheBookByteForByte)
{
    const BookCase &c = GetParam();
    const Text book = markup::ComposeBookText(c.title, c.author, c.source);
    EXPECT_EQ(book, c.expected);

    const auto crs = static_cast<std::size_t>(std::count(c.source.begin(), c.source.end(), '\r'));
    // The 96 are the header's 76 bytes and the two 10-byte breaks behind title and author. Each CR
    // grows by the 4 bytes of "<BR>", whether or not an LF follows.
    const std::size_t closedLength =
        96 + c.title.size() + c.author.size() + c.source.size() + 4 * crs;
    EXPECT_EQ(book.size(), closedLength);
    EXPECT_EQ(markup::BookTextLength(c.title, c.author, c.source), closedLength);

    const Text body = markup::ComposeBody(c.source);
    // Guards the subtraction below, which is unsigned and would wrap round if the body were longer
    // than the book.
    ASSERT_LE(body.size(), c.expected.size());
    EXPECT_EQ(body, c.expected.substr(c.expected.size() - body.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ComposeBookTextTest, testing::ValuesIn(bookcases::AllBookCases()),
                         CaseName());

TEST(BookTextTest, LongSourceKeepsEveryRunBetweenBreaks)
{
    // Runs of every length around the break, so a scan that skips or repeats
    // a byte next to a CR shows up.
    Text source;
    Text body;
    for (int run = 0; run < 80; ++run) {
        // Run 0 gives an empty line. The letter changes from line to line, so bytes taken from a
        // neighbour do not go unnoticed.
        const Text line(static_cast<std::size_t>(run), static_cast<char>('a' + run % 26));
        source += line + "\r\n";
        body += line + "<BR>\r\n";
    }
    // Text after the last CR has no break to end it and must still be copied.
    source += "tail";
    body += "tail";
    EXPECT_EQ(markup::ComposeBody(source), body);
    EXPECT_EQ(markup::ComposeBody(""), "");
}

} // namespace
