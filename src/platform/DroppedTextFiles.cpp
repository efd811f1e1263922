// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "DroppedTextFiles.h"

#include "Cp1251.h"
#include "Decoding.h"
#include "LineBreaks.h"

#include <QFile>

#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A dropped file that passed the look before reading.
struct FileToRead
{
    QString path;
    QByteArray nativePath;
    std::int64_t size = 0;
};

// Closes a descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

DropRefusal Refuse(const QString &fileName, const QString &reason)
{
    return DropRefusal{fileName, reason};
}

DropRefusal RefuseUnreadable(const QString &path, int error)
{
    return Refuse(path,
                  QStringLiteral("файл не удалось прочитать: %1.").arg(qt_error_string(error)));
}

// Why a file of this type is not read, or nothing for a regular file. A
// named pipe would block the window until something writes into it, and a
// device may never end; neither is a text.
std::optional<QString> WhyNotRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return QStringLiteral("это папка, а не файл.");
    if (S_ISFIFO(mode))
        return QStringLiteral("это именованный канал, а не обычный файл.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("это устройство, а не обычный файл.");
    if (S_ISSOCK(mode))
        return QStringLiteral("это сокет, а не обычный файл.");
    return QStringLiteral("это не обычный файл.");
}

// Looks at a dropped address without opening anything: what it names, once
// links are followed, and how large that is.
std::variant<FileToRead, DropRefusal> Examine(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return Refuse(url.toDisplayString(), QStringLiteral("это не файл на этом компьютере."));
    }
    FileToRead file{url.toLocalFile(), {}, 0};
    file.nativePath = QFile::encodeName(file.path);
    struct stat status
    {
    };
    if (::stat(file.nativePath.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Refuse(file.path, QStringLiteral("такого файла нет."));
        return RefuseUnreadable(file.path, errno);
    }
    if (const std::optional<QString> why = WhyNotRegular(status.st_mode))
        return Refuse(file.path, *why);
    file.size = status.st_size;
    return file;
}

// The file's bytes: its size as it was examined, and one byte more to see
// whether it grew since.
std::variant<std::string, DropRefusal> ReadBytes(const FileToRead &file)
{
    // Non-blocking, should the name have become a named pipe since it was
    // examined; the type is checked again on what was opened.
    const Descriptor fd(
        ::open(file.nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return RefuseUnreadable(file.path, errno);
    struct stat status
    {
    };
    if (::fstat(fd.get(), &status) != 0)
        return RefuseUnreadable(file.path, errno);
    if (const std::optional<QString> why = WhyNotRegular(status.st_mode))
        return Refuse(file.path, *why);

    std::string bytes(static_cast<std::size_t>(file.size) + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
        const ssize_t count = ::read(fd.get(), bytes.data() + size, bytes.size() - size);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return RefuseUnreadable(file.path, errno);
        }
        if (count == 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    if (size > static_cast<std::size_t>(file.size))
        return Refuse(file.path, QStringLiteral("файл меняется, пока его читают."));
    bytes.resize(size);
    return bytes;
}

std::int64_t CountUnrepresentable(QStringView text)
{
    std::int64_t count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!IsCp1251Representable(codePoint)) {
            ++count;
        }
    }
    return count;
}

// The file's text, or why it is refused when no encoding reads it.
std::variant<DroppedText, DropRefusal> TextOf(const QString &fileName, std::string bytes)
{
    std::optional<encodings::DecodedText> decoded = encodings::DecodeDetected(bytes);
    if (!decoded) {
        return Refuse(fileName, QStringLiteral("ни в одной из кодировок UTF-8, UTF-16, "
                                               "windows-1251, KOI8-R, CP866, ISO-8859-5 он не "
                                               "читается как русский текст."));
    }
    DroppedText text;
    // A chapter is UTF-8 and a saved book windows-1251, the memo's own: only
    // another encoding is worth a word, for a wrong guess would show there.
    if (decoded->encoding != encodings::Encoding::Utf8 &&
        decoded->encoding != encodings::Encoding::Windows1251) {
        text.otherEncodings.push_back(
            {fileName, QString::fromLatin1(encodings::EncodingName(decoded->encoding))});
    }
    // Each copy goes as soon as the next one is made: a file may be large.
    bytes = {};
    QString unicode = QString::fromStdString(decoded->utf8);
    decoded.reset();
    const std::u16string lines = markup::WithCrLfLineBreaks(
        std::u16string_view(QStringView(unicode).utf16(), std::size_t(unicode.size())));
    unicode = QString();
    const QStringView characters(lines.data(), qsizetype(lines.size()));
    text.bytes = EncodeCp1251Lossy(characters);
    text.replaced = CountUnrepresentable(characters);
    return text;
}

// Every file examined, none opened: the list to read, or why the drop is
// refused.
std::variant<std::vector<FileToRead>, DropRefusal> ExamineAll(const QList<QUrl> &urls)
{
    std::vector<FileToRead> files;
    std::int64_t total = 0;
    for (const QUrl &url : urls) {
        std::variant<FileToRead, DropRefusal> examined = Examine(url);
        if (auto *refusal = std::get_if<DropRefusal>(&examined))
            return std::move(*refusal);
        FileToRead &file = std::get<FileToRead>(examined);
        total += file.size;
        if (file.size > kLargestDrop)
            return Refuse(file.path, QStringLiteral("файл больше 64 МиБ."));
        if (total > kLargestDrop) {
            return Refuse(file.path,
                          QStringLiteral("вместе с другими файлами этого перетаскивания он "
                                         "больше 64 МиБ."));
        }
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

QString DropRefusal::message() const
{
    return QStringLiteral("Файл \u00AB%1\u00BB не вставлен: %2").arg(fileName, reason);
}

std::variant<DroppedText, DropRefusal> ReadDroppedTextFiles(const QList<QUrl> &urls)
{
    std::variant<std::vector<FileToRead>, DropRefusal> examined = ExamineAll(urls);
    if (auto *refusal = std::get_if<DropRefusal>(&examined))
        return std::move(*refusal);

    DroppedText all;
    bool first = true;
    for (const FileToRead &file : std::get<std::vector<FileToRead>>(examined)) {
        std::variant<std::string, DropRefusal> bytes = ReadBytes(file);
        if (auto *refusal = std::get_if<DropRefusal>(&bytes))
            return std::move(*refusal);
        std::variant<DroppedText, DropRefusal> read =
            TextOf(file.path, std::move(std::get<std::string>(bytes)));
        if (auto *refusal = std::get_if<DropRefusal>(&read))
            return std::move(*refusal);
        DroppedText &text = std::get<DroppedText>(read);
        if (first) {
            all.bytes = std::move(text.bytes);
        } else {
            all.bytes += "\r\n";
            all.bytes += text.bytes;
        }
        first = false;
        all.replaced += text.replaced;
        std::move(text.otherEncodings.begin(), text.otherEncodings.end(),
                  std::back_inserter(all.otherEncodings));
    }
    return all;
}

QString FileInOtherEncoding::message() const
{
    return QStringLiteral("Файл \u00AB%1\u00BB прочитан в кодировке %2.").arg(fileName, encoding);
}

QString ReplacedCharactersMessage(std::int64_t replaced)
{
    return QStringLiteral(
               "Символов, которых нет в кодировке windows-1251, заменено на \u00AB?\u00BB: %1.")
        .arg(replaced);
}

} // namespace platform
