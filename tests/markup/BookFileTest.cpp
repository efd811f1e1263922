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
    // Only the very end of the name counts, dot included: "novel.txt.bak" and "noveltxt" both get
    // ".txt" added. An ending in other case stays as typed, and bytes above 0x7F come through
    // unchanged.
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

struct ExtensionCase
{
    const char *chosen;
    // Given with its dot.
    const char *extension;
    const char *expected;
};

// The exported books' names follow the book's rule with their own
// extension.
TEST(NameWithExtensionTest, AddsTheExtensionUnlessAlreadyThereInAnyCase)
{
    // Another extension counts as part of the name, so "novel.fb2" exported as ".epub" becomes
    // "novel.fb2.epub". The name "b" is shorter than the extension, so a comparison must not reach
    // back before its start.
    const ExtensionCase cases[] = {
        {"/books/novel", ".fb2", "/books/novel.fb2"},
        {"/books/novel.fb2", ".fb2", "/books/novel.fb2"},
        {"/books/novel.FB2", ".fb2", "/books/novel.FB2"},
        {"/books/novel.txt", ".fb2", "/books/novel.txt.fb2"},
        {"/books/novel.EPub", ".epub", "/books/novel.EPub"},
        {"/books/novel.fb2", ".epub", "/books/novel.fb2.epub"},
        {"/books/novelepub", ".epub", "/books/novelepub.epub"},
        {"b", ".epub", "b.epub"},
    };
    // EXPECT_EQ goes on after a mismatch, so one run shows each failing row, named by its inputs.
    for (const auto &c : cases) {
        EXPECT_EQ(markup::NameWithExtension(c.chosen, c.extension), c.expected)
            << c.chosen << " " << c.extension;
    }
}

} // namespace
