// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Saves that the file system refuses, through the window and the command
// line alike. Whatever fails, the user is told in the program's words, a
// book that was there keeps every byte, and nothing temporary stays behind.

#include "RenameObstacle.h"
#include "SaveRoutes.h"
#include "SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using faults::ProcessSetup;
using faults::SaveResult;

enum class Route
{
    Window,
    CommandLine,
};

const char kOldBook[] = "the book saved before\r\n";

QString Child(const QString &folder, const QString &name)
{
    return folder + u'/' + name;
}

bool WriteFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::string ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<unreadable>";
}

// Every entry under the folder with its content ("<folder>" for a folder,
// "<other>" for a pipe or the like), so that a changed book or a leftover
// temporary file shows in a comparison.
std::map<QString, std::string> Snapshot(const QString &folder)
{
    std::map<QString, std::string> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A pipe is never opened: that would wait for a writer.
        entries[path.mid(folder.size())] = it.fileInfo().isDir()    ? std::string("<folder>")
                                           : it.fileInfo().isFile() ? ReadFile(path)
                                                                    : std::string("<other>");
    }
    return entries;
}

// A body of lines with Cyrillic in them, CR LF between.
std::string Source(std::size_t bytes)
{
    const std::string line = "\xC3\xEB\xE0\xE2\xE0 one line of the body\r\n";
    std::string source;
    while (source.size() < bytes) {
        source += line;
    }
    source.resize(bytes);
    return source;
}

long NameMax(const QString &folder)
{
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// A file name of exactly `bytes` bytes ending in ".txt"; `unit` is repeated
// before it (a Cyrillic letter is two bytes in the file system's UTF-8).
QString NameOfBytes(long bytes, const QString &unit)
{
    const long unitBytes = long(unit.toUtf8().size());
    QString name = unit.repeated(int((bytes - 4) / unitBytes));
    name += QString((bytes - 4) % unitBytes, u'x');
    return name + QStringLiteral(".txt");
}

struct FaultCase
{
    const char *name;
    // tmpfs options for a small disk to save on; null for an ordinary folder.
    const char *smallDisk;
    // Lays out the folder; returns the path to save under.
    std::function<QString(const QString &folder)> prepare;
    std::size_t sourceBytes;
    // Set up in the saving process, given the size of the book.
    std::function<ProcessSetup(std::size_t book)> setup;
    // What the user is told, "%1" standing for the target's full path; null
    // when the book must be saved.
    const char *error;
    // Set up on the target once it is prepared, for the whole save.
    std::optional<RenameObstacle::Kind> renameObstacle = std::nullopt;
};

QString WithOldBook(const QString &folder)
{
    const QString target = Child(folder, QStringLiteral("book.txt"));
    WriteFile(target, kOldBook);
    return target;
}

const FaultCase kCases[] = {
    // The disk fills up in the middle of the write.
    {"DiskFillsUpOverAnOldBook", "size=64k", WithOldBook, 200 * 1024, {}, "Stream write error"},
    {"DiskFillsUpOnANewBook",
     "size=64k",
     [](const QString &folder) { return Child(folder, QStringLiteral("book.txt")); },
     200 * 1024,
     {},
     "Stream write error"},
    // No room for one more file: the new book cannot even be started.
    {"NoFileEntryLeft",
     "size=64k,nr_inodes=2",
     WithOldBook,
     1000,
     {},
     "Cannot create file \"%1\". No space left on device"},
    // A file size limit makes the disk full at an exact byte.
    {"LimitExactlyTheBookSize", nullptr, WithOldBook, 5000,
     [](std::size_t book) { return faults::FileSizeLimit(book); }, nullptr},
    {"LimitOneByteShort", nullptr, WithOldBook, 5000,
     [](std::size_t book) { return faults::FileSizeLimit(book - 1); }, "Stream write error"},
    {"MissingFolder",
     nullptr,
     [](const QString &folder) { return Child(folder, QStringLiteral("gone/book.txt")); },
     100,
     {},
     "Cannot create file \"%1\". No such file or directory"},
    {"FolderNotWritable", nullptr,
     [](const QString &folder) {
         const QString locked = Child(folder, QStringLiteral("locked"));
         QDir().mkdir(locked);
         QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther);
         return Child(locked, QStringLiteral("book.txt"));
     },
     100, [](std::size_t) { return faults::AsOrdinaryUser(); },
     "Cannot create file \"%1\". Permission denied"},
    {"TargetIsAFolder",
     nullptr,
     [](const QString &folder) {
         const QString target = Child(folder, QStringLiteral("book.txt"));
         QDir().mkdir(target);
         return target;
     },
     100,
     {},
     "Cannot create file \"%1\". Is a directory"},
    {"ReadOnlyBook",
     nullptr,
     [](const QString &folder) {
         const QString target = WithOldBook(folder);
         QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadOther);
         return target;
     },
     100,
     {},
     "Cannot create file \"%1\". Permission denied"},
    {"LongestNameIsSaved",
     nullptr,
     [](const QString &folder) {
         return Child(folder, NameOfBytes(NameMax(folder), QStringLiteral("n")));
     },
     100,
     {},
     nullptr},
    {"NameOneByteTooLong",
     nullptr,
     [](const QString &folder) {
         return Child(folder, NameOfBytes(NameMax(folder) + 1, QStringLiteral("n")));
     },
     100,
     {},
     "Cannot create file \"%1\". File name too long"},
    // The limit counts bytes, not letters: 126 Cyrillic letters and ".txt".
    {"CyrillicNameOneByteTooLong",
     nullptr,
     [](const QString &folder) {
         return Child(folder, NameOfBytes(NameMax(folder) + 1, QStringLiteral("ж")));
     },
     100,
     {},
     "Cannot create file \"%1\". File name too long"},
    // The new file's temporary name does not grow with the book's, so the
    // longest name replaces an old book too.
    {"LongestNameOverAnOldBook",
     nullptr,
     [](const QString &folder) {
         const QString target = Child(folder, NameOfBytes(NameMax(folder), QStringLiteral("n")));
         WriteFile(target, kOldBook);
         return target;
     },
     100,
     {},
     nullptr},
    // Only a regular file is replaced by a book: a pipe under the name would
    // block the save or be replaced by a regular file.
    {"TargetIsANamedPipe",
     nullptr,
     [](const QString &folder) {
         const QString target = Child(folder, QStringLiteral("book.txt"));
         ::mkfifo(QFile::encodeName(target).constData(), 0666);
         return target;
     },
     100,
     {},
     "Cannot create file \"%1\". It is a named pipe, not a regular file"},
    // The book is written whole, and then the system refuses the rename onto
    // the old one.
    {"RenameOntoAMountPoint",
     nullptr,
     WithOldBook,
     200 * 1024,
     {},
     "Cannot create file \"%1\". Device or resource busy",
     RenameObstacle::Kind::MountPoint},
    {"RenameOntoAnAppendOnlyBook",
     nullptr,
     WithOldBook,
     200 * 1024,
     {},
     "Cannot create file \"%1\". Operation not permitted",
     RenameObstacle::Kind::AppendOnly},
};

