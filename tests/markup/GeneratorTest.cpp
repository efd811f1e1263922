// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Generator.h"
#include "BookCases.h"
#include "BookText.h"
#include "CaseName.h"
#include "FakeControls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <numeric>
#include <optional>

namespace {

using bookcases::BookCase;
using fakes::FakeMemo;
using fakes::FakeMessageBox;
using fakes::FakeProgressBar;
using fakes::FakePump;
using fakes::FakeTextSource;
using markup::RunOutcome;
using markup::Text;
using testing::ElementsAre;
using testing::IsEmpty;

// The main window as far as Generate sees it.
struct FakeWindow
{
    // Takes the texts by value and moves them into the fakes. The output is empty unless a test
    // gives it older text.
    FakeWindow(Text titleText, Text authorText, Text sourceText, Text outputText = {})
        : title(std::move(titleText))
        , author(std::move(authorText))
        , source(std::move(sourceText))
        , output(std::move(outputText))
    {}

    FakeTextSource title;
    FakeTextSource author;
    FakeTextSource source;
    FakeMemo output;
    FakeProgressBar progress;
    // Plays the event loop. The generator calls it once in each step, and a test acts as the user
    // from onEvents, which gets the number of the call, counted from 1.
    FakePump pump;
    FakeMessageBox messages;
    // Has to come after the controls it is handed, as members are built in order of declaration.
    // Tests change those controls from inside a run.
    markup::Generator generator{
        markup::GeneratorControls{title, author, source, output, progress, pump, messages}};
};

// Steps 1 to `last` as a bar moved once per byte records them. 0 gives an empty list; a negative
// value would become a huge size in the cast.
std::vector<std::int32_t> OneTo(std::int32_t last)
{
    std::vector<std::int32_t> positions(static_cast<std::size_t>(last));
    std::iota(positions.begin(), positions.end(), 1);
    return positions;
}

class GenerateCasesTest : public testing::TestWithParam<BookCase>
{
};

// run() comes back only when the run is over, so a single call gives the end state to compare. The
// source of a case must not be empty, or the run would fail instead of finishing.
TEST_P(GenerateCasesTest, StepwiseRunEqualsTheClosedForm)
{
    const BookCase &c = GetParam();
    FakeWindow window(c.title, c.author, c.source, "text of an earlier run");
    EXPECT_EQ(window.generator.run(), RunOutcome::Finished);

    // The text stored with the case and ComposeBookText must both agree with the run, which ties
    // them to each other as well.
    EXPECT_EQ(window.output.bytes(), c.expected);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText(c.title, c.author, c.source));
    // The output was told the book's length before the appends began.
    EXPECT_EQ(window.output.expectedLength(), c.expected.size());
    const auto length = static_cast<std::int32_t>(c.source.size());
    EXPECT_EQ(window.progress.min, 0);
    // The maximum is one less than the last step: a source of 3 bytes gives a maximum of 2 and the
    // positions 1, 2, 3.
    EXPECT_EQ(window.progress.max, length - 1);
    EXPECT_EQ(window.progress.positions, OneTo(length));
    // Events are handled once per byte, the last byte included, so the window stays responsive to
    // the end.
    EXPECT_EQ(window.pump.calls, length);
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.generator.isRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, GenerateCasesTest, testing::ValuesIn(bookcases::AllBookCases()),
                         CaseName());

// The empty source has to be found before the output is cleared, the title and author are read or
// the bar is changed. The text of an earlier run then survives the refused one.
TEST(GeneratorTest, EmptySourceShowsTheMessageAndTouchesNothing)
{
    FakeWindow window("T", "A", "", "previous output");
    // The bar gets a state of its own first, so that a reset or a move by the refused run would be
    // seen.
    window.progress.setMax(41);
    window.progress.setPosition(7);

    EXPECT_EQ(window.generator.run(), RunOutcome::Failed);

    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
    EXPECT_EQ(window.output.bytes(), "previous output");
    EXPECT_EQ(window.output.changes(), 0);
    EXPECT_EQ(window.title.reads(), 0);
    EXPECT_EQ(window.author.reads(), 0);
    EXPECT_EQ(window.progress.min, 0);
    EXPECT_EQ(window.progress.max, 41);
    EXPECT_THAT(window.progress.positions, ElementsAre(7));
    EXPECT_FALSE(window.generator.isRunning());
}

