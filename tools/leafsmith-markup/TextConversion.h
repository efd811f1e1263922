#pragma once

#include "Cp1251Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Moving text between the terminal's UTF-8 and the book's windows-1251.
namespace cli {

// Offset of the first byte that does not begin a well-formed UTF-8
// sequence, or nothing when the whole text is well formed. Overlong forms,
// surrogates and code points above U+10FFFF are ill formed.
std::optional<std::size_t> FindInvalidUtf8(std::string_view bytes);

// Converts UTF-8 text to windows-1251. `what` names the text in error
// messages ("title", "input", ...). Throws CommandError when the text is not
// UTF-8 or holds a character that windows-1251 has no byte for; the message
// then gives the line and column (1-based, in characters) of the culprit.
// A byte order mark at the start is dropped.
markup::Text Utf8ToCp1251(std::string_view utf8, std::string_view what);

std::string Cp1251ToUtf8(markup::TextView text);

// Every LF that does not follow a CR becomes CR LF, so text from a Unix file
// gets the line breaks the book format is built on. Linear, one allocation.
markup::Text ConvertLineFeeds(markup::TextView text);

} // namespace cli
