#include "BookFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace markup {

namespace {

const QString kTextExtension = QStringLiteral(".txt");

// The system's wording of an error, without the trailing full stop, blanks or
// line breaks, so that it reads as the end of our own sentence.
std::string SystemDescription(int error)
{
    std::string description = std::strerror(error);
    const auto last = description.find_last_not_of(" \t\r\n.");
    description.erase(last == std::string::npos ? 0 : last + 1);
    return description;
}

[[noreturn]] void ThrowCannotCreate(const QString &path, int error)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    std::string message = "Cannot create file \"";
    message += fullPath.toUtf8().toStdString();
    message += "\". ";
    message += SystemDescription(error);
    throw SaveError(message);
}

[[noreturn]] void ThrowWriteError()
{
    throw SaveError("Stream write error");
}

std::optional<int> NameLengthError(const QByteArray &nativePath, const QByteArray &folder)
{
    if (nativePath.size() >= PATH_MAX) {
        return ENAMETOOLONG;
    }
    const qsizetype slash = nativePath.lastIndexOf('/');
    const qsizetype nameLength = nativePath.size() - (slash + 1);
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = NAME_MAX;
    }
    if (nameLength > nameMax) {
        return ENAMETOOLONG;
    }
    return std::nullopt;
}

// Finds why the file could not be created, before anything is written. The
// atomic save writes a temporary file and renames it over the target, which
// would otherwise succeed where the user expects a refusal: a read-only book
// must keep its content. Read-only means no write permission bit at all, as
// the file manager shows it; that also holds when the program runs as root,
// for whom access() would allow everything.
std::optional<int> CreateError(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());

    struct stat target
    {
    };
    if (::stat(nativePath.constData(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            return EISDIR;
        }
        if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return EACCES;
        }
        if (::access(nativePath.constData(), W_OK) != 0) {
            return errno;
        }
    }
    if (const auto nameError = NameLengthError(nativePath, folder)) {
        return nameError;
    }
    struct stat folderStatus
    {
    };
    if (::stat(folder.constData(), &folderStatus) != 0) {
        return errno;
    }
    if (!S_ISDIR(folderStatus.st_mode)) {
        return ENOTDIR;
    }
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        return errno;
    }
    return std::nullopt;
}

} // namespace

QString FinalFileName(const QString &chosen)
{
    // A name picked from the list of existing books already ends in ".txt";
    // adding it again gave "book.txt.txt".
    if (chosen.endsWith(kTextExtension, Qt::CaseInsensitive)) {
        return chosen;
    }
    return chosen + kTextExtension;
}

void WriteBookFile(const QString &path, TextView text)
{
    BookFileWriter writer(path);
    writer.write(text);
    writer.commit();
}

BookFileWriter::BookFileWriter(const QString &path)
    : m_path(path)
    , m_file(path)
{
    if (const auto error = CreateError(path)) {
        ThrowCannotCreate(path, *error);
    }
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        ThrowCannotCreate(path, errno != 0 ? errno : EIO);
    }
}

// Qt's save file takes a short write (a full disk) as success and would
// commit a truncated file, so every returned length is checked.
void BookFileWriter::write(TextView text)
{
    const auto size = static_cast<qint64>(text.size());
    if (size > 0 && m_file.write(text.data(), size) != size) {
        failWriting();
    }
}

void BookFileWriter::commit()
{
    // Every byte goes to the disk before the rename, or the old book stays.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError ||
        ::fsync(m_file.handle()) != 0) {
        failWriting();
    }
    errno = 0;
    if (!m_file.commit()) {
        if (m_file.error() == QFileDevice::RenameError) {
            ThrowCannotCreate(m_path, errno != 0 ? errno : EIO);
        }
        ThrowWriteError();
    }
}

void BookFileWriter::failWriting()
{
    // Discards the temporary file; the old book stays as it was.
    m_file.cancelWriting();
    m_file.commit();
    ThrowWriteError();
}

bool SaveBook(SaveDialog &dialog, OverwriteQuestion &question, TextView text)
{
    if (!dialog.execute()) {
        return false;
    }
    const QString path = FinalFileName(dialog.fileName());
    // A dangling symbolic link counts as an existing file: saving would
    // replace it.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        if (!question.confirmReplace(path)) {
            return false;
        }
    }
    WriteBookFile(path, text);
    return true;
}

} // namespace markup
