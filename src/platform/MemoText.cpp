#include "MemoText.h"

#include "Cp1251.h"

namespace platform::memo_text {

QString toDocument(std::string_view bytes)
{
    const QString decoded = DecodeCp1251(bytes);
    if (bytes.find_first_of("\r\n") == std::string_view::npos)
        return decoded;

    QString text;
    text.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QChar c = decoded[i];
        if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') {
            text.append(u'\n');
            ++i;
        } else if (c == u'\r') {
            text.append(QChar(kLoneCrMark));
        } else if (c == u'\n') {
            text.append(QChar(kLoneLfMark));
        } else {
            text.append(c);
        }
    }
    return text;
}

std::string fromDocument(QStringView rawText)
{
    QString text;
    text.reserve(rawText.size() + rawText.size() / 16);
    for (const QChar c : rawText) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            text.append(u'\r');
            text.append(u'\n');
            break;
        case kLoneCrMark:
            text.append(u'\r');
            break;
        case kLoneLfMark:
            text.append(u'\n');
            break;
        default:
            text.append(c);
        }
    }
    return EncodeCp1251Lossy(text);
}

} // namespace platform::memo_text
