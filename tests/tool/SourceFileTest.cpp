// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Opening a source that is refused after it was opened must give back the
// descriptor: a program that opens chapters in a loop would otherwise run
// out of them.

#include "CommandError.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <iterator>

namespace {

std::size_t OpenDescriptors()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return std::size_t(std::distance(begin(entries), end(entries)));
}

TEST(SourceFile, RefusedFolderLeavesNoDescriptorOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::size_t before = OpenDescriptors();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_THROW(cli::SourceFile(folder.path().toStdString()), cli::CommandError);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SourceFile, ReadFileClosesItsDescriptorWhenItGoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("chapter.txt")).toStdString();
    std::FILE *file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fclose(file), 0);
    const std::size_t before = OpenDescriptors();
    {
        cli::SourceFile source(path);
        EXPECT_EQ(OpenDescriptors(), before + 1);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
