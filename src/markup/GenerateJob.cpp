// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GenerateJob.h"

#include "BookText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace markup {

namespace {

// The step count, the progress range and the caret offsets all are 32-bit, so
// a longer source cannot be generated.
std::int32_t SourceLength(TextView source)
{
    if (source.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("source text too long");
    }
    return static_cast<std::int32_t>(source.size());
}

Text Concat(TextView first, TextView second, TextView third = {})
{
    Text joined;
    joined.reserve(first.size() + second.size() + third.size());
    joined.append(first).append(second).append(third);
    return joined;
}

// What a CR of the source turns into: the break tag, then the CR itself.
constexpr char kBreakThenCr[] = {'<', 'B', 'R', '>', kCr};
constexpr TextView kBreakThenCrText{kBreakThenCr, sizeof kBreakThenCr};
static_assert(kBreakThenCrText.substr(0, 4) == kBreakTag);

} // namespace

GenerateJob::GenerateJob(const GeneratorControls &controls)
    : m_controls(controls)
{}

bool GenerateJob::start()
{
    // A newer click ends the run going on, whatever becomes of its own.
    m_running = false;
    GeneratorControls &c = m_controls;
    try {
        c.progress.setMin(0);
        m_sourceRevision = c.source.revision();
        m_source = c.source.text();
        m_length = SourceLength(m_source);
        m_done = 0;
        // For an empty source the bar rejects -1 and the run ends here,
        // before the output is touched and before the title and the author
        // are read.
        c.progress.setMax(m_length - 1);
        if (m_length == 0) {
            throw std::invalid_argument("nothing to generate");
        }

        c.output.clear();
        const TextView title = c.title.text();
        const TextView author = c.author.text();
        c.output.expectLength(BookTextLength(title, author, m_source));
        c.output.addLine(Concat(kHeaderLiteral, title, kLineEndTags));
        c.output.addLine(Concat(author, kLineEndTags));
    } catch (...) {
        fail();
        return false;
    }
    m_running = true;
    return true;
}

std::optional<RunOutcome> GenerateJob::runSlice(Deadline &deadline)
{
    if (!m_running) {
        return std::nullopt;
    }
    bool ended = false;
    RunOutcome outcome = RunOutcome::Finished;
    try {
        outcome = copyUntil(deadline, ended);
    } catch (...) {
        return fail();
    }
    if (!ended) {
        return std::nullopt;
    }
    m_running = false;
    return outcome;
}

RunOutcome GenerateJob::copyUntil(Deadline &deadline, bool &ended)
{
    GeneratorControls &c = m_controls;
    // The user had the controls since the last slice.
    const std::uint64_t revision = c.source.revision();
    if (revision != m_sourceRevision) {
        m_sourceRevision = revision;
        m_source = c.source.text();
    }
    // A slice copies at least one byte, however little time it was given.
    std::size_t allowed = std::max<std::size_t>(deadline.allowance(), 1);
    do {
        const auto offset = static_cast<std::size_t>(m_done);
        const std::size_t steps = std::min(allowed, static_cast<std::size_t>(m_length - m_done));
        const std::size_t available = m_source.size() > offset ? m_source.size() - offset : 0;
        const std::size_t copied = std::min(steps, available);
        if (copied > 0) {
            appendBody(m_source.substr(offset, copied));
        }
        m_done += static_cast<std::int32_t>(copied);
        if (copied < steps) {
            // The step past the source's end is taken, and ends the run.
            c.progress.setPosition(++m_done);
            ended = true;
            return RunOutcome::SourceShrank;
        }
        c.progress.setPosition(m_done);
        if (m_done == m_length) {
            ended = true;
            return RunOutcome::Finished;
        }
    } while ((allowed = deadline.allowance()) > 0);
    return RunOutcome::Finished;
}

// The body of a stretch of the source, made aside and appended at once: the
// output takes one edit per stretch rather than two per line.
void GenerateJob::appendBody(TextView bytes)
{
    m_stretch.clear();
    AppendBody(m_stretch, bytes);
    m_controls.output.append(m_stretch);
}

// Whatever went wrong, the user sees the one message; an empty source is the
// usual cause.
RunOutcome GenerateJob::fail()
{
    m_running = false;
    m_controls.messages.showMessage(kNothingToProcessMessage);
    return RunOutcome::Failed;
}

void GenerateJob::cancel() noexcept
{
    m_running = false;
}

} // namespace markup
