// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The writer thread that hands the book's parts to the output: every part
// arrives whole and in order, an error it meets comes back to the caller,
// and nothing is left running or written after. Run under ThreadSanitizer
// too (the tsan preset), which sees the races these cannot.

#include "WriteBehind.h"
#include "CommandError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Slow enough that the caller refills a buffer while a part is in flight.
struct SlowOutput : cli::BookOutput
{
    void open() override {}
    void write(markup::TextView bytes) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (failAtWrite == writes++)
            throw cli::CommandError("disk full");
        text += bytes;
    }
    void finish() override {}

    std::string text;
    int writes = 0;
    int failAtWrite = -1;
};

// Two buffers, each overwritten as soon as the writer has let go of it, as
// the book's buffer does: a part written late or twice shows as wrong text.
std::string WriteParts(cli::WriteBehind &writer, int parts)
{
    std::string buffers[2];
    std::string expected;
    for (int i = 0; i < parts; ++i) {
        std::string &buffer = buffers[i % 2];
        buffer.assign(std::size_t(1000 + i), char('a' + i % 26));
        expected += buffer;
        writer.write(buffer);
    }
    const std::string last = "end";
    writer.writeLast(last);
    return expected + last;
}

TEST(WriteBehind, WritesEveryPartWholeAndInOrder)
{
    SlowOutput output;
    std::string expected;
    {
        cli::WriteBehind writer(output);
        expected = WriteParts(writer, 60);
    }
    EXPECT_EQ(output.text, expected);
}

TEST(WriteBehind, ReportsTheOutputsErrorAtTheNextCallAndWritesNoMore)
{
    for (const int failing : {0, 1, 7}) {
        SlowOutput output;
        output.failAtWrite = failing;
        {
            cli::WriteBehind writer(output);
            EXPECT_THROW(WriteParts(writer, 20), cli::CommandError) << "failing at " << failing;
        }
        EXPECT_EQ(output.writes, failing + 1) << "failing at " << failing;
    }
}

// Leaving on an error of the caller's own: the part in flight is finished
// before the writer and the buffers go.
TEST(WriteBehind, FinishesThePartInFlightWhenTheCallerLeaves)
{
    SlowOutput output;
    std::string part(4096, 'x');
    {
        cli::WriteBehind writer(output);
        writer.write(part);
    }
    EXPECT_EQ(output.text, part);
}

} // namespace
