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

using text::EditKind;
using text::ProgramStep;
using text::TextBuffer;
using text::TextChange;
using text::UndoHistory;

// Drives an UndoHistory over a real TextBuffer and checks the text after every step back and
// forward. A table covers which edits merge into one step; single tests cover what undo, redo and
// listeners report, and what becomes of the redo steps. The ProgramEdit tests cover a long edit
// between beginProgramEdit and endProgramEdit, during which nothing can be undone and which ends
// as one step, or none, as the ProgramStep given to the end call says.
struct Action
{
    std::size_t offset;
    std::size_t removed;
    std::string inserted;
    EditKind kind;
    // The group ends before this edit (the caret moved).
    bool closeFirst = false;
};

// The number of undoneTexts is the number of steps the actions must have formed. Typing "a" and
// then "b" behind it lists one text, the empty start; with the group closed between them it lists
// "a" and then the empty start.
struct GroupingCase
{
    std::string name;
    std::string start;
    std::vector<Action> actions;
    // The text after each undo, until none is left.
    std::vector<std::string> undoneTexts;
};

const GroupingCase kGroupingCases[] = {
    {"TypingIsOneStep",
     "",
     {{0, 0, "a", EditKind::Typing},
      {1, 0, "b", EditKind::Typing},
      {2, 0, "\r\n", EditKind::Typing}},
     {""}},
    {"TypingOverASelectionThenOnIsOneStep",
     "xyz",
     {{0, 2, "a", EditKind::Typing}, {1, 0, "b", EditKind::Typing}},
     {"xyz"}},
    {"ASecondSelectionReplacedStartsAStep",
     "xyz",
     {{0, 1, "a", EditKind::Typing}, {1, 1, "b", EditKind::Typing}},
     {"ayz", "xyz"}},
    {"TypingElsewhereStartsAStep",
     "xyz",
     {{0, 0, "a", EditKind::Typing}, {4, 0, "b", EditKind::Typing}},
     {"axyz", "xyz"}},
    {"ClosedGroupStartsAStep",
     "",
     {{0, 0, "a", EditKind::Typing}, {1, 0, "b", EditKind::Typing, true}},
     {"a", ""}},
    {"BackspaceRunIsOneStep",
     "abcd",
     {{3, 1, "", EditKind::Deleting},
      {2, 1, "", EditKind::Deleting},
      {1, 1, "", EditKind::Deleting}},
     {"abcd"}},
    {"DeleteRunIsOneStep",
     "abcd",
     {{1, 1, "", EditKind::Deleting},
      {1, 1, "", EditKind::Deleting},
      {1, 1, "", EditKind::Deleting}},
     {"abcd"}},
    {"DeletingApartStartsAStep",
     "abcdef",
     {{5, 1, "", EditKind::Deleting}, {1, 1, "", EditKind::Deleting}},
     {"abcde", "abcdef"}},
    {"TypingThenDeletingAreTwoSteps",
     "",
     {{0, 0, "ab", EditKind::Typing}, {1, 1, "", EditKind::Deleting}},
     {"ab", ""}},
    {"OtherEditsNeverMerge",
     "",
     {{0, 0, "<B>", EditKind::Other}, {3, 0, "</B>", EditKind::Other}},
     {"<B>", ""}},
    {"TypingDoesNotContinueATag",
     "",
     {{0, 0, "<B>", EditKind::Other}, {3, 0, "x", EditKind::Typing}},
     {"<B>", ""}},
};

class GroupingTable : public testing::TestWithParam<GroupingCase>
{
};

// Walks the steps back to the start and then forward to the edited text, recounting the lines at
// each stop.
TEST_P(GroupingTable, UndoGoesBackStepByStepAndRedoForwardAgain)
{
    const GroupingCase &row = GetParam();
    TextBuffer buffer;
    // Put in before the history exists, so the starting text is not a step that could be undone.
    buffer.append(row.start);
    UndoHistory history(buffer);
    for (const Action &action : row.actions) {
        if (action.closeFirst) {
            history.closeGroup();
        }
        history.edit(action.offset, action.removed, action.inserted, action.kind);
    }
    const std::string edited(buffer.view());
    for (const std::string &expected : row.undoneTexts) {
        ASSERT_TRUE(history.canUndo());
        ASSERT_TRUE(history.undo());
        ExpectHolds(buffer, expected);
    }
    // Together with the checks in the loop this fixes the number of steps: neither fewer nor more
    // than the row lists.
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    // Goes through the same texts backwards, one place ahead. For "xyz" turned into "ayz" and then
    // "abz", the undone texts are "ayz" and "xyz"; the first redo must give entry 0, "ayz", and
    // the last one the edited text.
    for (std::size_t i = row.undoneTexts.size(); i-- > 0;) {
        ASSERT_TRUE(history.redo());
        ExpectHolds(buffer, i == 0 ? edited : row.undoneTexts[i - 1]);
    }
    EXPECT_FALSE(history.canRedo());
}

