// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using markup::Text;
using testing::ElementsAre;
using testing::IsEmpty;

class FakeSaveDialog : public markup::SaveDialog
{
public:
    bool execute() override
    {
        ++runs;
        return accept;
    }
    markup::FileName fileName() const override { return chosen; }

    bool accept = true;
    markup::FileName chosen;
    int runs = 0;
};

class FakeQuestion : public markup::OverwriteQuestion
{
public:
    bool confirmReplace(const markup::FileName &path) override
    {
        asked.push_back(path);
        return answer;
    }

    bool answer = false;
    std::vector<markup::FileName> asked;
};

// A file system of named texts; a write under `refused` throws, as a full
// disk or a read-only book makes the real writer throw.
class FakeWriter : public markup::BookWriter
{
public:
    bool exists(const markup::FileName &path) const override { return files.contains(path); }
    void write(const markup::FileName &path, markup::TextView text) override
    {
        if (path == refused) {
            throw std::runtime_error("Stream write error");
        }
        files[path] = Text(text);
    }

    std::map<markup::FileName, Text> files;
    markup::FileName refused;
};

class SaveBookTest : public testing::Test
{
protected:
    bool save(const Text &text) { return markup::SaveBook(dialog, question, writer, text); }

    FakeSaveDialog dialog;
    FakeQuestion question;
    FakeWriter writer;
};

TEST_F(SaveBookTest, CancelWritesNothing)
{
    dialog.accept = false;
    dialog.chosen = "/books/book";
    EXPECT_FALSE(save("text"));
    EXPECT_THAT(writer.files, IsEmpty());
    EXPECT_THAT(question.asked, IsEmpty());
}

TEST_F(SaveBookTest, NewNameIsWrittenWithTxtAndNoQuestion)
{
    dialog.chosen = "/books/book";
    // Every byte as it stands, the empty text included.
    const Text texts[] = {"", Text("a\0\xFF\r\n\xC3\xEB\xE0\xE2\xE0", 10)};
    for (const Text &text : texts) {
        writer.files.clear();
        EXPECT_TRUE(save(text));
        EXPECT_THAT(writer.files,
                    ElementsAre(std::pair(markup::FileName("/books/book.txt"), text)));
    }
    EXPECT_THAT(question.asked, IsEmpty());
}

TEST_F(SaveBookTest, ExistingFileIsReplacedOnlyAfterYes)
{
    // Picked from the list, with its extension in capitals: no second ".txt".
    const markup::FileName existing = "/books/book.TXT";
    writer.files[existing] = "old";
    dialog.chosen = existing;

    question.answer = false;
    EXPECT_FALSE(save("new"));
    EXPECT_EQ(writer.files[existing], "old");

    question.answer = true;
    EXPECT_TRUE(save("new"));
    EXPECT_EQ(writer.files[existing], "new");
    EXPECT_THAT(question.asked, ElementsAre(existing, existing));
    EXPECT_EQ(writer.files.size(), 1u);
}

TEST_F(SaveBookTest, TheQuestionIsAboutTheNameWithTxt)
{
    const markup::FileName chosen = "/books/book";
    const markup::FileName written = "/books/book.txt";
    // "book" itself is there, but the save writes "book.txt", which is not.
    writer.files[chosen] = "another file";
    dialog.chosen = chosen;
    EXPECT_TRUE(save("new"));
    EXPECT_THAT(question.asked, IsEmpty());

    // Now "book.txt" is there, and the next save asks about it.
    EXPECT_FALSE(save("newer"));
    EXPECT_THAT(question.asked, ElementsAre(written));
    EXPECT_EQ(writer.files[written], "new");
    EXPECT_EQ(writer.files[chosen], "another file");
}

TEST_F(SaveBookTest, FailureReachesTheCallerWithItsMessage)
{
    dialog.chosen = "/books/book";
    writer.refused = "/books/book.txt";
    try {
        save("text");
        ADD_FAILURE() << "the failed write was taken for a save";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Stream write error");
    }
    EXPECT_THAT(writer.files, IsEmpty());
}

// An exported book goes the same way under its own extension, and the
// caller learns the name written.
TEST_F(SaveBookTest, AnyFileGoesUnderItsOwnExtension)
{
    dialog.chosen = "/books/book";
    const Text bytes("<?xml?>\0\xD0\x9A", 10);
    EXPECT_EQ(markup::SaveFile(dialog, question, writer, bytes, ".fb2"), "/books/book.fb2");
    EXPECT_THAT(writer.files, ElementsAre(std::pair(markup::FileName("/books/book.fb2"), bytes)));

    // Now there: asked about, and a No writes nothing and names nothing.
    question.answer = false;
    EXPECT_EQ(markup::SaveFile(dialog, question, writer, "other", ".fb2"), "");
    EXPECT_THAT(question.asked, ElementsAre("/books/book.fb2"));
    EXPECT_EQ(writer.files["/books/book.fb2"], bytes);

    dialog.accept = false;
    EXPECT_EQ(markup::SaveFile(dialog, question, writer, "other", ".epub"), "");
    EXPECT_EQ(writer.files.size(), 1u);
}

} // namespace
