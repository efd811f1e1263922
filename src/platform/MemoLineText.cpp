// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoLineText.h"

#include "Cp1251Table.h"

namespace platform::memo_line_text {

// Fills a string made at its final length without initial values, so each byte must write exactly
// one character, or the end would hold garbage.
QString Shown(const std::array<std::string_view, 2> &pieces)
{
    const markup::Cp1251Table &table = markup::Cp1251();
    QString shown(qsizetype(pieces[0].size() + pieces[1].size()), Qt::Uninitialized);
    QChar *out = shown.data();
    for (const std::string_view piece : pieces) {
        for (const char byte : piece) {
            switch (byte) {
            case '\r':
                *out++ = QChar(kLoneCrMark);
                break;
            case '\n':
                *out++ = QChar(kLoneLfMark);
                break;
            // The cast matters where char is signed: byte 0xC0 would otherwise reach the table as
            // -64 and not 192.
            default:
                *out++ = QChar(table.characterFor(static_cast<unsigned char>(byte)));
            }
        }
    }
    return shown;
}

} // namespace platform::memo_line_text
