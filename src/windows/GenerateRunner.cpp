// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GenerateRunner.h"

#include "Application.h"
#include "Memo.h"

#include <QElapsedTimer>

#include <optional>
#include <utility>

namespace windows {

namespace {

// How often a run that waits for a modal box looks whether it has closed.
constexpr int kModalPollMilliseconds = 50;

// The slice's share of time, read off the clock every so many bytes: reading
// the clock costs more than copying one byte.
class SliceDeadline final : public markup::Deadline
{
public:
    explicit SliceDeadline(std::int64_t nanoseconds)
        : m_nanoseconds(nanoseconds)
    {
        m_clock.start();
    }

    bool passed() override
    {
        constexpr std::uint32_t kBytesPerClockCheck = 64;
        if (++m_bytesSinceCheck < kBytesPerClockCheck) {
            return false;
        }
        m_bytesSinceCheck = 0;
        return m_clock.nsecsElapsed() >= m_nanoseconds;
    }

    std::int64_t elapsed() const { return m_clock.nsecsElapsed(); }

private:
    QElapsedTimer m_clock;
    std::int64_t m_nanoseconds;
    std::uint32_t m_bytesSinceCheck = 0;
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
        m_timer.start(kModalPollMilliseconds);
        return;
    }
    SliceDeadline deadline(m_pacer.sliceNanoseconds());
    const std::optional<markup::RunOutcome> outcome = m_job.runSlice(deadline);
    const std::int64_t worked = deadline.elapsed();
    QElapsedTimer flush;
    flush.start();
    m_output.flushAppends();
    m_pacer.measured(worked, flush.nsecsElapsed());

    if (m_job.isRunning()) {
        m_timer.start(0);
    } else if (outcome) {
        m_ended(*outcome);
    }
}

} // namespace windows
