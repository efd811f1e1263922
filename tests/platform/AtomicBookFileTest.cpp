// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The atomic book file on real temporary folders: what it writes, what it
// refuses and in which words, and that a book that was there keeps every
// byte whenever the save fails.

#include "AtomicBookFile.h"
#include "CaseName.h"
#include "TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::AtomicBookFile;
using platform::BookFileError;
using platform::WriteBookFile;

constexpr uid_t kNobody = 65534;

// What a child process reports back through its exit code.
enum ChildResult
{
    kSaved = 0,
    kExpectedError = 1,
    kOtherError = 2,
    kSkipped = 3,
};

std::string Bytes(int from, int to)
{
    std::string bytes;
    for (int b = from; b <= to; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

std::string CannotCreate(const QString &path, const char *description)
{
    return "Cannot create file \"" + path.toStdString() + "\". " + description;
}

long NameMax(const QString &folder)
{
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// A name of exactly `bytes` bytes, ending in ".txt".
QString NameOfBytes(long bytes)
{
    return QString(bytes - 4, u'n') + QStringLiteral(".txt");
}

TEST(AtomicBookFileTest, WritesExactlyTheBytes)
{
    TempFolder folder;
    // Every byte value, cp1251 letters, and no line break at the end: nothing
    // may be converted or added.
    const std::string text = Bytes(0, 255) + "\r\n\xC3\xEB\xE0\xE2\xE0 1\r\n\xEA\xEE\xED\xE5\xF6";
    const QString file = folder.path(QStringLiteral("book.txt"));

    WriteBookFile(file, text);

    EXPECT_EQ(TempFolder::read(file), text);
    EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";
}

TEST(AtomicBookFileTest, EmptyTextGivesAnEmptyFile)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("empty.txt"));
    WriteBookFile(file, "");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile(file).size(), 0);
}

TEST(AtomicBookFileTest, ReplacesAnExistingFileWhole)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "a much longer text of an earlier save");

    WriteBookFile(file, "short");

    EXPECT_EQ(TempFolder::read(file), "short");
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

TEST(AtomicBookFileTest, ALinkedBookIsReplacedAndTheLinkStays)
{
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.root()).mkdir(QStringLiteral("real")));
    const QString book = folder.path(QStringLiteral("real/book.txt"));
    const QString link = folder.path(QStringLiteral("link.txt"));
    TempFolder::write(book, "old");
    ASSERT_TRUE(QFile::link(book, link));

    WriteBookFile(link, "new");

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempFolder::read(book), "new");
    EXPECT_EQ(folder.snapshot().size(), 3u) << "a temporary file was left";
}

TEST(AtomicBookFileTest, TheOldBookStaysUntilTheCommit)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "old");
    {
        AtomicBookFile written(file);
        written.write("new");
        EXPECT_EQ(TempFolder::read(file), "old");
        written.commit();
    }
    EXPECT_EQ(TempFolder::read(file), "new");

    // Given up before the commit: the book is as it was, nothing is left.
    const auto before = folder.snapshot();
    {
        AtomicBookFile abandoned(file);
        abandoned.write("newer");
    }
    EXPECT_EQ(folder.snapshot(), before);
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
        WriteBookFile(file, "new text");
        ADD_FAILURE() << "saved under " << file.toStdString();
    } catch (const BookFileError &error) {
        EXPECT_EQ(error.what(), CannotCreate(file, c.description));
    }
    EXPECT_EQ(folder.snapshot(), before);
}

QString WithOldBook(TempFolder &folder, const QString &name)
{
    const QString file = folder.path(name);
    TempFolder::write(file, "keep me");
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CannotCreateTest,
    testing::Values(
        CreateFailureCase{"MissingFolder",
                          [](TempFolder &f) { return f.path(QStringLiteral("missing/book.txt")); },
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
                          [](TempFolder &f) { return f.path(NameOfBytes(NameMax(f.root()) + 1)); },
                          "File name too long"},
        // The longest name takes a new book, but the new file that is to
        // replace an existing one bears the name and seven more bytes.
        CreateFailureCase{
            "LongestNameOverAnExistingBook",
            [](TempFolder &f) { return WithOldBook(f, NameOfBytes(NameMax(f.root()))); },
            "File name too long"},
        // Read-only by its permission bits: refused for root as well, and the
        // old content stays although the folder would allow a replacement.
        CreateFailureCase{"ReadOnlyTarget",
                          [](TempFolder &f) {
                              const QString file = WithOldBook(f, QStringLiteral("book.txt"));
                              ::chmod(QFile::encodeName(file).constData(), 0444);
                              return file;
                          },
                          "Permission denied"},
        CreateFailureCase{"ReadOnlyTargetBehindALink",
                          [](TempFolder &f) {
                              const QString file = WithOldBook(f, QStringLiteral("real.txt"));
                              ::chmod(QFile::encodeName(file).constData(), 0444);
                              const QString link = f.path(QStringLiteral("book.txt"));
                              QFile::link(file, link);
                              return link;
                          },
                          "Permission denied"}),
    CaseName());

