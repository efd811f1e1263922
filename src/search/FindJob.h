// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "SearchPattern.h"
#include "TextScan.h"

#include "TextBuffer.h"

#include <cstddef>
#include <optional>
#include <string>

namespace search {

enum class Direction
{
    Forward,
    Backward,
};

// Find next or find previous from the selection, going round the end of the
// text to its other side, in steps short enough for the window to stay
// responsive. The buffer must not change while the job is in use.
//
// Forward finds the first match from the selection's end on; a match that
// is the selection itself when it is empty (an empty match the last find
// selected) is passed over. Backward finds the last match that starts before
// the selection's start.
class FindJob
{
public:
    enum class State
    {
        Searching,
        Found,
        NotFound,
        Failed,
    };

    FindJob(const SearchPattern &pattern, const text::TextBuffer &buffer,
            std::size_t selectionStart, std::size_t selectionEnd, Direction direction,
            std::size_t window = TextScan::kWindow);

    // Looks at about `budget` bytes more.
    State step(std::size_t budget);
    State state() const { return m_state; }
    const Match &match() const { return m_match; }
    // Whether the search went round the end of the text to find it.
    bool wrapped() const { return m_wrapped; }
    const std::string &failure() const { return m_failure; }

    // How much text a backward search looks at with one forward scan.
    static constexpr std::size_t kBackwardBlock = std::size_t(1) << 20;

private:
    State stepForward(std::size_t budget);
    State stepBackward(std::size_t budget);
    // Takes the scan's failure, if any, as the job's.
    bool failed();

    const SearchPattern &m_pattern;
    const text::TextBuffer &m_buffer;
    std::size_t m_selectionStart;
    std::size_t m_selectionEnd;
    Direction m_direction;
    State m_state = State::Searching;
    Match m_match;
    bool m_wrapped = false;
    std::string m_failure;

    std::optional<TextScan> m_scan;
    // Backward: the block being scanned ends (exclusively) here, and the
    // last match found in it so far.
    std::size_t m_window;
    std::size_t m_blockEnd = 0;
    std::optional<Match> m_lastInBlock;
};

} // namespace search