TEST(GeneratorTest, ReadsTheSourceAgainOnlyAfterAnEdit)
{
    // A long run stays linear only if the whole source is not copied per byte.
    FakeWindow window("", "", Text(1000, 'x'));
    // A step shows its position, handles events and then copies its byte. The edit in call 500
    // therefore comes after 499 bytes, and the other 501 are taken from the new text.
    window.pump.onEvents = [&](int call) {
        if (call == 500) {
            window.source.setText(Text(1000, 'y'));
        }
    };
    window.generator.run();

    // Once at the start and once after the edit.
    EXPECT_EQ(window.source.reads(), 2);
    // Skips the header, which is 96 bytes long when title and author are empty.
    EXPECT_EQ(window.output.bytes().substr(96), Text(499, 'x') + Text(501, 'y'));
}

struct SourceEditCase
{
    const char *name;
    Text editedSource;
    Text expectedBody;
    // The last step shown. When the source shrinks this is 3 with only 2 bytes copied, because the
    // position is set before the events that bring the edit.
    std::int32_t lastPosition;
    RunOutcome outcome;
};

// Has to share the namespace of its type for GoogleTest to find it; otherwise a failing row is
// printed as bytes.
void PrintTo(const SourceEditCase &row, std::ostream *out)
{
    *out << row.name;
}

class SourceEditedMidRunTest : public testing::TestWithParam<SourceEditCase>
{
};

// The edit arrives in the events of step 3, before that step copies its byte. So "ab" is from the
// old source and byte 3 already from the new one, or the run ends there if the new source has no
// byte 3.
TEST_P(SourceEditedMidRunTest, EditTakesEffectFromTheNextByte)
{
    const SourceEditCase &c = GetParam();
    FakeWindow window("", "", "abcdef");
    window.pump.onEvents = [&](int call) {
        if (call == 3) {
            window.source.setText(c.editedSource);
        }
    };
    EXPECT_EQ(window.generator.run(), c.outcome);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("", "", "") + c.expectedBody);
    EXPECT_EQ(window.progress.positions, OneTo(c.lastPosition));
    // Shrinking ends the run early but is no failure, so the user gets no message, even when the
    // source is now empty.
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.generator.isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceEditedMidRunTest,
    testing::Values(
        // The step count stays as taken at the start.
        SourceEditCase{"Changed", "abX\rZW", "abX<BR>\rZW", 6, RunOutcome::Finished},
        SourceEditCase{"Grown", "abcdefghij", "abcdef", 6, RunOutcome::Finished},
        // Never read past the end: the run ends where the source now ends.
        SourceEditCase{"ShrunkToPosition", "ab", "ab", 3, RunOutcome::SourceShrank},
        SourceEditCase{"ShrunkToNothing", "", "ab", 3, RunOutcome::SourceShrank}),
    CaseName());

// Text typed in step 3 lands after "ab" and before "c", since each byte goes to wherever the
// output ends at that moment.
TEST(GeneratorTest, AppendsGoOnAtTheEndOfWhatTheOutputHolds)
{
    FakeWindow window("T", "A", "abcdef");
    window.pump.onEvents = [&](int call) {
        if (call == 3) {
            window.output.insert(0, "Z");
            window.output.append("typed");
        }
    };
    window.generator.run();

    EXPECT_EQ(window.output.bytes(), "Z" + markup::ComposeBookText("T", "A", "ab") + "typedcdef");
}

// A run started from the events of another one is nested in its call. Here the outer run stops at
// step 3, the inner one does all six steps and returns, and only then does the outer one go on,
// notice that it was replaced and return Superseded without copying more.
TEST(GeneratorTest, SecondRunStartedMidRunReplacesTheFirst)
{
    FakeWindow window("T", "A", "abcdef");
    bool nestedStarted = false;
    bool runningDuringPump = false;
    std::optional<RunOutcome> nestedOutcome;
    window.pump.onEvents = [&](int) {
        // Overwritten on each call, so the value checked at the end comes from the last step of
        // the nested run.
        runningDuringPump = window.generator.isRunning();
        if (window.progress.positions.size() == 3 && !nestedStarted) {
            // Set before the nested run, because that run handles its events through this same
            // function.
            nestedStarted = true;
            nestedOutcome = window.generator.run();
            EXPECT_TRUE(window.generator.isRunning()) << "the outer run is still on the stack";
        }
    };
    EXPECT_EQ(window.generator.run(), RunOutcome::Superseded);

    EXPECT_EQ(nestedOutcome, RunOutcome::Finished);
    EXPECT_TRUE(runningDuringPump);
    // One complete book: the nested run cleared the two bytes of the outer run, and the outer run
    // added nothing afterwards.
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "abcdef"));
    EXPECT_THAT(window.progress.positions, ElementsAre(1, 2, 3, 1, 2, 3, 4, 5, 6));
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.generator.isRunning());
}

