// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "AtomicBookFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Qt names the new file that is to replace an existing one after it, with a
// dot and six random characters behind: "<name>.XXXXXX".
constexpr qsizetype kReplacementSuffixLength = 7;

// How deep Qt's save file follows symbolic links before it gives up.
constexpr int kSymLinkDepth = 128;

// The error of the system call that has just failed; read at once, before
// anything else can change errno.
std::error_code LastSystemError()
{
    return {errno, std::generic_category()};
}

// The system's words without a full stop, blanks or line breaks at the end,
// so that they read as the end of our own sentence.
QString AsSentenceEnd(QString description)
{
    qsizetype end = description.size();
    while (end > 0 && QStringView(u" \t\r\n.").contains(description.at(end - 1))) {
        --end;
    }
    description.truncate(end);
    return description;
}

[[noreturn]] void ThrowCannotCreate(const QString &path, const QString &description)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    throw BookFileError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(fullPath, AsSentenceEnd(description))
                            .toStdString());
}

[[noreturn]] void ThrowCannotCreate(const QString &path, std::error_code error)
{
    ThrowCannotCreate(path, QString::fromLocal8Bit(error.message()));
}

[[noreturn]] void ThrowWriteError()
{
    throw BookFileError("Stream write error");
}

// The file that Qt's save file writes: a symbolic link is followed to the
// file it names.
QFileInfo WrittenFile(const QString &path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < kSymLinkDepth && file.isSymLink(); ++depth) {
        file.setFile(file.symLinkTarget());
    }
    return file.isSymLink() ? QFileInfo(path) : file;
}

std::optional<std::error_code> NameLengthError(const QByteArray &file, const QByteArray &folder,
                                               bool replacing)
{
    const qsizetype suffix = replacing ? kReplacementSuffixLength : 0;
    const auto tooLong = std::make_error_code(std::errc::filename_too_long);
    if (file.size() + suffix >= PATH_MAX) {
        return tooLong;
    }
    const qsizetype nameLength = file.size() - (file.lastIndexOf('/') + 1);
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = NAME_MAX;
    }
    if (nameLength + suffix > nameMax) {
        return tooLong;
    }
    return std::nullopt;
}

// Why no file can be made under the name, or nothing when one can. Qt's save
// file does not ask all of this:
// - A read-only book: Qt asks access(), which allows root everything, and
//   the rename itself needs only the folder's permission, so root would
//   replace it. Read-only means no write permission bit at all, as the file
//   manager shows it, for root as for anyone.
// - Over an existing book Qt names the new file "<name>.XXXXXX", which does
//   not fit where the book's own name is (nearly) the longest allowed; Qt
//   then fails at the very end and says nothing about why.
// - The other refusals get the system's own wording this way, the same for
//   every way of failing.
std::optional<std::error_code> CreateError(const QString &path)
{
    const QFileInfo written = WrittenFile(path);
    const QByteArray file = QFile::encodeName(written.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(written.absolutePath());

    struct stat target
    {
    };
    const bool replacing = ::stat(file.constData(), &target) == 0;
    if (replacing) {
        if (S_ISDIR(target.st_mode)) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return std::make_error_code(std::errc::permission_denied);
        }
        if (::access(file.constData(), W_OK) != 0) {
            return LastSystemError();
        }
    }
    if (const auto nameError = NameLengthError(file, folder, replacing)) {
        return nameError;
    }
    struct stat folderStatus
    {
    };
    if (::stat(folder.constData(), &folderStatus) != 0) {
        return LastSystemError();
    }
    if (!S_ISDIR(folderStatus.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        return LastSystemError();
    }
    return std::nullopt;
}

// Puts every byte on the disk or reports that it did not. Qt's save file
// takes a short write (a full disk) as success and would commit a truncated
// file, and its commit syncs but ignores a failed sync; so the returned
// length is checked and the data synced here.
bool WriteAll(QSaveFile &file, std::string_view bytes)
{
    if (!bytes.empty()) {
        const auto size = static_cast<qint64>(bytes.size());
        if (file.write(bytes.data(), size) != size) {
            return false;
        }
    }
    return file.flush() && file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0;
}

} // namespace

AtomicBookFile::AtomicBookFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
    if (const auto error = CreateError(path)) {
        ThrowCannotCreate(path, *error);
    }
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        ThrowCannotCreate(path, m_file.errorString());
    }
}

void AtomicBookFile::write(std::string_view bytes)
{
    if (!WriteAll(m_file, bytes)) {
        // The commit then discards the new file; the old book stays as it was.
        m_file.cancelWriting();
        ThrowWriteError();
    }
}

void AtomicBookFile::commit()
{
    if (m_file.commit()) {
        return;
    }
    if (m_file.error() == QFileDevice::RenameError) {
        ThrowCannotCreate(m_path, m_file.errorString());
    }
    // Qt gives no reason when it could not name the new file at all (the
    // folder turned read-only since the file was created, for one); asking
    // again finds it.
    if (const auto error = CreateError(m_path)) {
        ThrowCannotCreate(m_path, *error);
    }
    ThrowWriteError();
}

void WriteBookFile(const QString &path, std::string_view bytes)
{
    AtomicBookFile file(path);
    file.write(bytes);
    file.commit();
}

bool BookFileExists(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() || file.isSymLink();
}

} // namespace platform
