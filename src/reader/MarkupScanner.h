// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MarkupRules.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Where the book markup's tags, comments and values lie in windows-1251
// bytes, for an editor that colours them. The markup's characters are ASCII,
// so the bytes are read with the rules the preview's Reader applies to
// UTF-16: a tag ends where the Reader ends it, and what the Reader leaves out
// as unfinished at the end of the text is unclosed here.
//
// The scanner keeps nothing but a few bytes of state between calls, so a
// text can be scanned from any place whose state is known (a checkpoint)
// and a piece at a time.
namespace reader {

// What a byte of the markup is to a reader's eye.
enum class MarkupClass : std::uint8_t
{
    // The book's own text (blanks inside a tag count to the tag).
    Text,
    // '<', '</', '/', '=', '>' and the tag's name.
    Tag,
    AttributeName,
    // An attribute's value, its quotes included.
    Value,
    // A comment, or a declaration ("<!DOCTYPE ...>", "<?...>"): the reader
    // shows none of it.
    Comment,
};

struct MarkupState
{
    enum class Mode : std::uint8_t
    {
        Text,
        // Undecided until the next bytes come: "<", "</", "<!" and "<!-".
        Lt,
        LtSlash,
        LtBang,
        LtBangDash,
        // Looking for "-->".
        Comment,
        // Looking for the '>' of a tag or a declaration.
        Tag,
    };
    // Where a tag's bytes stand, for their colour only: the end of a tag
    // depends on `quoting` alone, as in the Reader.
    enum class Part : std::uint8_t
    {
        Name,
        BetweenAttributes,
        AttributeName,
        AfterAttributeName,
        AfterEquals,
        Value,
    };

    Mode mode = Mode::Text;
    Part part = Part::Name;
    // "<!..." or "<?...": all of it reads as a comment.
    bool declaration = false;
    rules::TagQuoting quoting;
    // Comment: how many of the last bytes (up to 2) are '-' after "<!--".
    std::uint8_t dashes = 0;

    // Inside markup, or in front of bytes that may open it.
    bool inMarkup() const { return mode != Mode::Text; }
    // How many bytes before the place are still undecided ("<!-": 3).
    std::size_t undecided() const;

    friend bool operator==(const MarkupState &, const MarkupState &) = default;
};

// A run of bytes of one class, at offsets of the whole text.
struct MarkupRun
{
    std::size_t offset = 0;
    std::size_t length = 0;
    MarkupClass kind = MarkupClass::Text;

    friend bool operator==(const MarkupRun &, const MarkupRun &) = default;
};

// The state after `bytes`, read from `state`. Skips text and comments a
// search at a time, without classifying anything.
MarkupState ScanMarkup(MarkupState state, std::string_view bytes);

// Where the markup open in `state` ends in `bytes` (one past its last byte),
// or npos when it does not end there, `state` then being the state after
// them. Text ends at once (0).
std::size_t EndOfOpenMarkup(MarkupState &state, std::string_view bytes);

// Classifies `bytes`, which begin at `offset` of the whole text, reading on
// from `state`, and appends their runs of markup (not of text) to `runs`.
// Bytes left undecided by `state` lie before `offset` and get their runs
// once they are decided. Returns the state after the bytes; `markupStart`,
// if given, is set to where the last markup opened in the bytes begins (its
// '<').
MarkupState ClassifyMarkup(MarkupState state, std::string_view bytes, std::size_t offset,
                           std::vector<MarkupRun> &runs, std::size_t *markupStart = nullptr);

// The end of the text, at `offset`: bytes still undecided are decided as
// the Reader decides them there ("<" and "</" are text, "<!" unclosed markup).
// Appends their runs, if any.
void FinishMarkup(const MarkupState &state, std::size_t offset, std::vector<MarkupRun> &runs);

} // namespace reader
