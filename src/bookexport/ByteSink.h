// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace bookexport {

// Where an exported file's bytes go as they are made: a file being written,
// or memory.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Throws when the bytes cannot be kept.
    virtual void write(std::string_view bytes) = 0;
    // Forgets every byte written: the file is made again from its start.
    virtual void restart() = 0;
};

// A sink that keeps the bytes in a string.
class StringSink : public ByteSink
{
public:
    void write(std::string_view bytes) override { m_bytes += bytes; }
    void restart() override { m_bytes.clear(); }
    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Gathers small writes into large ones for the sink behind it.
class BufferedSink
{
public:
    explicit BufferedSink(ByteSink &sink)
        : m_sink(sink)
    {}

    void append(std::string_view bytes)
    {
        m_buffer += bytes;
        flushWhenFull();
    }
    // What is not yet written, for a writer to append to in place; it
    // calls flushWhenFull() after.
    std::string &buffer() { return m_buffer; }
    void flushWhenFull()
    {
        if (m_buffer.size() >= kFlushAt) {
            flush();
        }
    }
    void flush()
    {
        if (!m_buffer.empty()) {
            m_sink.write(m_buffer);
            m_buffer.clear();
        }
    }
    void restart()
    {
        m_buffer.clear();
        m_sink.restart();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 18;
    ByteSink &m_sink;
    std::string m_buffer;
};

} // namespace bookexport
