// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;

// What may enter the program's text controls, decided in one place: every
// text typed, composed by an input method, pasted or dropped passes through
// these before a control's text sees it.
namespace platform::text_entry {

// The clipboard format that carries a memo's own windows-1251 bytes beside
// text/plain, so a copy pasted back into a memo gives exactly those bytes,
// a lone CR or LF included.
inline constexpr char kBytesMimeType[] = "application/x-leafsmith-windows-1251";

// Key text that a text widget's own key handling would insert: it starts
// with a printable character or a tab, not with a control character.
bool InsertsText(const QString &keyText);

// Typed or composed text: what windows-1251 cannot hold becomes '?'.
QString Typed(QStringView text);

// Text from the clipboard or a drop, for a memo: windows-1251 bytes in which
// every line break (CR LF, a lone CR or LF, U+2028, U+2029) is CR LF; what
// windows-1251 cannot hold becomes '?'. A memo's own bytes come back as they
// were copied. Nothing when the data carries no text.
std::optional<std::string> MemoBytes(const QMimeData &data);

// Text from the clipboard or a drop, for a one-line edit: up to its first
// line break, filtered like typed text. Nothing when the data carries no
// text.
std::optional<QString> EditLine(const QMimeData &data);

// The text before the first CR, LF, U+2028 or U+2029.
QStringView FirstLine(QStringView text);

// Clipboard data for a memo's bytes: the bytes themselves, and the same
// characters as text/plain for other programs (a lone CR or LF as itself).
std::unique_ptr<QMimeData> MimeDataForBytes(std::string_view bytes);

} // namespace platform::text_entry
