// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Controls.h"

#include <cstdint>

namespace markup {

struct GeneratorControls
{
    TextSource &title;
    TextSource &author;
    TextSource &source;
    Memo &output;
    ProgressBar &progress;
    EventPump &pump;
    MessageBox &messages;
};

// How a run of Generate ended.
enum class RunOutcome
{
    // The whole source was copied: the output holds the book.
    Finished,
    // A newer run started while this one handled input.
    Superseded,
    // The source became shorter than the run's step count.
    SourceShrank,
    // A step failed (an empty source, lack of memory); the message was shown.
    Failed,
    // cancel() ended it, as when the window closes.
    Cancelled,
};

// Generate, step by step on the controls: the output grows one source byte at
// a time, the progress bar moves once per byte and pending input is handled
// in between, so the window stays live during a long run.
//
// While a run handles input, the user may edit either memo (the edits take
// effect at once), insert tags, save, or start Generate again. A new run ends
// the one in progress, so the output is always the work of exactly one run.
// A source that shrinks under a run ends it where the source now ends.
class Generator
{
public:
    explicit Generator(const GeneratorControls &controls);

    RunOutcome run();
    // Ends the run in progress, if any, at its next step.
    void cancel() noexcept;
    bool isRunning() const { return m_running; }

private:
    RunOutcome generate(std::uint64_t run);
    RunOutcome endedBy(std::uint64_t run) const;

    GeneratorControls m_controls;
    std::uint64_t m_currentRun = 0;
    // The newest run that cancel() ended.
    std::uint64_t m_cancelledRun = 0;
    bool m_running = false;
};

} // namespace markup
