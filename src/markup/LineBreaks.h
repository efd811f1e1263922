// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <string>
#include <string_view>

// Text from outside the program (a paste, a dropped file, the command line's
// input) ends its lines the way the system that wrote it does; the book ends
// every line with CR LF. One rule turns the one into the other, whichever way
// the text comes in, so the same chapter always makes the same book.
namespace markup {

inline constexpr char32_t kLineSeparator = U'\u2028';
inline constexpr char32_t kParagraphSeparator = U'\u2029';

// What a character of outside text is to the line breaks.
enum class LineBreakRole
{
    // Part of a line.
    NoBreak,
    // Ends a line: becomes one CR LF.
    Break,
    // The LF of a CR LF: the CR before it already ended the line, so it
    // becomes nothing.
    SecondHalf,
};

// The rule: CR LF, a lone CR, a lone LF, U+2028 LINE SEPARATOR and U+2029
// PARAGRAPH SEPARATOR each end one line. `previous` is the character before
// `current`, 0 at the start of the text.
//
// It looks one character back and none ahead, so text that arrives in slices
// converts as it arrives: a CR that ends one slice gives its CR LF at once,
// and a LF that opens the next slice is its second half.
constexpr LineBreakRole LineBreakRoleOf(char32_t previous, char32_t current) noexcept
{
    switch (current) {
    case U'\n':
        return previous == U'\r' ? LineBreakRole::SecondHalf : LineBreakRole::Break;
    case U'\r':
    case kLineSeparator:
    case kParagraphSeparator:
        return LineBreakRole::Break;
    default:
        return LineBreakRole::NoBreak;
    }
}

// UTF-16 text with each line break made CR LF. A surrogate is never a line
// break, so a pair passes whole.
std::u16string WithCrLfLineBreaks(std::u16string_view text);

// windows-1251 text (where only CR and LF break lines) with each line break
// made CR LF.
Text WithCrLfLineBreaks(TextView text);

// What a one-line field keeps of a text: everything before its first line
// break.
std::u16string_view FirstLine(std::u16string_view text);

// The same for UTF-8 bytes, which need not be valid: the bytes before the
// first CR, LF, U+2028 or U+2029.
std::string_view FirstLineOfUtf8(std::string_view utf8);

// The same for windows-1251 bytes: the bytes before the first CR or LF.
TextView FirstLineOfCp1251(TextView text);

} // namespace markup
