// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextEntry.h"

#include "Cp1251.h"

#include <QMimeData>

namespace platform::text_entry {

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

std::optional<std::string> OwnBytes(const QMimeData &data)
{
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
    const QString text = data.text();
    QString normalised;
    normalised.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!IsLineBreak(c)) {
            normalised.append(c);
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        normalised.append(u"\r\n");
    }
    return EncodeCp1251Lossy(normalised);
}

std::optional<QString> EditLine(const QMimeData &data)
{
    if (auto own = OwnBytes(data)) {
        const QString decoded = DecodeCp1251(*own);
        return FirstLine(decoded).toString();
    }
    if (!data.hasText())
        return std::nullopt;
    const QString text = data.text();
    return Typed(FirstLine(text));
}

QStringView FirstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsLineBreak(text[i]))
            return text.left(i);
    }
    return text;
}

std::unique_ptr<QMimeData> MimeDataForBytes(std::string_view bytes)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kBytesMimeType),
                  QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    data->setText(DecodeCp1251(bytes));
    return data;
}

} // namespace platform::text_entry
