// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

// Where the book markup's tags, comments and quoted values begin and end, as
// a browser decides it: one set of rules for the preview's reader (UTF-16)
// and the editor's scanner (windows-1251 bytes), so that the colours mark
// exactly what the preview leaves out. The markup's characters are ASCII,
// alike in both.
namespace reader::rules {

// Blanks between a tag's name and attributes.
template <typename Char> constexpr bool IsBlank(Char c)
{
    if (c == Char(' ') || c == Char('\t') || c == Char('\n') || c == Char('\r') ||
        c == Char('\f')) {
        return true;
    }
    if constexpr (sizeof(Char) > 1) {
        return c == Char(0x2028) || c == Char(0x2029);
    }
    return false;
}

template <typename Char> constexpr bool IsAsciiLetter(Char c)
{
    return (c >= Char('a') && c <= Char('z')) || (c >= Char('A') && c <= Char('Z'));
}

// What the character after '<' makes of it.
enum class AfterLessThan : std::uint8_t
{
    // A tag ("<p"), a comment or a declaration ("<!"), an instruction ("<?").
    Markup,
    // "</": a close tag if a letter follows.
    Slash,
    // The '<' stands for itself.
    Text,
};

template <typename Char> constexpr AfterLessThan ReadAfterLessThan(Char next)
{
    if (IsAsciiLetter(next) || next == Char('!') || next == Char('?')) {
        return AfterLessThan::Markup;
    }
    return next == Char('/') ? AfterLessThan::Slash : AfterLessThan::Text;
}

template <typename Char> constexpr bool OpensCloseTag(Char afterSlash)
{
    return IsAsciiLetter(afterSlash);
}

// A comment opens with "<!--" and ends at the first "-->" after it (its own
// dashes do not count: "<!-->" is no comment closed).
template <typename Char> constexpr std::basic_string_view<Char> CommentOpening()
{
    if constexpr (sizeof(Char) == 1) {
        return "<!--";
    } else {
        return u"<!--";
    }
}

template <typename Char> constexpr std::basic_string_view<Char> CommentClosing()
{
    if constexpr (sizeof(Char) == 1) {
        return "-->";
    } else {
        return u"-->";
    }
}

// The search for a tag's '>': a quote opens a value only right after '='
// (blanks between allowed), and a '>' inside a quoted value does not end
// the tag.
struct TagQuoting
{
    enum class Step : std::uint8_t
    {
        // An ordinary character of the tag.
        Inside,
        OpensQuote,
        // Inside a quoted value, its closing quote included.
        InQuote,
        // The '>' that ends the tag.
        Ends,
    };

    // The quote of the value being read, 0 outside one.
    char16_t quote = 0;
    bool afterEquals = false;

    template <typename Char> constexpr Step step(Char c)
    {
        if (quote != 0) {
            if (char16_t(c) == quote) {
                quote = 0;
                afterEquals = false;
            }
            return Step::InQuote;
        }
        if (c == Char('>')) {
            return Step::Ends;
        }
        if (afterEquals && (c == Char('"') || c == Char('\''))) {
            quote = char16_t(c);
            return Step::OpensQuote;
        }
        if (c == Char('=')) {
            afterEquals = true;
        } else if (!IsBlank(c)) {
            afterEquals = false;
        }
        return Step::Inside;
    }

    friend constexpr bool operator==(const TagQuoting &, const TagQuoting &) = default;
};

} // namespace reader::rules
