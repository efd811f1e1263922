// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <string>
#include <string_view>

// Moving short texts (the title, the author, tag values) between the
// terminal's UTF-8 and the book's windows-1251.
namespace cli {

// A byte order mark opens many a UTF-8 file; windows-1251 has no place for
// it, so it is dropped at the start of a text and nowhere else.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Converts UTF-8 text to windows-1251. `what` names the text in error
// messages ("title", "input", ...). Throws CommandError when the text is not
// UTF-8 or holds a character that windows-1251 has no byte for; the message
// then gives the line and column (1-based, in characters) of the culprit.
// A byte order mark at the start is dropped.
markup::Text Utf8ToCp1251(std::string_view utf8, std::string_view what);

std::string Cp1251ToUtf8(markup::TextView text);

} // namespace cli