INSTANTIATE_TEST_SUITE_P(Grouping, GroupingTable, testing::ValuesIn(kGroupingCases), CaseName());

TEST(UndoHistory, UndoAndRedoReportTheChangeTheyMake)
{
    TextBuffer buffer;
    buffer.append("hello world");
    UndoHistory history(buffer);
    // A change is an offset, the bytes removed there and the bytes inserted.
    EXPECT_EQ(history.edit(6, 5, "there", EditKind::Other), (TextChange{6, 5, 5}));
    history.edit(11, 0, "!!", EditKind::Other);
    // Undoing the insertion of "!!" is itself a removal of two bytes at 11, so the two lengths
    // change places.
    EXPECT_EQ(history.undo(), (TextChange{11, 2, 0}));
    EXPECT_EQ(history.undo(), (TextChange{6, 5, 5}));
    EXPECT_EQ(buffer.view(), "hello world");
    EXPECT_EQ(history.redo(), (TextChange{6, 5, 5}));
    EXPECT_EQ(buffer.view(), "hello there");
}

// The window enables its Undo and Redo from the buffer's notices.
TEST(UndoHistory, ListenersSeeTheStepsAsTheyAreAfterTheEdit)
{
    TextBuffer buffer;
    UndoHistory history(buffer);
    std::vector<std::pair<bool, bool>> heard;
    // Asks the history from inside the notice, which works only if the steps are up to date before
    // the buffer tells its listeners.
    buffer.subscribe(
        [&](const TextChange &) { heard.emplace_back(history.canUndo(), history.canRedo()); });
    std::vector<std::pair<bool, bool>> after;
    // Records the same two answers once the call has returned; in the end both lists must be
    // equal, entry by entry.
    const auto note = [&] {
        after.emplace_back(history.canUndo(), history.canRedo());
    };
    history.edit(0, 0, "a", EditKind::Typing);
    note();
    history.edit(1, 0, "b", EditKind::Typing);
    note();
    history.undo();
    note();
    history.redo();
    note();
    history.undo();
    note();
    history.edit(0, 0, "c", EditKind::Other);
    note();
    history.beginProgramEdit();
    history.programReplaceAll("book");
    history.endProgramEdit(ProgramStep::UndoOnly);
    // Written by hand, because the notice came while the program edit was open and neither undo
    // nor redo was possible, whereas by now the finished step can be undone. Beginning and ending
    // the edit send no notice, so there is one entry for all three calls.
    after.emplace_back(false, false); // during the program's edit
    history.undo();
    note();
    EXPECT_EQ(heard, after);
}

TEST(UndoHistory, ANewEditDropsWhatCouldBeRedone)
{
    TextBuffer buffer;
    UndoHistory history(buffer);
    history.edit(0, 0, "a", EditKind::Other);
    history.edit(1, 0, "b", EditKind::Other);
    history.undo();
    ASSERT_TRUE(history.canRedo());
    // Even typing, which might have continued a step, drops the undone "b".
    history.edit(1, 0, "c", EditKind::Typing);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(buffer.view(), "ac");
}

// The "d" lands right behind "ab", where typing would normally continue the step. If it did, the
// last undo would take "ab" away as well and leave nothing.
TEST(UndoHistory, TypingAfterAnUndoStartsAStep)
{
    TextBuffer buffer;
    UndoHistory history(buffer);
    history.edit(0, 0, "a", EditKind::Typing);
    history.edit(1, 0, "b", EditKind::Typing);
    history.edit(2, 0, "c", EditKind::Other);
    history.undo();
    history.edit(2, 0, "d", EditKind::Typing);
    history.undo();
    EXPECT_EQ(buffer.view(), "ab");
}

TEST(UndoHistory, AFailedEditLeavesTextAndStepsAsTheyWere)
{
    TextBuffer buffer;
    UndoHistory history(buffer);
    history.edit(0, 0, "ab", EditKind::Typing);
    history.edit(2, 0, "c", EditKind::Other);
    history.undo();
    EXPECT_THROW(history.edit(5, 0, "x", EditKind::Typing), std::out_of_range);
    EXPECT_THROW(history.edit(1, 2, "", EditKind::Deleting), std::out_of_range);
    EXPECT_EQ(buffer.view(), "ab");
    ASSERT_TRUE(history.canRedo());
    history.redo();
    EXPECT_EQ(buffer.view(), "abc");
    // Two undos lead back to nothing: one for "c", one for "ab". The refused edits left no step of
    // their own.
    history.undo();
    history.undo();
    EXPECT_EQ(buffer.view(), "");
}

// The program's long edit: the text from before, a book written into the
// buffer piece by piece, and the step it leaves.
class ProgramEdit : public testing::Test
{
protected:
    // Leaves "old text!", nine bytes, with one ordinary step behind it, so that the tests can tell
    // whether that step survives a program edit.
    ProgramEdit()
    {
        buffer.append("old text");
        history.edit(8, 0, "!", EditKind::Typing);
    }

