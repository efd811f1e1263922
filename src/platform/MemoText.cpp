// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoText.h"

#include "Cp1251.h"

#include <algorithm>

namespace platform::memo_text {

QString toDocument(std::string_view bytes)
{
    QString text = DecodeCp1251(bytes);
    if (bytes.find_first_of("\r\n") == std::string_view::npos)
        return text;

    // Each byte decoded to one character, so the breaks can be rewritten in
    // place; a CR LF pair shrinks to one character.
    QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    QChar *out = begin;
    for (const QChar *in = begin; in != end; ++in) {
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n') {
            *out++ = u'\n';
            ++in;
        } else if (*in == u'\r') {
            *out++ = QChar(kLoneCrMark);
        } else if (*in == u'\n') {
            *out++ = QChar(kLoneLfMark);
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - begin);
    return text;
}

std::string fromDocument(QStringView rawText)
{
    // A block break grows to two characters, CR and LF.
    const auto breaks = std::count_if(rawText.begin(), rawText.end(), [](QChar c) {
        return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    });
    QString text(rawText.size() + breaks, Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : rawText) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            *out++ = u'\r';
            *out++ = u'\n';
            break;
        case kLoneCrMark:
            *out++ = u'\r';
            break;
        case kLoneLfMark:
            *out++ = u'\n';
            break;
        default:
            *out++ = c;
        }
    }
    return EncodeCp1251Lossy(text);
}

} // namespace platform::memo_text
