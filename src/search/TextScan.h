// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "SearchPattern.h"

#include "TextBuffer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// A match in the buffer's bytes.
struct Match
{
    std::size_t offset = 0;
    std::size_t length = 0;

    std::size_t end() const { return offset + length; }
    friend bool operator==(const Match &, const Match &) = default;
};

// The matches of a pattern in a buffer, one after another, from an offset
// on, found a window of text at a time so that a long search can be spread
// over many short calls. The buffer is read where it lies (decoded from
// windows-1251 a window at a time, never copied whole) and must not change
// while the scan is in use.
//
// A match that runs over the end of a window is not lost: PCRE2 reports it as
// partial, and the scan goes on from its start with more text. A window also
// takes in the characters before it that the pattern may look back at.
class TextScan
{
public:
    // 256 Ki characters: half a MiB of UTF-16, which stays in the cache.
    static constexpr std::size_t kWindow = std::size_t(256) << 10;

    // Matches that start at `from` or later, but not after `last`; a match
    // may end after `last`.
    TextScan(const SearchPattern &pattern, const text::TextBuffer &buffer, std::size_t from,
             std::size_t last, std::size_t window = kWindow);
    TextScan(TextScan &&) noexcept;
    TextScan &operator=(TextScan &&) noexcept;
    ~TextScan();

    // Looks at about `budget` bytes more at most (a window at least): the
    // next match, or nothing when the budget ran out or the scan is over.
    // After an empty match the next one is looked for a character later.
    std::optional<Match> next(std::size_t budget);
    bool finished() const;
    // What stopped the scan other than its end: the pattern was too costly
    // to match (PCRE2's limits), with the library's message.
    const std::optional<std::string> &failure() const { return m_failure; }
    // The byte the scan goes on from.
    std::size_t position() const { return m_position; }

    // The replacement for the match next() gave last, with its groups put in
    // ($1, ${name}, $$ for a dollar sign), or the library's message when the
    // template is faulty.
    struct Expansion
    {
        std::u16string text;
        std::optional<std::string> problem;
    };
    Expansion expand(std::u16string_view replacement) const;

private:
    struct Matcher;

    void decode(std::size_t start, std::size_t end);

    const SearchPattern *m_pattern;
    const text::TextBuffer *m_buffer;
    std::size_t m_position;
    std::size_t m_last;
    std::size_t m_window;
    // The window, doubled for each time a partial match filled it.
    std::size_t m_grownWindow;
    bool m_finished = false;
    std::optional<std::string> m_failure;

    // The decoded window: the text of [m_decodedStart, m_decodedStart +
    // m_decoded.size()).
    std::vector<char16_t> m_decoded;
    std::size_t m_decodedStart = 0;
    bool m_windowValid = false;
    std::unique_ptr<Matcher> m_matcher;
};

// The bytes of a replacement: every character windows-1251 cannot hold
// becomes '?' (the find dialog refuses such text before it gets here).
std::string EncodeReplacement(std::u16string_view text);

} // namespace search
