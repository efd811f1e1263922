// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GenerateJob.h"
#include "BookCases.h"
#include "BookText.h"
#include "CaseName.h"
#include "FakeControls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>
#include <ostream>

namespace {

using bookcases::BookCase;
using fakes::FakeDeadline;
using fakes::FakeMemo;
using fakes::FakeMessageBox;
using fakes::FakeProgressBar;
using fakes::FakeTextSource;
using markup::RunOutcome;
using markup::Text;
using testing::ElementsAre;
using testing::IsEmpty;

// The main window as far as Generate sees it, and the event loop that runs
// the job's slices: between two slices the user may act.
struct FakeWindow
{
    FakeWindow(Text titleText, Text authorText, Text sourceText, Text outputText = {})
        : title(std::move(titleText))
        , author(std::move(authorText))
        , source(std::move(sourceText))
        , output(std::move(outputText))
    {}

    // Clicks Generate, then runs slices of `bytesPerSlice` bytes until the
    // run ends. `betweenSlices` gets the number of the slice about to run,
    // counted from 1; it may act as the user does.
    std::optional<RunOutcome> clickAndRun(int bytesPerSlice = 1,
                                          const std::function<void(int slice)> &betweenSlices = {},
                                          int bytesPerAsk = 0)
    {
        // A refused click runs no slice and reads as Failed, so callers can tell it from a run
        // that ends without an outcome, which gives nullopt.
        if (!job.start()) {
            return RunOutcome::Failed;
        }
        return runSlices(bytesPerSlice, betweenSlices, bytesPerAsk);
    }

    // Goes on with a run that is already started. Returns the outcome of the slice that ends the
    // run, or nullopt when the job stops between slices, as after a cancel. Slice numbers start at
    // 1 on each call and do not go back when the callback starts a newer run.
    std::optional<RunOutcome> runSlices(int bytesPerSlice,
                                        const std::function<void(int slice)> &betweenSlices = {},
                                        int bytesPerAsk = 0)
    {
        // One deadline serves all slices, so its budget has to be renewed before each of them.
        FakeDeadline deadline(bytesPerSlice, bytesPerAsk);
        for (int slice = 1; job.isRunning(); ++slice) {
            if (betweenSlices) {
                betweenSlices(slice);
                // The callback may have ended the run, by a cancel or by a click that failed.
                // Leaving here keeps the slice that never ran out of the count.
                if (!job.isRunning()) {
                    return std::nullopt;
                }
            }
            ++slices;
            deadline.newSlice();
            // From a running job, an empty outcome means that bytes are left for another slice.
            if (const std::optional<RunOutcome> outcome = job.runSlice(deadline)) {
                return outcome;
            }
        }
        return std::nullopt;
    }

