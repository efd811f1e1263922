// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "GenerateJob.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace windows {

// Runs Generate from the event loop: a click starts the job, and a timer
// then runs it a slice at a time. Between slices the event loop handles the
// user's input and repaints, so the window answers within a few tens of
// milliseconds whatever the size of the book. While a modal box or dialog is
// open, the run waits for it.
//
// A slice copies until its share of a pass of the event loop has passed:
// the pass's target less what the rest of the last pass took (painting, the
// preview), but never less than a quarter of it, so a run always moves on.
class GenerateRunner final : public QObject
{
public:
    using Ended = std::function<void(markup::RunOutcome)>;
    // Nanoseconds on a clock that only goes forward.
    using Clock = std::function<std::int64_t()>;

    GenerateRunner(const markup::GeneratorControls &controls, Ended ended,
                   Clock clock = SteadyClock());

    // A click of Generate: starts a run, in place of the one going on. A run
    // that fails at once ends here.
    void start();
    // Ends the run going on without a word, as when the window closes.
    void cancel();
    bool isRunning() const { return m_job.isRunning(); }

    static Clock SteadyClock();

    // What one pass of the event loop should take at most, a slice included.
    static constexpr std::int64_t kPassNanoseconds = 24'000'000;

private:
    void runSlice();

    markup::GenerateJob m_job;
    Ended m_ended;
    Clock m_clock;
    QTimer m_timer;
    // When the last slice ended; -1 before the first of a run.
    std::int64_t m_sliceEnded = -1;
};

} // namespace windows
