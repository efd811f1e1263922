// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookFile.h"

#include <gtest/gtest.h>

namespace {

struct FileNameCase
{
    const char *chosen;
    const char *expected;
};

TEST(FinalFileNameTest, AddsTxtUnlessAlreadyThereInAnyCase)
{
    const FileNameCase cases[] = {
        {"/books/novel", "/books/novel.txt"},
        {"/books/novel.txt", "/books/novel.txt"},
        {"/books/NOVEL.TXT", "/books/NOVEL.TXT"},
        {"/books/novel.tXt", "/books/novel.tXt"},
        {"/books/novel.txt.bak", "/books/novel.txt.bak.txt"},
        {"/books/noveltxt", "/books/noveltxt.txt"},
        {"/books/novel.text", "/books/novel.text.txt"},
        {"/books/\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0",
         "/books/\xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0.txt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(markup::FinalFileName(c.chosen), c.expected) << c.chosen;
    }
}

} // namespace
