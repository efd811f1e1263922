// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Table.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

enum class LineBreaks
{
    // Every byte of a line break passes as it stands.
    AsTheyAre,
    // Book text: every line break (CR LF, a lone CR or LF, U+2028, U+2029)
    // becomes CR LF, by the rule the window's pastes and drops follow, so a
    // file from any system makes the book the window makes of it; "<BR>"
    // goes in front of every CR.
    Book,
};

// Converts UTF-8 text to windows-1251 as it arrives, a slice at a time, in
// constant memory: a character cut in two by the end of a slice is held back
// until the next slice completes it, and a CR at the end of one slice still
// pairs with a LF at the start of the next: the CR gives its CR LF at once,
// and the LF then gives nothing.
//
// The first character that is not well-formed UTF-8 (an overlong form, a
// surrogate, a value beyond U+10FFFF, a cut sequence) or that windows-1251
// cannot hold throws CommandError, with its line and column (1-based,
// counted in characters) from the start of the whole text. Every line break
// of the one rule (CR LF, a lone CR or LF, U+2028, U+2029) ends a line, in
// either mode.
class Utf8Converter
{
public:
    // `what` names the text in error messages ("title", "input", ...).
    Utf8Converter(const markup::Cp1251Table &table, std::string what, LineBreaks lineBreaks);

    // The most bytes convert() writes for a slice of `sliceBytes` bytes.
    static std::size_t MaxOutput(std::size_t sliceBytes);

    // Converts the next slice to `out`, which has room for
    // MaxOutput(slice.size()) bytes, and returns the end of what it wrote.
    char *convert(std::string_view slice, char *out);

    // The text has ended: throws CommandError when it ended inside a
    // character.
    void finish() const;

private:
    struct Position
    {
        std::size_t line;
        std::size_t column;
    };

    template <LineBreaks kLineBreaks>
    char *convertComplete(const unsigned char *begin, const unsigned char *end, char *out);

    // A character in the slice being converted.
    struct Place
    {
        const unsigned char *begin; // of the slice
        const unsigned char *at;
        const unsigned char *lineStart; // after the slice's last line break before `at`, or null
        std::size_t lineBreaks;         // in the slice before `at`
    };

    [[noreturn]] void failAt(const Place &place, char32_t codePoint) const;
    [[noreturn]] void failInvalid(unsigned char byte, Position position) const;
    [[noreturn]] void failUnrepresentable(char32_t codePoint, Position position) const;

    const markup::Cp1251Table &m_table;
    std::string m_what;
    LineBreaks m_lineBreaks;

    // The start of a character the last slice cut off.
    std::array<unsigned char, 4> m_pending{};
    std::size_t m_pendingSize = 0;

    // Where the text converted so far ends.
    std::size_t m_linesBefore = 0;   // line breaks, CR LF counted once
    std::size_t m_columnsBefore = 0; // characters after the last line break
    bool m_afterCr = false;
};

} // namespace cli
