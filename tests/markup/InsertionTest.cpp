// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Insertion.h"
#include "CaseName.h"
#include "FakeControls.h"
#include "Tags.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>

namespace {

using markup::Text;

// Checks that inserting text at a caret gives the same result in two ways: as a function from text
// and offset to a new text and caret, and as an edit of a fake memo. One table of cases feeds both
// tests, so the two cannot come to differ unnoticed. Offsets outside the text are clamped to its
// ends, and the caret stays in front of what was inserted.
struct InsertCase
{
    const char *name;
    Text text;
    std::int32_t selStart;
    Text inserted;
    Text expectedText;
    std::int32_t expectedCaret;
};

void PrintTo(const InsertCase &row, std::ostream *out)
{
    *out << row.name;
}

const InsertCase kInsertCases[] = {
    {"EmptyText", "", 0, "<BR>", "<BR>", 0},
    {"CaretAtEnd", "abc", 3, "<BR>", "abc<BR>", 3},
    // Characters 5..8 selected: they stay, behind the tag.
    {"SelectionStart", "0123456789", 5, "<BR>", "01234<BR>56789", 5},
    {"StartOfSecondLine", "ab\r\ncd", 4, "<BR>", "ab\r\n<BR>cd", 4},
    {"NegativeOffset", "abc", -3, "<BR>", "<BR>abc", 0},
    {"LowestOffset", "abc", std::numeric_limits<std::int32_t>::min(), "X", "Xabc", 0},
    {"BeyondTheEnd", "abc", 99, "<BR>", "abc<BR>", 3},
    {"EmptyInsert", "abc", 1, "", "abc", 1},
};

class InsertTextTest : public testing::TestWithParam<InsertCase>
{
};

TEST_P(InsertTextTest, PutsTheTextAtTheClampedCaret)
{
    const InsertCase &c = GetParam();
    const markup::Insertion result = markup::InsertText(c.text, c.selStart, c.inserted);
    EXPECT_EQ(result.text, c.expectedText);
    EXPECT_EQ(result.caret, c.expectedCaret);
}

TEST_P(InsertTextTest, MemoGetsTheSameTextAndTheCaretInFront)
{
    const InsertCase &c = GetParam();
    fakes::FakeMemo memo(c.text);
    // A selection of 4 must be neither replaced nor kept: its characters stay, and its length ends
    // at 0.
    memo.select(c.selStart, 4);

    markup::InsertTextToMemo(memo, c.inserted);

    EXPECT_EQ(memo.bytes(), c.expectedText);
    EXPECT_EQ(memo.selStart(), c.expectedCaret);
    EXPECT_EQ(memo.selLength(), 0);
    // One edit, so one undo takes the tag out again.
    EXPECT_EQ(memo.inserts(), c.inserted.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertTextTest, testing::ValuesIn(kInsertCases), CaseName());

// The caret is still at 4 after the line break tag, so the block tag goes in at 4 as well and ends
// up in front of it.
TEST(InsertionTest, TagsInsertedWithoutMovingTheCaretStandInReverseOrder)
{
    fakes::FakeMemo memo("ab\r\ncd");
    memo.setSelStart(4);
    markup::InsertTextToMemo(memo, markup::kLineBreakTag);
    markup::InsertTextToMemo(memo, markup::kCentredBlockTag);
    EXPECT_EQ(memo.bytes(), "ab\r\n<DIV ALIGN=\"CENTER\"><BR>cd");
    EXPECT_EQ(memo.selStart(), 4);

    // Passing the returned caret on does the same without a memo: both insertions happen at offset
    // 1.
    const auto first = markup::InsertText("ab", 1, "<BR>");
    const auto second = markup::InsertText(first.text, first.caret, R"(<DIV ALIGN="LEFT">)");
    EXPECT_EQ(second.text, R"(a<DIV ALIGN="LEFT"><BR>b)");
}

TEST(InsertionTest, ClampOffsetKeepsWithinTheText)
{
    EXPECT_EQ(markup::ClampOffset(-1, 5), 0);
    EXPECT_EQ(markup::ClampOffset(3, 5), 3);
    EXPECT_EQ(markup::ClampOffset(6, 5), 5);
    // An empty text has 0 as its only offset.
    EXPECT_EQ(markup::ClampOffset(std::numeric_limits<std::int32_t>::max(), 0), 0);
}

} // namespace
