// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// How a memo's windows-1251 bytes are held in a Qt text document.
//
// A CR LF pair is a block break. A lone CR and a lone LF cannot be block
// breaks (they would read back as CR LF), so each is held as a visible mark
// character. The marks are not windows-1251 characters, so the memo's input
// filter never lets the user type them and every document text reads back as
// exactly one byte string. Every other byte is its windows-1251 character,
// one document position per byte.
namespace platform::memo_text {

inline constexpr char16_t kLoneCrMark = u'\u240D';
inline constexpr char16_t kLoneLfMark = u'\u240A';

// The text to hand to QTextCursor::insertText or setPlainText: block breaks
// as '\n', lone CR and LF as their marks.
QString toDocument(std::string_view bytes);

// The bytes of a document's raw text (QTextDocument::toRawText, whose block
// breaks are U+2029). Characters windows-1251 cannot hold become '?'.
std::string fromDocument(QStringView rawText);

} // namespace platform::memo_text
