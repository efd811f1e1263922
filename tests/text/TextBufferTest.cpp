// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "CaseName.h"
#include "LineModel.h"

#include "TextBuffer.h"
#include "UndoHistory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using text::TextBuffer;
using text::TextChange;

// Checks the buffer's text and line index against a plain std::string edited the same way, with
// its lines recounted from scratch after each edit. Further tests fix what the table cannot show:
// the order in which listeners hear changes, the refusal of offsets past the end, and reading
// across the gap. The last ones compare the addresses of the bytes before and after, to prove that
// storage was kept or handed over and not copied.
struct Replace
{
    std::size_t offset;
    std::size_t removed;
    std::string inserted;
};

// The edits are applied in turn, and each offset counts in the text the earlier ones left.
// AppendsAfterAFinalCr goes from nothing to "a\r", then at offset 2 to "a\r\nb\r", then at offset
// 5 to "a\r\nb\r\n", so that a CR and its LF twice arrive in different edits.
struct EditCase
{
    std::string name;
    std::string start;
    std::vector<Replace> edits;
    std::string expected;
};

// The line index at the seams of an edit, where a CR and an LF meet or part.
const EditCase kEditCases[] = {
    {"EmptyTextHasOneLine", "", {}, ""},
    {"LoneCrAndLfBreakNoLine", "a\rb\nc\n\r", {}, "a\rb\nc\n\r"},
    {"TextEndingInCrLfEndsWithAnEmptyLine", "a\r\n", {}, "a\r\n"},
    {"LfInsertedAfterLoneCrMakesAPair", "a\rb", {{2, 0, "\n"}}, "a\r\nb"},
    {"CrInsertedBeforeLoneLfMakesAPair", "a\nb", {{1, 0, "\r"}}, "a\r\nb"},
    {"InsertionBetweenCrAndLfSplitsThePair", "a\r\nb", {{2, 0, "x"}}, "a\rx\nb"},
    {"RemovalBetweenCrAndLfJoinsThem", "a\rx\nb", {{2, 1, ""}}, "a\r\nb"},
    {"RemovingTheCrOfAPair", "a\r\nb", {{1, 1, ""}}, "a\nb"},
    {"RemovingTheLfOfAPair", "a\r\nb", {{2, 1, ""}}, "a\rb"},
    {"RemovalAcrossPairsJoinsTheirHalves", "\r\n\r\n", {{1, 2, ""}}, "\r\n"},
    {"ReplacementBringsNewPairs",
     "one\r\ntwo\r\nthree",
     {{2, 6, "\n\r\n\r"}},
     "on\n\r\n\r\r\nthree"},
    {"AppendsAfterAFinalCr", "", {{0, 0, "a\r"}, {2, 0, "\nb\r"}, {5, 0, "\n"}}, "a\r\nb\r\n"},
    {"EditsAtTheTopAfterEditsAtTheEnd",
     "x\r\ny\r\nz",
     {{7, 0, "\r\nw"}, {0, 0, "\r\n"}, {10, 0, "\r\n"}, {1, 0, "v"}},
     "\rv\nx\r\ny\r\nz\r\r\n\nw"},
    {"EditsHoppingAcrossTheText",
     "0\r\n1\r\n2\r\n3\r\n4\r\n5",
     {{9, 3, "\n"}, {2, 1, "\r\n\r"}, {0, 0, "\n"}, {17, 0, "\r"}, {4, 5, ""}},
     "\n0\r\r2\r\n\n4\r\n5\r"},
    {"RemovingEverything", "a\r\nb\r\n", {{0, 6, ""}}, ""},
};

class EditTable : public testing::TestWithParam<EditCase>
{
};

