// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Streams.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace cli {

// Hands the book's parts to the output on a second thread, so that the next
// part is made while the system takes in the last one. How much that saves
// depends on the processors: where two of them share their memory's
// bandwidth closely, making a part takes twice as long while the other one
// writes, and a 64 MiB book gained 7%. One part is in flight at a time; a
// book written in one part never starts the thread.
class WriteBehind
{
public:
    explicit WriteBehind(BookOutput &output)
        : m_output(output)
    {}
    // Waits for the part in flight; an error it met is dropped, for the
    // caller is leaving on an error of its own.
    ~WriteBehind();
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // Starts writing `bytes`, which must stay as they are until the next
    // call. Throws what the output threw for the part before.
    void write(markup::TextView bytes);

    // Writes the last part here and now, after the one in flight. Throws
    // what the output threw.
    void writeLast(markup::TextView bytes);

private:
    void waitForTheWriter();
    void run();

    BookOutput &m_output;
    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex.
    markup::TextView m_part;
    bool m_partWaiting = false;
    bool m_stopping = false;
    std::exception_ptr m_error;
};

} // namespace cli