    FakeTextSource title;
    FakeTextSource author;
    FakeTextSource source;
    FakeMemo output;
    FakeProgressBar progress;
    FakeMessageBox messages;
    // Declared after the controls because members are built in order of declaration and the job is
    // handed all six. The tests change these same objects during a run and expect the job to
    // notice.
    markup::GenerateJob job{
        markup::GeneratorControls{title, author, source, output, progress, messages}};
    // Slices really run, summed over all runs of this window; nothing resets it.
    int slices = 0;
};

// The positions of a bar that moves once per byte: OneTo(3) is 1, 2, 3 and OneTo(0) is empty. A
// negative argument is not allowed, since the cast would turn it into a huge size.
std::vector<std::int32_t> OneTo(std::int32_t last)
{
    std::vector<std::int32_t> positions(static_cast<std::size_t>(last));
    std::iota(positions.begin(), positions.end(), 1);
    return positions;
}

// A case needs a source that is not empty: the test expects its run to finish, and start() refuses
// an empty source.
class GenerateCasesTest : public testing::TestWithParam<BookCase>
{
};

// The bar moves once per stretch of copying, by no more than the stretch, to
// the last step.
void ExpectStretchEnds(const std::vector<std::int32_t> &positions, std::int32_t length,
                       int bytesPerAsk)
{
    // A fatal assertion leaves only this helper; the calling test goes on.
    ASSERT_FALSE(positions.empty());
    std::int32_t last = 0;
    for (const std::int32_t position : positions) {
        EXPECT_GT(position, last);
        // The first stretch is measured from 0. With 2 bytes an ask and 7 bytes of source, 2, 4,
        // 5, 7 passes, while 2, 5, 7 fails on the jump of 3.
        EXPECT_LE(position - last, bytesPerAsk);
        last = position;
    }
    EXPECT_EQ(last, length);
}

TEST_P(GenerateCasesTest, SlicedRunEqualsTheClosedForm)
{
    const BookCase &c = GetParam();
    struct Slicing
    {
        int bytesPerSlice;
        int bytesPerAsk;
    };
    // How the work is cut must not show in the text. The pairs cover single bytes, a slice of one
    // ask, a slice of 5 that asks of 2 do not divide evenly, and a budget that takes a source of
    // up to 1048576 bytes in one slice.
    for (const Slicing slicing :
         {Slicing{1, 1}, Slicing{3, 3}, Slicing{5, 2}, Slicing{1 << 20, 1 << 20}}) {
        const int bytesPerSlice = slicing.bytesPerSlice;
        SCOPED_TRACE(testing::Message()
                     << bytesPerSlice << " a slice, " << slicing.bytesPerAsk << " an ask");
        // The window is new for each slicing, and its output starts with old text that the run has
        // to clear away.
        FakeWindow window(c.title, c.author, c.source, "text of an earlier run");
        EXPECT_EQ(window.clickAndRun(bytesPerSlice, {}, slicing.bytesPerAsk), RunOutcome::Finished);

        // Checked against the text stored with the case and against ComposeBookText, so the two
        // cannot drift apart unnoticed.
        EXPECT_EQ(window.output.bytes(), c.expected);
        EXPECT_EQ(window.output.bytes(), markup::ComposeBookText(c.title, c.author, c.source));
        // The output was told the book's length before the appends began.
        EXPECT_EQ(window.output.expectedLength(), c.expected.size());
        const auto length = static_cast<std::int32_t>(c.source.size());
        EXPECT_EQ(window.progress.min, 0);
        // Steps count from 1 to length while the maximum is length - 1, so the last position lies
        // one past it: 3 bytes give a maximum of 2 and a last position of 3.
        EXPECT_EQ(window.progress.max, length - 1);
        if (slicing.bytesPerAsk == 1) {
            EXPECT_EQ(window.progress.positions, OneTo(length));
        } else {
            ExpectStretchEnds(window.progress.positions, length, slicing.bytesPerAsk);
        }
        // Rounds up: 7 bytes at 3 a slice give (7 + 2) / 3 = 3 slices. The slice that copies the
        // last byte also ends the run, so no extra one is counted.
        EXPECT_EQ(window.slices, (length + bytesPerSlice - 1) / bytesPerSlice);
        EXPECT_THAT(window.messages.shown, IsEmpty());
        EXPECT_FALSE(window.job.isRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GenerateCasesTest, testing::ValuesIn(bookcases::AllBookCases()),
                         CaseName());

// start() has to look at the source before it clears the output, reads the title or author, or
// sets the bar's maximum. Otherwise a refused click would cost the user the previous text.
TEST(GenerateJobTest, EmptySourceShowsTheMessageAndTouchesNothing)
{
    FakeWindow window("T", "A", "", "previous output");
    // Marks on the bar: a changed maximum or a further position would show up below.
    window.progress.setMax(41);
    window.progress.setPosition(7);

    EXPECT_FALSE(window.job.start());

    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
    EXPECT_EQ(window.output.bytes(), "previous output");
    EXPECT_EQ(window.output.changes(), 0);
    EXPECT_EQ(window.title.reads(), 0);
    EXPECT_EQ(window.author.reads(), 0);
    EXPECT_EQ(window.progress.min, 0);
    EXPECT_EQ(window.progress.max, 41);
    EXPECT_THAT(window.progress.positions, ElementsAre(7));
    EXPECT_FALSE(window.job.isRunning());
}

// Drives the job by hand to see the state between slices. Of the 3 bytes the first slice takes
// "ab" and returns nullopt, and the second takes "c" and finishes.
TEST(GenerateJobTest, TheClickWritesTheHeaderAndTheSlicesTheBody)
{
    FakeWindow window("T", "A", "abc");
    ASSERT_TRUE(window.job.start());
    EXPECT_TRUE(window.job.isRunning());
    // With an empty source ComposeBookText gives the header alone.
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", ""));
    EXPECT_THAT(window.progress.positions, IsEmpty());

    FakeDeadline deadline(2);
    EXPECT_EQ(window.job.runSlice(deadline), std::nullopt);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "ab"));
    // The first slice used up the 2 bytes, so the budget is renewed, as runSlices does before its
    // slices.
    deadline.newSlice();
    EXPECT_EQ(window.job.runSlice(deadline), RunOutcome::Finished);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "abc"));
    // Nothing is left to run.
    EXPECT_EQ(window.job.runSlice(deadline), std::nullopt);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "abc"));
}

