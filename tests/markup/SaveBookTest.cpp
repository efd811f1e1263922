#include "BookFile.h"
#include "TempFolder.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
    QString fileName() const override { return chosen; }

    bool accept = true;
    QString chosen;
    int runs = 0;
};

class FakeQuestion : public markup::OverwriteQuestion
{
public:
    bool confirmReplace(const QString &path) override
    {
        asked.push_back(path);
        return answer;
    }

    bool answer = false;
    std::vector<QString> asked;
};

class SaveBookTest : public testing::Test
{
protected:
    bool save(const Text &text) { return markup::SaveBook(dialog, question, text); }

    TempFolder folder;
    FakeSaveDialog dialog;
    FakeQuestion question;
};

TEST_F(SaveBookTest, CancelWritesNothing)
{
    dialog.accept = false;
    dialog.chosen = folder.path(QStringLiteral("book"));
    EXPECT_FALSE(save("text"));
    EXPECT_THAT(folder.snapshot(), IsEmpty());
    EXPECT_THAT(question.asked, IsEmpty());
}

TEST_F(SaveBookTest, NewNameIsWrittenWithTxtAndNoQuestion)
{
    dialog.chosen = folder.path(QStringLiteral("book"));
    EXPECT_TRUE(save("text"));
    EXPECT_EQ(TempFolder::read(folder.path(QStringLiteral("book.txt"))), "text");
    EXPECT_THAT(question.asked, IsEmpty());
}

TEST_F(SaveBookTest, ExistingFileIsReplacedOnlyAfterYes)
{
    // Picked from the list, with its extension in capitals: no second ".txt".
    const QString existing = folder.path(QStringLiteral("book.TXT"));
    TempFolder::write(existing, "old");
    dialog.chosen = existing;

    question.answer = false;
    EXPECT_FALSE(save("new"));
    EXPECT_EQ(TempFolder::read(existing), "old");

    question.answer = true;
    EXPECT_TRUE(save("new"));
    EXPECT_EQ(TempFolder::read(existing), "new");
    EXPECT_THAT(question.asked, ElementsAre(existing, existing));
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

TEST_F(SaveBookTest, DanglingLinkCountsAsExisting)
{
    const QString link = folder.path(QStringLiteral("book.txt"));
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("gone.txt")), link));
    dialog.chosen = link;

    EXPECT_FALSE(save("new"));
    EXPECT_THAT(question.asked, ElementsAre(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(SaveBookTest, FailureReachesTheCaller)
{
    dialog.chosen = folder.path(QStringLiteral("missing/book"));
    EXPECT_THROW(save("text"), markup::SaveError);
}

} // namespace