// Compares after every edit, because a later edit could hide a line start that was wrong for a
// while.
TEST_P(EditTable, TextAndLineIndexMatchARecount)
{
    const EditCase &row = GetParam();
    TextBuffer buffer;
    buffer.insert(0, row.start);
    std::string model = row.start;
    for (const Replace &edit : row.edits) {
        buffer.replace(edit.offset, edit.removed, edit.inserted);
        model.replace(edit.offset, edit.removed, edit.inserted);
        ExpectHolds(buffer, model);
    }
    // Checks the row itself: the model is edited by std::string alone, so a mismatch here means
    // that the expected text in the table is wrong.
    EXPECT_EQ(model, row.expected);
    // For a row without edits this is the only comparison of the buffer, as the loop has not run.
    ExpectHolds(buffer, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Seam, EditTable, testing::ValuesIn(kEditCases), CaseName());

TEST(TextBuffer, TheLfOfAPairAndTheEndBelongToTheLineTheyEnd)
{
    TextBuffer buffer;
    buffer.append("ab\r\ncd\r\n");
    EXPECT_EQ(buffer.lineOf(2), 0u); // the CR
    EXPECT_EQ(buffer.lineOf(3), 0u); // the LF
    EXPECT_EQ(buffer.lineOf(4), 1u);
    EXPECT_EQ(buffer.lineOf(8), 2u);
    EXPECT_EQ(buffer.lineLength(0), 2u);
    EXPECT_EQ(buffer.lineLength(2), 0u);
    EXPECT_THROW(buffer.lineOf(9), std::out_of_range);
    EXPECT_THROW(buffer.lineStart(3), std::out_of_range);
}

TEST(TextBuffer, ListenersHearEachChangeAfterItInOrder)
{
    TextBuffer buffer;
    std::vector<std::string> heard;
    buffer.subscribe([&](const TextChange &change) {
        // Copies the text inside the notice, which shows that the buffer already holds the change
        // when listeners are called.
        heard.push_back("first " + std::to_string(change.offset) + " " +
                        std::to_string(change.removed) + " " + std::to_string(change.inserted) +
                        " " + buffer.copy(0, buffer.size()));
    });
    const auto second = buffer.subscribe([&](const TextChange &) { heard.push_back("second"); });
    const std::uint64_t before = buffer.revision();
    buffer.insert(0, "hello");
    buffer.replace(1, 3, "ipp");
    // From here on only the first listener is heard, so the last two changes leave one entry each.
    buffer.unsubscribe(second);
    buffer.remove(0, 1);
    const text::Bytes old = buffer.exchange("new");
    EXPECT_EQ(old, "ippo");
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0 0 5 hello", "second", "first 1 3 3 hippo",
                                               "second", "first 0 1 0 ippo", "first 0 4 3 new"}));
    // Four changes, an insert, a replace, a remove and an exchange, each raise the revision by
    // one; subscribing and unsubscribing do not.
    EXPECT_EQ(buffer.revision(), before + 4);
}