    // Leaves the program edit open; each test ends it with the ProgramStep it is about. The
    // result, "book\r\nend", is nine bytes long like the text before it.
    void writeBook()
    {
        history.beginProgramEdit();
        history.programReplaceAll(text::Bytes());
        buffer.reserve(64);
        history.programEdit(0, 0, "book\r\n");
        history.programEdit(6, 0, "end");
    }

    TextBuffer buffer;
    UndoHistory history{buffer};
};

TEST_F(ProgramEdit, UndoesAndRedoesAsOneStepBySwappingTheTexts)
{
    writeBook();
    // An open program edit hides the older step too, and undo leaves the half-written book alone.
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(buffer.view(), "book\r\nend");
    history.endProgramEdit(ProgramStep::UndoAndRedo);
    const char *bookBytes = buffer.view().data();

    // The whole text is exchanged, so the change covers nine bytes for nine, not the pieces the
    // book was written in.
    EXPECT_EQ(history.undo(), (TextChange{0, 9, 9}));
    ExpectHolds(buffer, "old text!");
    // The steps from before the book are gone.
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.redo(), (TextChange{0, 9, 9}));
    ExpectHolds(buffer, "book\r\nend");
    // The same address after undo and redo shows that the book was set aside and brought back, not
    // copied.
    EXPECT_EQ(buffer.view().data(), bookBytes);
    history.undo();
    history.redo();
    EXPECT_EQ(buffer.view().data(), bookBytes);
}

TEST_F(ProgramEdit, ARunCutShortCanOnlyBeUndone)
{
    writeBook();
    history.endProgramEdit(ProgramStep::UndoOnly);
    ASSERT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    history.undo();
    ExpectHolds(buffer, "old text!");
    // The undone partial book is not offered again, and the typing step from before it went when
    // the book was written.
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.canUndo());
}

TEST_F(ProgramEdit, NothingIsRedoneFromARunCutShort)
{
    writeBook();
    history.endProgramEdit(ProgramStep::UndoOnly);
    // An ordinary step on top of the partial book. It can be redone as long as the book is there,
    // and must go once the book itself is undone.
    history.edit(0, 1, "B", EditKind::Typing);
    history.undo();
    ASSERT_TRUE(history.canRedo());
    history.undo();
    ExpectHolds(buffer, "old text!");
    // The typing went forward from the partial book, which is gone.
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo());
    ExpectHolds(buffer, "old text!");
}

TEST_F(ProgramEdit, NoStepLeftDropsTheStepsFromBefore)
{
    writeBook();
    // The book stays in the buffer; only the way back is given up.
    history.endProgramEdit(ProgramStep::None);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(buffer.view(), "book\r\nend");
}

// Opening and closing a program edit costs nothing by itself: the undo here takes back the "!"
// typed before it.
TEST_F(ProgramEdit, WithoutAnEditTheStepsFromBeforeStay)
{
    history.beginProgramEdit();
    history.endProgramEdit(ProgramStep::UndoAndRedo);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(buffer.view(), "old text");
}

TEST_F(ProgramEdit, TheOldTextIsTakenWithoutACopy)
{
    // The first program edit replaces the whole text, so the old bytes can be set aside as they
    // are; the undo must bring back the same block.
    const char *oldBytes = buffer.view().data();
    history.beginProgramEdit();
    history.programEdit(0, buffer.size(), "book");
    history.endProgramEdit(ProgramStep::UndoAndRedo);
    history.undo();
    EXPECT_EQ(buffer.view(), "old text!");
    EXPECT_EQ(buffer.view().data(), oldBytes);
}

// Here the first edit changes only the space at 3, so the rest of the old text goes on being used
// by the new one, and the old text must still come back whole.
TEST_F(ProgramEdit, AFirstEditOfPartOfTheTextIsUndoneToo)
{
    history.beginProgramEdit();
    history.programEdit(3, 1, "\r\n");
    history.programEdit(0, 0, "x");
    history.endProgramEdit(ProgramStep::UndoAndRedo);
    history.undo();
    ExpectHolds(buffer, "old text!");
    history.redo();
    ExpectHolds(buffer, "xold\r\ntext!");
}

TEST_F(ProgramEdit, OutOfOrderCallsAreRefused)
{
    // Without an open program edit both calls are refused, and so is a second begin while one is
    // open.
    EXPECT_THROW(history.programEdit(0, 0, "x"), std::logic_error);
    EXPECT_THROW(history.endProgramEdit(ProgramStep::UndoOnly), std::logic_error);
    history.beginProgramEdit();
    EXPECT_THROW(history.beginProgramEdit(), std::logic_error);
    // Out of range for nine bytes. The refused edit leaves the program edit open and does not
    // count as an edit, so ending it keeps the earlier step, as the last check shows.
    EXPECT_THROW(history.programEdit(20, 0, "x"), std::out_of_range);
    history.endProgramEdit(ProgramStep::UndoAndRedo);
    EXPECT_EQ(buffer.view(), "old text!");
    EXPECT_TRUE(history.canUndo());
}

} // namespace
