// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GenerateRunner.h"

#include "Application.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace windows {

namespace {

// How often a run that waits for a modal box looks whether it has closed.
constexpr int kModalPollMilliseconds = 50;

// A slice's share of the pass, handed out a few kilobytes at a time: asking
// the clock costs far more than copying a byte, so the run asks once per
// stretch.
class SliceDeadline final : public markup::Deadline
{
public:
    SliceDeadline(std::int64_t nanoseconds, const GenerateRunner::Clock &clock)
        : m_clock(clock)
        , m_end(clock() + nanoseconds)
    {}

    std::size_t allowance() override
    {
        constexpr std::size_t kBytesPerStretch = 4096;
        return m_clock() < m_end ? kBytesPerStretch : 0;
    }

private:
    const GenerateRunner::Clock &m_clock;
    std::int64_t m_end;
};

} // namespace

GenerateRunner::GenerateRunner(const markup::GeneratorControls &controls, Ended ended, Clock clock)
    : m_job(controls)
    , m_ended(std::move(ended))
    , m_clock(std::move(clock))
{
    // A timer of no interval fires once the events waiting have been handled.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { platform::Application::Dispatch([this] { runSlice(); }); });
}

GenerateRunner::Clock GenerateRunner::SteadyClock()
{
    return [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    };
}

void GenerateRunner::start()
{
    m_sliceEnded = -1;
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
        m_sliceEnded = -1;
        m_timer.start(kModalPollMilliseconds);
        return;
    }
    // What the pass did besides the last slice: painting, the preview.
    const std::int64_t started = m_clock();
    const std::int64_t elsewhere = m_sliceEnded >= 0 ? started - m_sliceEnded : 0;
    const std::int64_t share =
        std::clamp(kPassNanoseconds - elsewhere, kPassNanoseconds / 4, kPassNanoseconds);
    SliceDeadline deadline(share, m_clock);
    const std::optional<markup::RunOutcome> outcome = m_job.runSlice(deadline);
    m_sliceEnded = m_clock();
    if (m_job.isRunning()) {
        m_timer.start(0);
    } else if (outcome) {
        m_ended(*outcome);
    }
}

} // namespace windows