TEST(GenerateJobTest, ReadsTheSourceAgainOnlyAfterAnEdit)
{
    // A long run stays linear only if the whole source is not copied per byte.
    FakeWindow window("", "", Text(1000, 'x'));
    // The edit comes before slice 50, when 49 slices of 10 bytes have copied 490; the other 510
    // come from the new text.
    window.clickAndRun(10, [&](int slice) {
        if (slice == 50) {
            window.source.setText(Text(1000, 'y'));
        }
    });

    // One read for the click and one after the edit.
    EXPECT_EQ(window.source.reads(), 2);
    // The 96 bytes skipped are the header for an empty title and author.
    EXPECT_EQ(window.output.bytes().substr(96), Text(490, 'x') + Text(510, 'y'));
}

struct SourceEditCase
{
    const char *name;
    Text editedSource;
    Text expectedBody;
    // The last step shown on the bar. It may be one more than the bytes copied, since a step that
    // finds the source ended is still shown.
    std::int32_t lastPosition;
    RunOutcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const SourceEditCase &row, std::ostream *out)
{
    *out << row.name;
}

class SourceEditedMidRunTest : public testing::TestWithParam<SourceEditCase>
{
};

// At one byte a slice, "ab" is out when slice 3 is about to run. The job keeps its place and its
// count of 6 steps and takes byte 3 onwards from the new text: "abX\rZW" goes on with X, then the
// tag and the CR, then Z and W.
TEST_P(SourceEditedMidRunTest, EditTakesEffectFromTheNextByte)
{
    const SourceEditCase &c = GetParam();
    FakeWindow window("", "", "abcdef");
    const std::optional<RunOutcome> outcome = window.clickAndRun(1, [&](int slice) {
        if (slice == 3) {
            window.source.setText(c.editedSource);
        }
    });
    EXPECT_EQ(outcome, c.outcome);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("", "", "") + c.expectedBody);
    EXPECT_EQ(window.progress.positions, OneTo(c.lastPosition));
    // A source emptied in mid-run is not a failed click: the run ends as SourceShrank, without the
    // message that start() shows for an empty source.
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.job.isRunning());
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

TEST(GenerateJobTest, ASourceShrunkInsideAStretchEndsWhereItNowEnds)
{
    FakeWindow window("", "", "ab\rdef");
    // Slice 1 copies 4 bytes, "ab\rd", in one stretch. The edit leaves 5 bytes, so the second
    // stretch, which is due to reach step 6, finds only "X" to copy.
    const std::optional<RunOutcome> outcome = window.clickAndRun(4, [&](int slice) {
        if (slice == 2) {
            window.source.setText("ab\rdX");
        }
    });
    EXPECT_EQ(outcome, RunOutcome::SourceShrank);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("", "", "") + "ab<BR>\rdX");
    // The first stretch ends at step 4; the second copies "X" as step 5,
    // then takes step 6, past the end.
    EXPECT_THAT(window.progress.positions, ElementsAre(4, 6));
}

// The job appends at the current end and does not rely on an offset of its own. So a "Z" put in
// front disturbs nothing, and "typed" stays between the "ab" copied before it and the "cdef"
// copied after.
TEST(GenerateJobTest, AppendsGoOnAtTheEndOfWhatTheOutputHolds)
{
    FakeWindow window("T", "A", "abcdef");
    window.clickAndRun(1, [&](int slice) {
        if (slice == 3) {
            window.output.insert(0, "Z");
            window.output.append("typed");
        }
    });

    EXPECT_EQ(window.output.bytes(), "Z" + markup::ComposeBookText("T", "A", "ab") + "typedcdef");
}

// start() during a run begins afresh: the old output goes, the title is read again and steps count
// from 1. The loop in runSlices simply goes on with the new run, so there is a single outcome,
// Finished.
TEST(GenerateJobTest, ANewerClickSupersedesTheRunGoingOn)
{
    FakeWindow window("T", "A", "abcdef");
    bool clicked = false;
    const std::optional<RunOutcome> outcome = window.clickAndRun(1, [&](int slice) {
        if (slice == 4 && !clicked) {
            clicked = true;
            window.title.setText("second");
            EXPECT_TRUE(window.job.start());
        }
    });
    EXPECT_EQ(outcome, RunOutcome::Finished);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("second", "A", "abcdef"));
    // Three steps of the first run, then all six of the second; slice 4 is step 1 again.
    EXPECT_THAT(window.progress.positions, ElementsAre(1, 2, 3, 1, 2, 3, 4, 5, 6));
    EXPECT_THAT(window.messages.shown, IsEmpty());
    EXPECT_FALSE(window.job.isRunning());
}