TEST(AtomicBookFileTest, TheLongestNameTakesANewBook)
{
    TempFolder folder;
    const QString file = folder.path(NameOfBytes(NameMax(folder.root())));
    WriteBookFile(file, "text");
    EXPECT_EQ(TempFolder::read(file), "text");
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

TEST(AtomicBookFileTest, FolderWithoutWritePermissionIsRefused)
{
    // Root may write anywhere, so the save runs as an ordinary user then.
    TempFolder folder;
    const QString locked = folder.path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(folder.root()).mkdir(QStringLiteral("locked")));
    ::chmod(QFile::encodeName(folder.root()).constData(), 0755);
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    const QString file = locked + QStringLiteral("/book.txt");
    const std::string expected = CannotCreate(file, "Permission denied");

    const int code = RunInChild([&] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            return int(kSkipped);
        }
        try {
            WriteBookFile(file, "text");
            return int(kSaved);
        } catch (const BookFileError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return int(error.what() == expected ? kExpectedError : kOtherError);
        }
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);

    if (code == kSkipped) {
        GTEST_SKIP() << "could not become the ordinary user " << kNobody;
    }
    EXPECT_EQ(code, kExpectedError) << "expected: " << expected;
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
    const std::string text(c.textSize, 'z');

    const int code = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return int(kSkipped);
        }
        try {
            WriteBookFile(file, text);
            return int(kSaved);
        } catch (const BookFileError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return int(std::string(error.what()) == "Stream write error" ? kExpectedError
                                                                         : kOtherError);
        }
    });

    if (code == kSkipped) {
        GTEST_SKIP() << "could not set a file size limit";
    }
    if (c.fits) {
        EXPECT_EQ(code, kSaved);
        EXPECT_EQ(TempFolder::read(file), text);
        EXPECT_EQ(folder.snapshot().size(), 1u);
    } else {
        EXPECT_EQ(code, kExpectedError);
        EXPECT_EQ(folder.snapshot(), before) << "old file changed or a temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskTest,
                         testing::Values(FullDiskCase{"ExactlyAtTheLimit", 4096, true},
                                         FullDiskCase{"OneByteOver", 4097, false},
                                         FullDiskCase{"FarOver", 1 << 20, false}),
                         CaseName());

// The folder turns read-only after the book is written and before it takes
// its name, so the rename is refused. The child gets a mount namespace of its
// own; there, once the book is written, it binds the folder onto itself and
// makes that mount read-only, so that the folder's path leads to a read-only
// folder from then on. (The mount that the new file was opened on cannot turn
// read-only while the file is open for writing.) All of it goes with the
// child.
TEST(AtomicBookFileTest, FolderTurningReadOnlyBeforeTheRenameKeepsTheOldBook)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "the old book");
    const auto before = folder.snapshot();
    const std::string expected = CannotCreate(file, "Read-only file system");

    const int code = RunInChild([&] {
        const QByteArray root = QFile::encodeName(folder.root());
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            std::fprintf(stderr, "no mount namespace of its own: %s\n", std::strerror(errno));
            return int(kSkipped);
        }
        try {
            AtomicBookFile book(file);
            book.write(std::string(100000, 'n'));
            if (::mount(root.constData(), root.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, root.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0) {
                std::fprintf(stderr, "making the folder read-only: %s\n", std::strerror(errno));
                return int(kSkipped);
            }
            book.commit();
            return int(kSaved);
        } catch (const BookFileError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return int(error.what() == expected ? kExpectedError : kOtherError);
        }
    });

    if (code == kSkipped) {
        GTEST_SKIP() << "needs root to mount (see the line above)";
    }
    EXPECT_EQ(code, kExpectedError) << "expected: " << expected;
    EXPECT_EQ(folder.snapshot(), before) << "the old book changed or a temporary file was left";
}

struct ExistsCase
{
    const char *name;
    // Prepares the folder and returns the path to ask about.
    std::function<QString(TempFolder &)> prepare;
    bool exists;
};

void PrintTo(const ExistsCase &row, std::ostream *out)
{
    *out << row.name;
}

class BookFileExistsTest : public testing::TestWithParam<ExistsCase>
{
};

TEST_P(BookFileExistsTest, TellsWhetherASaveWouldReplaceSomething)
{
    const ExistsCase &c = GetParam();
    TempFolder folder;
    EXPECT_EQ(platform::BookFileExists(c.prepare(folder)), c.exists);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BookFileExistsTest,
    testing::Values(
        ExistsCase{"Nothing", [](TempFolder &f) { return f.path(QStringLiteral("book.txt")); },
                   false},
        ExistsCase{"AFile",
                   [](TempFolder &f) { return WithOldBook(f, QStringLiteral("book.txt")); }, true},
        // Something bears the name: a save writes the file it points to.
        ExistsCase{"ALinkThatPointsNowhere",
                   [](TempFolder &f) {
                       const QString link = f.path(QStringLiteral("book.txt"));
                       QFile::link(f.path(QStringLiteral("gone.txt")), link);
                       return link;
                   },
                   true}),
    CaseName());

} // namespace