class SaveFault : public testing::TestWithParam<std::tuple<FaultCase, Route>>
{
};

TEST_P(SaveFault, TellsTheUserAndKeepsTheFolderAsItWas)
{
    const auto &[c, route] = GetParam();
    std::optional<SmallDisk> disk;
    QTemporaryDir ordinary;
    QString folder = ordinary.path();
    if (c.smallDisk) {
        disk.emplace(c.smallDisk);
        if (!disk->mounted()) {
            GTEST_SKIP() << qPrintable(disk->reason());
        }
        folder = disk->path();
    }
    // Open to the ordinary user that some cases save as.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    const QString target = c.prepare(folder);
    std::optional<RenameObstacle> obstacle;
    if (c.renameObstacle) {
        obstacle.emplace(*c.renameObstacle, target);
        if (!obstacle->ready()) {
            GTEST_SKIP() << qPrintable(obstacle->reason());
        }
    }
    const auto before = Snapshot(folder);
    const std::string source = Source(c.sourceBytes);
    const std::string book = faults::BookOf(source);
    const ProcessSetup setup = c.setup ? c.setup(book.size()) : ProcessSetup{};

    const SaveResult result = route == Route::Window
                                  ? faults::SaveThroughWindow(target, source, setup)
                                  : faults::SaveThroughCommandLine(target, source, setup);

    ASSERT_TRUE(result.ran) << qPrintable(result.transcript);
    if (!c.error) {
        EXPECT_EQ(result.error, QString()) << qPrintable(result.transcript);
        EXPECT_EQ(ReadFile(target), book);
        auto after = Snapshot(folder);
        after.erase(target.mid(folder.size()));
        auto expected = before;
        expected.erase(target.mid(folder.size()));
        EXPECT_EQ(after, expected) << "a temporary file was left or another file changed";
        return;
    }
    QString expected = QString::fromUtf8(c.error);
    expected.replace(QStringLiteral("%1"), target);
    if (route == Route::Window) {
        expected += u'.'; // the error box ends the system's words with a full stop
    }
    EXPECT_EQ(result.error, expected) << qPrintable(result.transcript);
    EXPECT_EQ(Snapshot(folder), before) << "the old book changed or a temporary file was left";
}

std::string CaseName(const testing::TestParamInfo<std::tuple<FaultCase, Route>> &info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == Route::Window ? "_Window" : "_CommandLine");
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFault,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(Route::Window, Route::CommandLine)),
                         CaseName);

} // namespace