// A failed click does not fall back to the older run. The output keeps "ab", and runSlices finds
// the job stopped before slice 3, hence nullopt in place of an outcome.
TEST(GenerateJobTest, ANewerClickThatFailsEndsTheRunGoingOn)
{
    FakeWindow window("T", "A", "abcdef");
    const std::optional<RunOutcome> outcome = window.clickAndRun(1, [&](int slice) {
        if (slice == 3) {
            window.source.setText("");
            EXPECT_FALSE(window.job.start());
        }
    });
    EXPECT_EQ(outcome, std::nullopt);
    EXPECT_FALSE(window.job.isRunning());
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "ab"));
    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
}

// Cancel acts between slices, so step 3 is neither shown nor copied. What is already in the output
// stays, and a further runSlice returns nullopt and adds nothing.
TEST(GenerateJobTest, CancelEndsTheRunBeforeItsNextSlice)
{
    FakeWindow window("T", "A", "abcdef");
    const std::optional<RunOutcome> outcome = window.clickAndRun(1, [&](int slice) {
        if (slice == 3) {
            window.job.cancel();
        }
    });
    EXPECT_EQ(outcome, std::nullopt);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "ab"));
    EXPECT_THAT(window.progress.positions, ElementsAre(1, 2));
    EXPECT_THAT(window.messages.shown, IsEmpty());
    FakeDeadline deadline;
    EXPECT_EQ(window.job.runSlice(deadline), std::nullopt);
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "ab"));

    // A cancel belongs to the run it ended; the next run goes through.
    EXPECT_EQ(window.clickAndRun(4), RunOutcome::Finished);
    // The new run has cleared the "ab" left by the cancelled one.
    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "abcdef"));
}

struct FaultCase
{
    const char *name;
    // Picks the control out of a window that exists only once the test has built it, so the row
    // holds a function instead of a reference.
    std::function<fakes::Faulty &(FakeWindow &)> control;
    // Goes into the throwOn of the picked control. "text" serves for both the source and the
    // title, but just the control picked is set to throw.
    const char *operation;
};

void PrintTo(const FaultCase &row, std::ostream *out)
{
    *out << row.name;
}

class FailingStepTest : public testing::TestWithParam<FaultCase>
{
};

// An exception from a control must not leave the job, whether it comes up at the click or in a
// slice. The caller sees Failed either way: from clickAndRun when start() returns false, or as the
// outcome of the slice. The message is the same as for an empty source.
TEST_P(FailingStepTest, ShowsTheMessageOnceAndEndsTheRun)
{
    const FaultCase &c = GetParam();
    FakeWindow window("T", "A", "abc");
    c.control(window).throwOn = c.operation;

    std::optional<RunOutcome> outcome;
    EXPECT_NO_THROW(outcome = window.clickAndRun(1));
    EXPECT_EQ(outcome, RunOutcome::Failed);

    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
    EXPECT_FALSE(window.job.isRunning());
}

// The lambdas spell out a reference as return type; a deduced one would return a copy of the
// control instead of the window's own.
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
        FaultCase{"Append", [](FakeWindow &w) -> fakes::Faulty & { return w.output; }, "append"}),
    CaseName());

// Slice 1 has copied "a" when append is set to throw, so "b" fails in slice 2. Nothing is rolled
// back: the header and the "a" stay.
TEST(GenerateJobTest, FailureKeepsWhatWasDoneBefore)
{
    FakeWindow window("T", "A", "abc");
    const std::optional<RunOutcome> outcome = window.clickAndRun(1, [&](int slice) {
        if (slice == 2) {
            window.output.throwOn = "append";
        }
    });
    EXPECT_EQ(outcome, RunOutcome::Failed);

    EXPECT_EQ(window.output.bytes(), markup::ComposeBookText("T", "A", "a"));
    EXPECT_THAT(window.messages.shown, ElementsAre(Text(markup::kNothingToProcessMessage)));
}

} // namespace
