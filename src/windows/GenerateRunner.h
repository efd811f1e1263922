// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "GenerateJob.h"
#include "SlicePacer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace platform {
class Memo;
}

namespace windows {

// Runs Generate from the event loop: a click starts the job, and a timer
// then runs it a slice at a time, each slice followed by the output memo
// taking in what the slice appended. Between slices the event loop handles
// the user's input and repaints, so the window answers within a few tens of
// milliseconds whatever the size of the book. While a modal box or dialog is
// open, the run waits for it.
class GenerateRunner final : public QObject
{
public:
    using Ended = std::function<void(markup::RunOutcome)>;

    GenerateRunner(const markup::GeneratorControls &controls, platform::Memo &output, Ended ended);

    // A click of Generate: starts a run, in place of the one going on. A run
    // that fails at once ends here.
    void start();
    // Ends the run going on without a word, as when the window closes.
    void cancel();
    bool isRunning() const { return m_job.isRunning(); }

private:
    void runSlice();

    markup::GenerateJob m_job;
    platform::Memo &m_output;
    Ended m_ended;
    QTimer m_timer;
    SlicePacer m_pacer;
    // Runs from the end of a slice to the start of the next.
    QElapsedTimer m_sinceSlice;
};

} // namespace windows
