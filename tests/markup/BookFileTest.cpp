#include "BookFile.h"
#include "CaseName.h"
#include "TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using markup::SaveError;
using markup::Text;

Text AllBytes()
{
    Text bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

std::string CannotCreate(const QString &path, const char *description)
{
    return "Cannot create file \"" + path.toStdString() + "\". " + description;
}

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
        EXPECT_EQ(markup::FinalFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.expected))
            << c.chosen;
    }
}

TEST(WriteBookFileTest, WritesExactlyTheBytes)
{
    TempFolder folder;
    // Every byte value, cp1251 letters, and no line break at the end: nothing
    // may be converted or added.
    const Text text = AllBytes() + "\r\n\xC3\xEB\xE0\xE2\xE0 1\r\n\xEA\xEE\xED\xE5\xF6";
    const QString file = folder.path(QStringLiteral("book.txt"));

    markup::WriteBookFile(file, text);

    EXPECT_EQ(TempFolder::read(file), text);
    EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
}

TEST(WriteBookFileTest, EmptyTextGivesAnEmptyFile)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("empty.txt"));
    markup::WriteBookFile(file, "");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile(file).size(), 0);
}

TEST(WriteBookFileTest, ReplacesAnExistingFileWhole)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "a much longer text of an earlier save");

    markup::WriteBookFile(file, "short");

    EXPECT_EQ(TempFolder::read(file), "short");
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

struct CreateFailureCase
{
    const char *name;
    // Prepares the folder and returns the path to save under.
    std::function<QString(TempFolder &)> prepare;
    const char *description;
};

void PrintTo(const CreateFailureCase &row, std::ostream *out)
{
    *out << row.name;
}

class CannotCreateTest : public testing::TestWithParam<CreateFailureCase>
{
};

TEST_P(CannotCreateTest, ReportsTheSystemReasonAndChangesNothing)
{
    const CreateFailureCase &c = GetParam();
    TempFolder folder;
    const QString file = c.prepare(folder);
    const auto before = folder.snapshot();

    try {
        markup::WriteBookFile(file, "new text");
        ADD_FAILURE() << "saved under " << file.toStdString();
    } catch (const SaveError &error) {
        EXPECT_EQ(error.what(), CannotCreate(file, c.description));
    }
    EXPECT_EQ(folder.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CannotCreateTest,
    testing::Values(CreateFailureCase{"MissingFolder",
                                      [](TempFolder &f) {
                                          return f.path(QStringLiteral("missing/book.txt"));
                                      },
                                      "No such file or directory"},
                    CreateFailureCase{"FolderIsAFile",
                                      [](TempFolder &f) {
                                          TempFolder::write(f.path(QStringLiteral("plain")), "x");
                                          return f.path(QStringLiteral("plain/book.txt"));
                                      },
                                      "Not a directory"},
                    CreateFailureCase{"TargetIsAFolder",
                                      [](TempFolder &f) {
                                          QDir(f.root()).mkdir(QStringLiteral("book.txt"));
                                          return f.path(QStringLiteral("book.txt"));
                                      },
                                      "Is a directory"},
                    CreateFailureCase{"NameTooLong",
                                      [](TempFolder &f) {
                                          return f.path(QString(300, QLatin1Char('a')) +
                                                        QStringLiteral(".txt"));
                                      },
                                      "File name too long"},
                    // Read-only by its permission bits: refused for root as well, and the
                    // old content stays although the folder would allow a replacement.
                    CreateFailureCase{"ReadOnlyTarget",
                                      [](TempFolder &f) {
                                          const QString file = f.path(QStringLiteral("book.txt"));
                                          TempFolder::write(file, "keep me");
                                          ::chmod(QFile::encodeName(file).constData(), 0444);
                                          return file;
                                      },
                                      "Permission denied"}),
    CaseName());

TEST(WriteBookFileTest, FolderWithoutWritePermissionIsRefused)
{
    // Root may write anywhere, so the save runs as an ordinary user then.
    constexpr uid_t kNobody = 65534;
    TempFolder folder;
    const QString locked = folder.path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(folder.root()).mkdir(QStringLiteral("locked")));
    ::chmod(QFile::encodeName(folder.root()).constData(), 0755);
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    const QString file = locked + QStringLiteral("/book.txt");
    const std::string expected = CannotCreate(file, "Permission denied");

    const int code = RunInChild([&] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            return 3;
        }
        try {
            markup::WriteBookFile(file, "text");
            return 1;
        } catch (const SaveError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return error.what() == expected ? 0 : 2;
        }
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    EXPECT_EQ(code, 0) << "expected: " << expected;
    EXPECT_FALSE(QFile::exists(file));
}

// A full disk, made exact by a file size limit: the write stops at that byte.
struct FullDiskCase
{
    const char *name;
    std::size_t textSize;
    bool fits;
};

void PrintTo(const FullDiskCase &row, std::ostream *out)
{
    *out << row.name;
}

class FullDiskTest : public testing::TestWithParam<FullDiskCase>
{
};

TEST_P(FullDiskTest, ShortWriteKeepsTheOldFile)
{
    constexpr rlim_t kLimit = 4096;
    const FullDiskCase &c = GetParam();
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "the old book");
    const auto before = folder.snapshot();
    const Text text(c.textSize, 'z');

    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        try {
            markup::WriteBookFile(file, text);
            return 0;
        } catch (const SaveError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return std::string(error.what()) == "Stream write error" ? 1 : 2;
        }
    });

    if (c.fits) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(TempFolder::read(file), text);
        EXPECT_EQ(folder.snapshot().size(), 1u);
    } else {
        EXPECT_EQ(code, 1);
        EXPECT_EQ(folder.snapshot(), before) << "old file changed or a temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest,
                         testing::Values(FullDiskCase{"ExactlyAtTheLimit", 4096, true},
                                         FullDiskCase{"OneByteOver", 4097, false},
                                         FullDiskCase{"FarOver", 1 << 20, false}),
                         CaseName());

} // namespace
