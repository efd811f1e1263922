// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Every edit, undo, redo and program edit, with the heap running out at each
// of its allocations in turn: it throws std::bad_alloc and leaves the text,
// its line index, its revision, the listeners and the undo history exactly
// as they were, or it succeeds.

#include "CaseName.h"
#include "FailingAllocation.h"

#include "TextBuffer.h"
#include "UndoHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using text::EditKind;
using text::ProgramStep;
using text::TextBuffer;
using text::TextChange;
using text::UndoHistory;

// Runs each action of a table on a heap that fails at its first allocation, in the next round at
// its second, and so on, until a round gets through without a failure. Each round builds two equal
// worlds, runs the action on one, and compares the two if the failure struck. The comparison ends
// by undoing and redoing both histories, so worlds are used up by it and every round makes new
// ones. The sample texts consist of 32-byte lines, 30 letters and a CR LF, so 2000 lines make
// 64000 bytes.
std::string Lines(std::size_t count, char letter)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text.append(30, letter);
        text.append("\r\n");
    }
    return text;
}

// A buffer with a few undo steps behind it, built the same way every time.
struct World
{
    // The buffer starts with 6400 bytes and ends with 16005: the insertions add 2, 3 and 9600, and
    // the edit at 200 swaps three bytes for three.
    World()
    {
        buffer.append(Lines(200, 'a'));
        history.edit(10, 0, "ab", EditKind::Typing);
        history.edit(12, 0, "c\r\n", EditKind::Typing);
        history.edit(200, 3, "<B>", EditKind::Other);
        history.edit(300, 0, Lines(300, 'z'), EditKind::Other);
        history.closeGroup();
        // Subscribed after the setup edits, so they are not counted. The listener captures this,
        // so a World must stay where it was built.
        buffer.subscribe([this](const TextChange &) { ++notices; });
    }

    TextBuffer buffer;
    // Declared after buffer, because members are built in that order and the history is given the
    // buffer.
    UndoHistory history{buffer};
    int notices = 0;
};

std::vector<std::size_t> LineStarts(const TextBuffer &buffer)
{
    std::vector<std::size_t> starts;
    for (std::size_t line = 0; line < buffer.lineCount(); ++line) {
        starts.push_back(buffer.lineStart(line));
    }
    return starts;
}

// The texts met going all the way back and all the way forward again.
std::vector<std::string> Walk(World &world)
{
    // Undo does nothing while a program edit is open, so a prelude that left one open would make
    // the walk stop at its first text.
    if (world.history.inProgramEdit()) {
        world.history.endProgramEdit(ProgramStep::UndoAndRedo);
    }
    // Copies the bytes, since a view would not outlive the next undo or redo.
    std::vector<std::string> texts{std::string(world.buffer.view())};
    while (world.history.undo()) {
        texts.emplace_back(world.buffer.view());
    }
    while (world.history.redo()) {
        texts.emplace_back(world.buffer.view());
    }
    return texts;
}

// Walk changes both worlds, so it comes last, after the state the failed action left has been
// compared. A differing text ends only this function; the caller has to look at HasFailure.
void ExpectSame(World &failed, World &untouched)
{
    ASSERT_EQ(failed.buffer.view(), untouched.buffer.view());
    EXPECT_EQ(LineStarts(failed.buffer), LineStarts(untouched.buffer));
    EXPECT_EQ(failed.buffer.revision(), untouched.buffer.revision());
    // Checked against zero and not against the other world, whose count still includes the notices
    // of its prelude.
    EXPECT_EQ(failed.notices, 0);
    EXPECT_EQ(failed.history.canUndo(), untouched.history.canUndo());
    EXPECT_EQ(failed.history.canRedo(), untouched.history.canRedo());
    EXPECT_EQ(failed.history.inProgramEdit(), untouched.history.inProgramEdit());
    EXPECT_EQ(Walk(failed), Walk(untouched));
}

// The prelude brings both worlds to the state before the action and runs while no failure is
// armed; the action runs on one world, armed. Whatever an action builds for itself, such as a copy
// of the book, falls within the armed stretch too.
struct FailureCase
{
    std::string name;
    std::function<void(World &)> prelude;
    std::function<void(World &)> action;
    // Whether the action must allocate: an edit that fits in the gap, or a
    // step recorded in the room the steps before it left, need not.
    bool allocates = true;
};

void Nothing(World &) {}

const std::string kBook = Lines(2000, 'b');

