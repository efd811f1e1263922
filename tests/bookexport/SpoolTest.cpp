// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The spool that holds an EPUB's documents until the archive is made: what
// was written is read back from anywhere, whether it has reached the file
// yet or still waits in memory, and nothing is left on the disk.

#include "Spool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Bytes that tell every offset apart.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

std::string ReadBack(const bookexport::Spool &spool, std::uint64_t offset, std::uint64_t length)
{
    std::string bytes(length, '\0');
    const std::int64_t read = spool.readAt(offset, bytes.data(), length);
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    return bytes;
}

TEST(SpoolTest, ReadsBackWhatWasWrittenOnDiskAndStillInMemory)
{
    // Over a mebibyte goes to the file; the rest waits in memory.
    const std::string written = Pattern((std::size_t{5} << 19) + 12345);
    const std::filesystem::path folder = testing::TempDir();
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    };
    const auto before = entries();
    {
        bookexport::Spool spool(folder);
        for (std::size_t at = 0; at < written.size(); at += 100003) {
            spool.write(std::string_view(written).substr(at, 100003));
        }
        ASSERT_EQ(spool.size(), written.size());
        const std::uint64_t mebibyte = std::uint64_t{1} << 20;
        struct Stretch
        {
            std::uint64_t offset;
            std::uint64_t length;
        };
        for (const Stretch stretch :
             {Stretch{0, 10}, Stretch{mebibyte - 5, 10}, Stretch{2 * mebibyte - 3, 100},
              Stretch{written.size() - 7, 7}, Stretch{0, written.size()}}) {
            EXPECT_EQ(ReadBack(spool, stretch.offset, stretch.length),
                      written.substr(stretch.offset, stretch.length))
                << stretch.offset << "+" << stretch.length;
        }
        // Past the end there is nothing.
        EXPECT_EQ(ReadBack(spool, written.size() - 2, 10), written.substr(written.size() - 2));
        EXPECT_EQ(entries(), before);

        // Cleared, it holds what is written after, from offset 0.
        spool.clear();
        spool.write("again");
        EXPECT_EQ(spool.size(), 5u);
        EXPECT_EQ(ReadBack(spool, 0, 5), "again");
    }
    EXPECT_EQ(entries(), before);
}

} // namespace
