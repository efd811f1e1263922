// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextEntry.h"

#include "Cp1251.h"
#include "LineBreaks.h"

#include <QMimeData>

#include <string_view>

namespace platform::text_entry {

namespace {

// Turns key, clipboard and drop text into what the controls hold, and memo bytes into clipboard
// data. Both paste paths try the private byte format first and fall back to plain text, which
// alone needs its characters replaced.
std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

std::optional<std::string> OwnBytes(const QMimeData &data)
{
    // A format that is present but empty still counts, and keeps the callers from falling back to
    // the text.
    if (!data.hasFormat(QString::fromLatin1(kBytesMimeType)))
        return std::nullopt;
    return data.data(QString::fromLatin1(kBytesMimeType)).toStdString();
}

} // namespace

bool InsertsText(const QString &keyText)
{
    if (keyText.isEmpty())
        return false;
    const bool pair =
        keyText.size() > 1 && keyText[0].isHighSurrogate() && keyText[1].isLowSurrogate();
    const char32_t first =
        pair ? QChar::surrogateToUcs4(keyText[0], keyText[1]) : keyText[0].unicode();
    // A tab is a control character, which isPrint refuses, so it is let in by name.
    return first == u'\t' || QChar::isPrint(first);
}

QString Typed(QStringView text)
{
    return ReplaceUnrepresentable(text);
}

std::optional<std::string> MemoBytes(const QMimeData &data)
{
    if (auto own = OwnBytes(data))
        return own;
    if (!data.hasText())
        return std::nullopt;
    // Line breaks go first: windows-1251 has no U+2028 or U+2029, so encoding first would lose
    // them as breaks.
    const std::u16string normalised = markup::WithCrLfLineBreaks(Utf16(data.text()));
    return EncodeCp1251Lossy(QStringView(normalised.data(), qsizetype(normalised.size())));
}

std::optional<QString> EditLine(const QMimeData &data)
{
    if (auto own = OwnBytes(data)) {
        const QString decoded = DecodeCp1251(*own);
        return FirstLine(decoded).toString();
    }
    if (!data.hasText())
        return std::nullopt;
    // Kept in a variable because FirstLine returns a view into it.
    const QString text = data.text();
    return Typed(FirstLine(text));
}

QStringView FirstLine(QStringView text)
{
    return text.left(qsizetype(markup::FirstLine(Utf16(text)).size()));
}

std::unique_ptr<QMimeData> MimeDataForBytes(std::string_view bytes)
{
    auto data = std::make_unique<QMimeData>();
    // QByteArray copies the bytes here, so the caller's view need not outlive the call.
    data->setData(QString::fromLatin1(kBytesMimeType),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    data->setText(DecodeCp1251(bytes));
    return data;
}

} // namespace platform::text_entry
