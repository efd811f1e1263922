// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GenerateRunner.h"

#include "Application.h"
#include "Memo.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace windows {

namespace {

// How often a run that waits for a modal box looks whether it has closed.
constexpr int kModalPollMilliseconds = 50;

// A slice's share of the source: the bytes the pacer gave it, handed out a
// few kilobytes at a time, with half a pass as a limit on the time of the
// copying alone, should it ever be slow.
class SliceDeadline final : public markup::Deadline
{
public:
    explicit SliceDeadline(std::size_t bytes)
        : m_bytesLeft(bytes)
    {
        m_clock.start();
    }

    std::size_t allowance() override
    {
        constexpr std::size_t kBytesPerStretch = 4096;
        constexpr std::int64_t kLongestCopying = SlicePacer::kPassNanoseconds / 2;
        if (m_clock.nsecsElapsed() >= kLongestCopying)
            return 0;
        const std::size_t stretch = std::min(m_bytesLeft, kBytesPerStretch);
        m_bytesLeft -= stretch;
        return stretch;
    }

private:
    QElapsedTimer m_clock;
    std::size_t m_bytesLeft;
};

} // namespace

GenerateRunner::GenerateRunner(const markup::GeneratorControls &controls, platform::Memo &output,
                               Ended ended)
    : m_job(controls)
    , m_output(output)
    , m_ended(std::move(ended))
{
    // A timer of no interval fires once the events waiting have been handled.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { platform::Application::Dispatch([this] { runSlice(); }); });
}

void GenerateRunner::start()
{
    m_pacer.restart();
    m_sinceSlice.invalidate();
    if (m_job.start()) {
        m_timer.start(0);
        return;
    }
    // The failure's message box may have let a newer click start a run.
    if (!m_job.isRunning()) {
        m_timer.stop();
        m_ended(markup::RunOutcome::Failed);
    }
}

void GenerateRunner::cancel()
{
    m_job.cancel();
    m_timer.stop();
}

void GenerateRunner::runSlice()
{
    if (!m_job.isRunning()) {
        return;
    }
    if (platform::Application::ModalOpen()) {
        m_pacer.restart();
        m_sinceSlice.invalidate();
        m_timer.start(kModalPollMilliseconds);
        return;
    }
    // What the pass did besides the last slice: painting, the preview.
    const std::int64_t elsewhere = m_sinceSlice.isValid() ? m_sinceSlice.nsecsElapsed() : 0;
    QElapsedTimer clock;
    clock.start();
    const std::int32_t lengthBefore = m_output.length();
    SliceDeadline deadline(m_pacer.sliceBytes());
    const std::optional<markup::RunOutcome> outcome = m_job.runSlice(deadline);
    m_output.flushAppends();
    m_pacer.measured(std::size_t(std::max(0, m_output.length() - lengthBefore)),
                     clock.nsecsElapsed(), elsewhere);
    m_sinceSlice.start();

    if (m_job.isRunning()) {
        m_timer.start(0);
    } else if (outcome) {
        m_ended(*outcome);
    }
}

} // namespace windows
