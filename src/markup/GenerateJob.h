// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Controls.h"

#include <cstdint>
#include <optional>

namespace markup {

struct GeneratorControls
{
    TextSource &title;
    TextSource &author;
    TextSource &source;
    Memo &output;
    ProgressBar &progress;
    MessageBox &messages;
};

// How a run of Generate ended.
enum class RunOutcome
{
    // The whole source was copied: the output holds the book.
    Finished,
    // The source became shorter than the run's step count.
    SourceShrank,
    // A step failed (an empty source, lack of memory); the message was shown.
    Failed,
};

// Generate as a job: start() takes the click's steps up to the header lines,
// then each runSlice() copies source bytes until its deadline has passed, so
// the caller hands control back to the user between slices. Within a slice
// the output grows and the progress bar moves by stretches of bytes; no one
// sees the difference from a run of one byte at a time, since the user gets
// the controls only between slices.
//
// Between two slices the user may edit any control (an edit of the source
// takes effect from the next slice), insert tags, save, or click Generate
// again: a newer start() supersedes the run going on, so the output is
// always the work of exactly one run. A source that shrinks under a run ends
// it where the source now ends.
class GenerateJob
{
public:
    explicit GenerateJob(const GeneratorControls &controls);

    // Starts a run, ending the one going on. True when the run goes on in
    // slices; false when it failed at once (its message was shown), which
    // also ends any run that was going on.
    bool start();
    // Copies at least one byte and goes on until the deadline has passed.
    // Empty while the run goes on; otherwise how it ended.
    std::optional<RunOutcome> runSlice(Deadline &deadline);
    // Ends the run going on, if any.
    void cancel() noexcept;
    bool isRunning() const { return m_running; }

private:
    RunOutcome copyUntil(Deadline &deadline, bool &ended);
    void appendBody(TextView bytes);
    RunOutcome fail();

    GeneratorControls m_controls;
    bool m_running = false;
    // The step count, taken at the start, and the steps done so far.
    std::int32_t m_length = 0;
    std::int32_t m_done = 0;
    // The source as last read; read again only after an edit, which keeps a
    // long run linear and the view valid.
    TextView m_source;
    std::uint64_t m_sourceRevision = 0;
    // The body of the stretch being copied, its room kept from one to the
    // next.
    Text m_stretch;
};

} // namespace markup