// Cancel comes in the events of step 3, when its position is already shown but its byte is not yet
// copied. That is why the bar has three positions and the output only "ab".
TEST(GeneratorTest, CancelEndsTheRunAtItsNextStep)
{
    FakeWindow window("T", "A", "abcdef");
    window.pump.onEvents = [&](int call) {
        if (call == 3) {
            window.generator.cancel();
        }
    };
    EXPECT_EQ(window.generator.run(), RunOutcome::Cancelled);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "ab"));
    EXPECT_THAT(window.progress.positions, ElementsAre(1, 2, 3));
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.generator.isRunning());

    // A cancel belongs to the run it ended; the next run goes through.
    window.pump.onEvents = nullptr;
    EXPECT_EQ(window.generator.run(), RunOutcome::Finished);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "abcdef"));
}

TEST(GeneratorTest, ARunSupersededAndThenCancelledSaysCancelled)
{
    // Closing the window while a newer run goes on ends both.
    FakeWindow window("T", "A", "abcdef");
    std::optional<RunOutcome> nestedOutcome;
    window.pump.onEvents = [&](int call) {
        // Call numbers run on across nested runs: calls 1 and 2 belong to the outer run, 3 and 4
        // to the nested one. The cancel in call 4 thus meets the nested run at its second step.
        if (call == 2) {
            nestedOutcome = window.generator.run();
        } else if (call == 4) {
            window.generator.cancel();
        }
    };
    // For the outer run the cancel outweighs having been replaced, so it does not say Superseded.
    EXPECT_EQ(window.generator.run(), RunOutcome::Cancelled);
    EXPECT_EQ(nestedOutcome, RunOutcome::Cancelled);
    EXPECT_THAT(window.messages.shown, IsEmpty());
}

struct FaultCase
{
    const char *name;
    // A function, because the window whose control should fail is built later, inside the test.
    std::function<fakes::Faulty &(FakeWindow &)> control;
    // The operation that throws, as put into the control's throwOn.
    const char *operation;
};

void PrintTo(const FaultCase &row, std::ostream *out)
{
    *out << row.name;
}

class FailingStepTest : public testing::TestWithParam<FaultCase>
{
};

// run() turns an exception from any of the listed steps into Failed and one message, and leaves no
// run marked as going on.
TEST_P(FailingStepTest, ShowsTheMessageOnceAndReturns)
{
    const FaultCase &c = GetParam();
    FakeWindow window("T", "A", "abc");
    c.control(window).throwOn = c.operation;

    // Starts with a value other than the expected one, so an exception that skipped the assignment
    // could not pass as Failed.
    RunOutcome outcome = RunOutcome::Finished;
    EXPECT_NO_THROW(outcome = window.generator.run());
    EXPECT_EQ(outcome, RunOutcome::Failed);

    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
    EXPECT_FALSE(window.generator.isRunning());
}

// The pump has a row too: what goes wrong while events are handled ends the run like a failing
// control.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    testing::Values(
        FaultCase{"SetMin", [](FakeWindow &w) -> fakes::Faulty & { return w.progress; }, "setMin"},
        FaultCase{"ReadSource", [](FakeWindow &w) -> fakes::Faulty & { return w.source; }, "text"},
        FaultCase{"Clear", [](FakeWindow &w) -> fakes::Faulty & { return w.output; }, "clear"},
        FaultCase{"ReadTitle", [](FakeWindow &w) -> fakes::Faulty & { return w.title; }, "text"},
        FaultCase{"AddLine", [](FakeWindow &w) -> fakes::Faulty & { return w.output; }, "addLine"},
        FaultCase{"Position", [](FakeWindow &w) -> fakes::Faulty & { return w.progress; },
                  "setPosition"},
        FaultCase{"Pump", [](FakeWindow &w) -> fakes::Faulty & { return w.pump; },
                  "processMessages"},
        FaultCase{"Append", [](FakeWindow &w) -> fakes::Faulty & { return w.output; }, "append"}),
    CaseName());

// The throw comes in the events of step 2, before "b" is copied, so the header and "a" remain. An
// int is thrown, so a handler for std::exception alone would let it through.
TEST(GeneratorTest, FailureKeepsWhatWasDoneBefore)
{
    FakeWindow window("T", "A", "abc");
    window.pump.onEvents = [&](int call) {
        if (call == 2) {
            throw 42; // not even a std::exception
        }
    };
    EXPECT_EQ(window.generator.run(), RunOutcome::Failed);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "a"));
    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
}

} // namespace
