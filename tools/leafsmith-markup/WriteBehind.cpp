// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "WriteBehind.h"

#include <utility>

namespace cli {

WriteBehind::~WriteBehind()
{
    if (!m_writer.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void WriteBehind::write(markup::TextView bytes)
{
    if (!m_writer.joinable())
        m_writer = std::thread(&WriteBehind::run, this);
    waitForTheWriter();
    {
        std::lock_guard lock(m_mutex);
        m_part = bytes;
        m_partWaiting = true;
    }
    m_changed.notify_all();
}

void WriteBehind::writeLast(markup::TextView bytes)
{
    if (m_writer.joinable())
        waitForTheWriter();
    m_output.write(bytes);
}

void WriteBehind::waitForTheWriter()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_partWaiting; });
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void WriteBehind::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_partWaiting || m_stopping; });
        // A part handed over is written even when stopping: the caller
        // waits for it and may report what it met.
        if (!m_partWaiting)
            return;
        const markup::TextView part = m_part;
        lock.unlock();
        std::exception_ptr error;
        try {
            m_output.write(part);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // After an error nothing more is written; the caller hears of it at
        // its next call.
        if (error && !m_error)
            m_error = error;
        m_partWaiting = false;
        m_changed.notify_all();
    }
}

} // namespace cli
