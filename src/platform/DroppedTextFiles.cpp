// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "DroppedTextFiles.h"

#include "Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text of valid UTF-8 bytes, or nullopt when they are not valid UTF-8.
std::optional<QString> DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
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

// A lone LF becomes CR LF; CR LF and a lone CR stay as they are.
std::string WithCrLf(std::string_view bytes)
{
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 32);
    char previous = 0;
    for (const char byte : bytes) {
        if (byte == '\n' && previous != '\r') {
            result += '\r';
        }
        result += byte;
        previous = byte;
    }
    return result;
}

DropRefusal Refuse(const QString &fileName, const QString &reason)
{
    return DropRefusal{fileName, reason};
}

std::variant<DroppedText, DropRefusal> ReadOne(const QUrl &url)
{
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return Refuse(url.toDisplayString(), QStringLiteral("это не файл на этом компьютере."));
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isDir()) {
        return Refuse(path, QStringLiteral("это папка, а не файл."));
    }
    if (!info.exists()) {
        return Refuse(path, QStringLiteral("такого файла нет."));
    }
    if (info.size() > kLargestDroppedFile) {
        return Refuse(path, QStringLiteral("файл больше 64 МиБ."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refuse(path,
                      QStringLiteral("файл не удалось прочитать: %1.").arg(file.errorString()));
    }
    // A file that grows after the size was checked is still read no further
    // than the limit allows.
    const QByteArray bytes = file.read(kLargestDroppedFile + 1);
    if (file.error() != QFileDevice::NoError) {
        return Refuse(path,
                      QStringLiteral("файл не удалось прочитать: %1.").arg(file.errorString()));
    }
    if (bytes.size() > kLargestDroppedFile) {
        return Refuse(path, QStringLiteral("файл больше 64 МиБ."));
    }

    DroppedText text;
    QByteArrayView content(bytes);
    if (content.startsWith(QByteArrayView(kByteOrderMark.data(), kByteOrderMark.size()))) {
        content = content.sliced(kByteOrderMark.size());
    }
    if (const std::optional<QString> unicode = DecodeUtf8(content)) {
        text.replaced = CountUnrepresentable(*unicode);
        text.bytes = WithCrLf(EncodeCp1251Lossy(*unicode));
    } else {
        // Not UTF-8: the bytes are windows-1251 already, every one a character.
        text.bytes = WithCrLf(std::string_view(bytes.constData(), bytes.size()));
    }
    return text;
}

} // namespace

QString DropRefusal::message() const
{
    return QStringLiteral("Файл \u00AB%1\u00BB не вставлен: %2").arg(fileName, reason);
}

std::variant<DroppedText, DropRefusal> ReadDroppedTextFiles(const QList<QUrl> &urls)
{
    DroppedText all;
    bool first = true;
    for (const QUrl &url : urls) {
        std::variant<DroppedText, DropRefusal> one = ReadOne(url);
        if (auto *refusal = std::get_if<DropRefusal>(&one)) {
            return std::move(*refusal);
        }
        const DroppedText &text = std::get<DroppedText>(one);
        if (!first) {
            all.bytes += "\r\n";
        }
        first = false;
        all.bytes += text.bytes;
        all.replaced += text.replaced;
    }
    return all;
}

QString ReplacedCharactersMessage(std::int64_t replaced)
{
    return QStringLiteral(
               "Символов, которых нет в кодировке windows-1251, заменено на \u00AB?\u00BB: %1.")
        .arg(replaced);
}

} // namespace platform
