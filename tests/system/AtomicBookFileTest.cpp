// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The atomic book file on real temporary folders: what it writes, what it
// refuses and in which words, and that a book that was there keeps every
// byte whenever the save fails.

#include "AtomicBookFile.h"
#include "CaseName.h"
#include "TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <csignal>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

using platform::BookFileError;

// The file-system bytes of a name, as the window hands them on.
std::string Native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

void WriteBookFile(const QString &path, std::string_view bytes)
{
    platform::WriteBookFile(Native(path), bytes);
}

class AtomicBookFile : public platform::AtomicBookFile
{
public:
    explicit AtomicBookFile(const QString &path)
        : platform::AtomicBookFile(Native(path))
    {}
};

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

// A socket file at the path, left when the socket is closed.
void BindSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0)
        << std::strerror(errno);
    ::close(fd);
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
        // The new file has no name yet, so a kill now would leave nothing.
        EXPECT_EQ(folder.snapshot().size(), 1u) << "the new file has a name before the commit";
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

TEST(AtomicBookFileTest, TheNewBookKeepsThePermissionsOfTheOld)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "old");
    // The set-group-ID bit is not carried over to a file the save made.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 02640), 0);
    WriteBookFile(file, "new");
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(TempFolder::read(file), "new");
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
                          "Permission denied"},
        // Only a regular file is a book: a save would replace a pipe, a
        // socket or a device by one, or block on the pipe.
        CreateFailureCase{"TargetIsANamedPipe",
                          [](TempFolder &f) {
                              const QString fifo = f.path(QStringLiteral("book.txt"));
                              EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
                              return fifo;
                          },
                          "It is a named pipe, not a regular file"},
        CreateFailureCase{"TargetIsALinkToANamedPipe",
                          [](TempFolder &f) {
                              const QString fifo = f.path(QStringLiteral("pipe"));
                              EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
                              const QString link = f.path(QStringLiteral("book.txt"));
                              QFile::link(fifo, link);
                              return link;
                          },
                          "It is a named pipe, not a regular file"},
        CreateFailureCase{"TargetIsASocket",
                          [](TempFolder &f) {
                              const QString socket = f.path(QStringLiteral("book.txt"));
                              BindSocket(socket);
                              return socket;
                          },
                          "It is a socket, not a regular file"},
        CreateFailureCase{"LinksGoRound",
                          [](TempFolder &f) {
                              const QString link = f.path(QStringLiteral("book.txt"));
                              QFile::link(link, link);
                              return link;
                          },
                          "Too many levels of symbolic links"}),
    CaseName());

// A device under the name, as root sees it: the rename would have replaced
// /dev/null itself by a regular file.
TEST(AtomicBookFileTest, ADeviceOrALinkToOneIsRefusedAndStaysADevice)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root could replace /dev/null";
    }
    TempFolder folder;
    const QString link = folder.path(QStringLiteral("book.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    for (const QString &target : {QStringLiteral("/dev/null"), link}) {
        try {
            WriteBookFile(target, "new text");
            ADD_FAILURE() << "saved under " << target.toStdString();
        } catch (const BookFileError &error) {
            EXPECT_EQ(error.what(), CannotCreate(target, "It is a device, not a regular file"));
        }
    }
    struct stat device
    {
    };
    ASSERT_EQ(::stat("/dev/null", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode)) << "/dev/null was replaced";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(folder.snapshot().size(), 1u);
}

// The new file's temporary name does not grow with the book's: the longest
// name the folder takes is saved, also over an existing book.
TEST(AtomicBookFileTest, TheLongestNameTakesANewBookAndReplacesAnOldOne)
{
    TempFolder folder;
    const QString file = folder.path(NameOfBytes(NameMax(folder.root())));
    WriteBookFile(file, "text");
    EXPECT_EQ(TempFolder::read(file), "text");
    WriteBookFile(file, "new text");
    EXPECT_EQ(TempFolder::read(file), "new text");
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
            // The system's reason comes along with Save's words.
            return int(std::string(error.what()) == "Stream write error" &&
                               error.stage() == BookFileError::Stage::Writing &&
                               error.systemError() == EFBIG && error.path() == Native(file)
                           ? kExpectedError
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

// Makes every open with O_TMPFILE fail with EOPNOTSUPP in this process, as
// on a file system without unnamed files (FAT on a memory stick, for one).
bool RefuseUnnamedFiles()
{
    constexpr auto kTmpFileBit = std::uint32_t(O_TMPFILE & ~O_DIRECTORY);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3),
        // The flags, the third argument; their low half on this machine.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * sizeof(__u64)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpFileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

std::size_t EntriesIn(const QString &folder)
{
    return std::size_t(
        QDir(folder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .size());
}

// Where the folder's file system has no unnamed files, the new book is
// written under a temporary name of its own beside the old, which goes again
// whether the save succeeds or fails.
TEST(AtomicBookFileTest, WithoutUnnamedFilesANamedTemporaryFileIsUsedAndRemoved)
{
    TempFolder folder;
    const QString file = folder.path(QStringLiteral("book.txt"));
    TempFolder::write(file, "old");
    const std::string text(100000, 'b');

    const int saved = RunInChild([&] {
        if (!RefuseUnnamedFiles()) {
            return int(kSkipped);
        }
        AtomicBookFile book(file);
        book.write(text);
        // The temporary file is there, under a name of its own.
        if (EntriesIn(folder.root()) != 2) {
            return int(kOtherError);
        }
        book.commit();
        return int(kSaved);
    });
    if (saved == kSkipped) {
        GTEST_SKIP() << "cannot install a system call filter";
    }
    EXPECT_EQ(saved, kSaved) << "no named temporary file was used";
    EXPECT_EQ(TempFolder::read(file), text);
    EXPECT_EQ(folder.snapshot().size(), 1u) << "a temporary file was left";

    const auto before = folder.snapshot();
    const int refused = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (!RefuseUnnamedFiles() || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return int(kSkipped);
        }
        try {
            WriteBookFile(file, text);
            return int(kSaved);
        } catch (const BookFileError &error) {
            return int(std::string(error.what()) == "Stream write error" ? kExpectedError
                                                                         : kOtherError);
        }
    });
    EXPECT_EQ(refused, kExpectedError);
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
    EXPECT_EQ(platform::BookFileExists(Native(c.prepare(folder))), c.exists);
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