// The list of listeners changes while it is being gone through. The one added during the notice
// for "a" must not hear that notice, and hears "b" as its first.
TEST(TextBuffer, AListenerMayUnsubscribeItselfAndSubscribeAnother)
{
    TextBuffer buffer;
    int firstCalls = 0;
    int lateCalls = 0;
    // Declared ahead of the call that fills it, because the listener captures it by reference and
    // reads it when the notice comes.
    TextBuffer::Subscription first = 0;
    first = buffer.subscribe([&](const TextChange &) {
        ++firstCalls;
        buffer.unsubscribe(first);
        buffer.subscribe([&](const TextChange &) { ++lateCalls; });
    });
    buffer.append("a");
    buffer.append("b");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

TEST(TextBuffer, AnEditPastTheEndChangesNothing)
{
    TextBuffer buffer;
    buffer.append("abc\r\n");
    int notices = 0;
    buffer.subscribe([&](const TextChange &) { ++notices; });
    const std::uint64_t revision = buffer.revision();
    EXPECT_THROW(buffer.replace(6, 0, "x"), std::out_of_range);
    // The offset lies within the five bytes, but 3 + 3 reaches 6.
    EXPECT_THROW(buffer.replace(3, 3, "x"), std::out_of_range);
    // Unlike in std::string, npos as a count does not mean "up to the end".
    EXPECT_THROW(buffer.remove(0, std::string::npos), std::out_of_range);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(buffer.revision(), revision);
    ExpectHolds(buffer, "abc\r\n");
}

TEST(TextBuffer, PiecesAndCopyReadAcrossTheGap)
{
    TextBuffer buffer;
    buffer.append("0123456789");
    buffer.insert(4, "ab"); // the gap now lies behind "ab"
    const auto pieces = buffer.pieces(2, 6);
    // Joined before comparing, so the test does not depend on where the bytes are split between
    // the two pieces.
    EXPECT_EQ(std::string(pieces[0]) + std::string(pieces[1]), "23ab45");
    // A copy is cut at the end of the twelve bytes, and is empty when it starts past it, whereas
    // at() throws.
    EXPECT_EQ(buffer.copy(9, 100), "789");
    EXPECT_EQ(buffer.copy(100, 5), "");
    EXPECT_EQ(buffer.at(5), 'b');
    EXPECT_THROW(buffer.at(12), std::out_of_range);
    EXPECT_EQ(buffer.view(), "0123ab456789");
}

TEST(TextBuffer, BytesOfItsOwnViewCanBeInserted)
{
    TextBuffer buffer;
    buffer.append("line\r\n");
    // With room to spare the text can stay in its storage, so the bytes to insert lie in the very
    // block that is being shifted.
    buffer.reserve(1000);
    const std::string_view all = buffer.view();
    buffer.insert(0, all);
    // The source, bytes 0 to 5, spans the insertion point: "lin" stays in front, and "e\r\n" has
    // to be read although it moves.
    buffer.insert(3, buffer.view().substr(0, 6));
    ExpectHolds(buffer, "linline\r\ne\r\nline\r\n");
}

TEST(TextBuffer, AppendsUpToTheReserveNeverMoveTheText)
{
    TextBuffer buffer;
    buffer.append("title\r\n");
    buffer.reserve(1 << 20);
    const char *start = buffer.view().data();
    const std::string chunk(1000, 'w');
    // Starting from 7 bytes, 1048 chunks fit, up to 1048007 of the 1048576 bytes reserved.
    while (buffer.size() + chunk.size() <= (1 << 20)) {
        buffer.append(chunk);
    }
    EXPECT_EQ(buffer.view().data(), start);
}

TEST(TextBuffer, ExchangeHandsTheBytesOverWithoutACopy)
{
    TextBuffer buffer;
    text::Bytes book(100000, 'b');
    const char *bookBytes = book.data();
    buffer.append(std::string(50000, 'a'));
    buffer.insert(10, "\r\n"); // a gap in the middle, closed by the exchange
    // Taken after the last edit, as either edit above may have moved the text.
    const char *oldBytes = buffer.view().data();
    text::Bytes old = buffer.exchange(std::move(book));
    EXPECT_EQ(old.data(), oldBytes);
    EXPECT_EQ(old.size(), 50002u);
    EXPECT_EQ(buffer.view().data(), bookBytes);
    EXPECT_EQ(buffer.lineCount(), 1u);
    // Giving the old bytes back shows that the line index is rebuilt from the text received: the
    // CR LF at 10 puts the second line at 12 again.
    buffer.exchange(std::move(old));
    EXPECT_EQ(buffer.lineCount(), 2u);
    EXPECT_EQ(buffer.lineStart(1), 12u);
}

} // namespace

// A long text given whole takes the first key typed into it where it lies:
// moving a book of tens of megabytes into fresh memory is felt.
TEST(TextBufferRoom, AWholeTextWithRoomTakesItsFirstKeysInPlace)
{
    text::Bytes text = text::TextBuffer::WithRoomToEdit(std::string(1 << 20, 'a'));
    const char *storage = text.data();
    text::TextBuffer buffer;
    buffer.exchange(std::move(text));
    buffer.insert(0, "x");
    buffer.insert(1, "y");
    // The keys went in at offsets 0 and 1, yet the text still begins at the address it had before
    // the buffer took it.
    EXPECT_EQ(buffer.pieces(0, 2)[0].data(), storage);
    EXPECT_EQ(buffer.copy(0, 3), "xya");
}

// Generate makes room for the whole book, then appends it as the program's
// edit: the first append into an empty text must keep that room, or every
// later one moves the book again.
TEST(TextBufferRoom, AProgramEditIntoAnEmptyTextKeepsTheRoomMade)
{
    text::TextBuffer buffer;
    text::UndoHistory history(buffer);
    buffer.reserve(1 << 20);
    history.beginProgramEdit();
    history.programEdit(0, 0, "header\r\n");
    // Read after the first program edit, the one that meets an empty text; the thousand appends
    // after it need 512008 bytes in all, well within the reserve.
    const char *storage = buffer.pieces(0, 1)[0].data();
    for (int i = 0; i < 1000; ++i) {
        history.programEdit(buffer.size(), 0, std::string(512, 'a'));
    }
    history.endProgramEdit(text::ProgramStep::UndoAndRedo);
    EXPECT_EQ(buffer.pieces(0, 1)[0].data(), storage);
    EXPECT_EQ(buffer.size(), 8u + 512u * 1000u);
    // All 1001 program edits form one step, so a single undo empties the text.
    history.undo();
    EXPECT_TRUE(buffer.empty());
}