const FailureCase kFailureCases[] = {
    {"InsertThatGrowsTheGap", Nothing,
     [](World &w) {
         w.buffer.insert(3000, Lines(400, 'x'));
     }},
    {"AppendPastTheCapacity", Nothing,
     [](World &w) {
         w.buffer.append(Lines(4000, 'x'));
     }},
    {"InsertOfItsOwnBytes", Nothing,
     [](World &w) {
         // The source is a view into the buffer being edited, so the bytes have to survive the
         // buffer making room for them.
         w.buffer.insert(0, w.buffer.view().substr(0, 3000));
     }},
    {"Exchange", Nothing,
     [](World &w) {
         w.buffer.exchange(text::Bytes(kBook));
     }},
    {"Reserve", Nothing,
     [](World &w) {
         w.buffer.reserve(1 << 20);
     }},
    {"NewStep", Nothing,
     [](World &w) {
         w.history.edit(500, 2, "new\r\n", EditKind::Other);
     }},
    {"TypingOn", [](World &w) { w.history.edit(1000, 0, "a", EditKind::Typing); },
     [](World &w) {
         // Starts right behind the "a" typed by the prelude, so it continues that typing step
         // instead of starting one.
         w.history.edit(1001, 0, std::string(100, 'b'), EditKind::Typing);
     }},
    {"BackspaceOn", [](World &w) { w.history.edit(1000, 1, "", EditKind::Deleting); },
     [](World &w) {
         // Removes 900 to 999, ending where the prelude's deletion began, as a run of backspaces
         // does.
         w.history.edit(900, 100, "", EditKind::Deleting);
     }},
    {"DeleteOn", [](World &w) { w.history.edit(1000, 1, "", EditKind::Deleting); },
     [](World &w) {
         // Removes at the same offset as the prelude, as a run of the Delete key does.
         w.history.edit(1000, 100, "", EditKind::Deleting);
     }},
    {"Undo", Nothing,
     [](World &w) {
         w.history.undo();
     }},
    {"Redo", [](World &w) { w.history.undo(); }, [](World &w) { w.history.redo(); }, false},
    {"ProgramEditOfPartFirst", [](World &w) { w.history.beginProgramEdit(); },
     [](World &w) {
         w.history.programEdit(5, 0, "x");
     }},
    {"ProgramEditOfAllFirst", [](World &w) { w.history.beginProgramEdit(); },
     [](World &w) {
         w.history.programEdit(0, w.buffer.size(), kBook);
     }},
    {"ProgramReplaceAll", [](World &w) { w.history.beginProgramEdit(); },
     [](World &w) {
         w.history.programReplaceAll(text::Bytes(kBook));
     }},
    {"EndProgramEdit",
     [](World &w) {
         // The clear leaves the program edit as the only thing the history has to record when it
         // ends.
         w.history.clear();
         w.history.beginProgramEdit();
         w.history.programReplaceAll(text::Bytes(kBook));
     },
     [](World &w) { w.history.endProgramEdit(ProgramStep::UndoAndRedo); }, false},
    {"UndoOfABook",
     [](World &w) {
         w.history.beginProgramEdit();
         w.history.programReplaceAll(text::Bytes(kBook));
         w.history.endProgramEdit(ProgramStep::UndoAndRedo);
     },
     [](World &w) {
         w.history.undo();
     }},
};

class FailureTable : public testing::TestWithParam<FailureCase>
{
};

// Round failAt lets that many allocations pass and fails the next. An action with two allocations
// takes three rounds: failAt 0 and 1 fail and are compared, failAt 2 finds nothing to fail and
// ends the loop.
TEST_P(FailureTable, LeavesEverythingAsItWasOrSucceeds)
{
    const FailureCase &row = GetParam();
    int failures = 0;
    for (long failAt = 0;; ++failAt) {
        World untouched;
        row.prelude(untouched);
        World subject;
        row.prelude(subject);
        // The prelude's edits were heard as well; only notices from the action should count.
        subject.notices = 0;
        failing_allocation::FailAfter(failAt);
        try {
            row.action(subject);
        } catch (const std::bad_alloc &) {
        }
        // Disarmed before anything else allocates, or a count not yet used up would strike in the
        // test's own code. Disarm keeps the answer of Failed, which is read next.
        failing_allocation::Disarm();
        if (!failing_allocation::Failed()) {
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " failed");
        ExpectSame(subject, untouched);
        // One broken round is enough; later allocations would mostly repeat the same report.
        if (HasFailure()) {
            return;
        }
    }
    // Without this, a row whose action never allocates would pass without having tested a failure.
    if (row.allocates) {
        EXPECT_GT(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, FailureTable, testing::ValuesIn(kFailureCases), CaseName());

TEST(OutOfMemory, AFailedSwapKeepsTheBytesOffered)
{
    TextBuffer buffer;
    buffer.append("old\r\n");
    text::Bytes offered(kBook);
    // The offered bytes are built before this line, so the first allocation to fail is one made by
    // swapText itself.
    failing_allocation::FailAfter(0);
    EXPECT_THROW(buffer.swapText(offered), std::bad_alloc);
    failing_allocation::Disarm();
    EXPECT_EQ(std::string_view(offered), kBook);
    EXPECT_EQ(buffer.view(), "old\r\n");
    EXPECT_EQ(buffer.lineCount(), 2u);
}

} // namespace
