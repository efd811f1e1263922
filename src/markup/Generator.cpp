// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Generator.h"

#include "BookText.h"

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

// Keeps isRunning() true while any run, nested or not, is still on the stack.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~RunningFlag() { m_flag = m_previous; }
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

} // namespace

Generator::Generator(const GeneratorControls &controls)
    : m_controls(controls)
{}

RunOutcome Generator::run()
{
    const std::uint64_t thisRun = ++m_currentRun;
    const RunningFlag running(m_running);
    try {
        return generate(thisRun);
    } catch (...) {
        // Whatever went wrong, the user sees the one message; an empty source
        // is the usual cause. A run that was already superseded or cancelled
        // stays silent: the window may be closing.
        if (thisRun != m_currentRun) {
            return endedBy(thisRun);
        }
        m_controls.messages.showMessage(kNothingToProcessMessage);
        return RunOutcome::Failed;
    }
}

void Generator::cancel() noexcept
{
    m_cancelledRun = ++m_currentRun;
}

// Why a run that is no longer the current one ended.
RunOutcome Generator::endedBy(std::uint64_t run) const
{
    return m_cancelledRun > run ? RunOutcome::Cancelled : RunOutcome::Superseded;
}

RunOutcome Generator::generate(std::uint64_t run)
{
    GeneratorControls &c = m_controls;

    c.progress.setMin(0);
    std::uint64_t sourceRevision = c.source.revision();
    TextView source = c.source.text();
    const std::int32_t length = SourceLength(source);
    // For an empty source the bar rejects -1 and the run ends here, before the
    // output is touched and before the title and the author are read.
    c.progress.setMax(length - 1);
    if (length == 0) {
        throw std::invalid_argument("nothing to generate");
    }

    c.output.clear();
    const TextView title = c.title.text();
    const TextView author = c.author.text();
    c.output.expectLength(BookTextLength(title, author, source));
    c.output.addLine(Concat(kHeaderLiteral, title, kLineEndTags));
    c.output.addLine(Concat(author, kLineEndTags));

    for (std::int32_t k = 1; k <= length; ++k) {
        c.progress.setPosition(k);
        // Input is handled here, so the user may edit either memo, save, or
        // start another run before the next byte is copied.
        c.pump.processMessages();
        if (run != m_currentRun) {
            return endedBy(run);
        }
        // The source is read again only after an edit: that keeps a long run
        // linear, and the view of it valid.
        const std::uint64_t revision = c.source.revision();
        if (revision != sourceRevision) {
            sourceRevision = revision;
            source = c.source.text();
        }
        const auto offset = static_cast<std::size_t>(k - 1);
        if (offset >= source.size()) {
            return RunOutcome::SourceShrank;
        }
        const char byte = source[offset];
        if (byte == kCr) {
            c.output.append(kBreakThenCrText);
        } else {
            c.output.append(source.substr(offset, 1));
        }
    }
    return RunOutcome::Finished;
}

} // namespace markup
