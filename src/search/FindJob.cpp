// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FindJob.h"

#include <algorithm>

namespace search {

FindJob::FindJob(const SearchPattern &pattern, const text::TextBuffer &buffer,
                 std::size_t selectionStart, std::size_t selectionEnd, Direction direction,
                 std::size_t window)
    : m_pattern(pattern)
    , m_buffer(buffer)
    , m_selectionStart(std::min(selectionStart, buffer.size()))
    , m_selectionEnd(std::min(std::max(selectionStart, selectionEnd), buffer.size()))
    , m_direction(direction)
    , m_window(window)
{
    if (direction == Direction::Forward) {
        m_scan.emplace(pattern, buffer, m_selectionEnd, buffer.size(), m_window);
    } else {
        m_blockEnd = m_selectionStart;
    }
}

FindJob::State FindJob::step(std::size_t budget)
{
    if (m_state != State::Searching)
        return m_state;
    m_state = m_direction == Direction::Forward ? stepForward(budget) : stepBackward(budget);
    return m_state;
}

bool FindJob::failed()
{
    if (!m_scan || !m_scan->failure())
        return false;
    m_failure = *m_scan->failure();
    return true;
}

FindJob::State FindJob::stepForward(std::size_t budget)
{
    while (budget > 0) {
        const std::size_t before = m_scan->position();
        const std::optional<Match> found = m_scan->next(budget);
        budget -= std::min(budget, std::max<std::size_t>(m_scan->position() - before, 1));
        if (found) {
            const bool selectedAlready = found->length == 0 && m_selectionStart == m_selectionEnd &&
                                         found->offset == m_selectionStart;
            if (!selectedAlready) {
                m_match = *found;
                return State::Found;
            }
            continue;
        }
        if (failed())
            return State::Failed;
        if (!m_scan->finished())
            return State::Searching;
        if (m_wrapped || m_selectionEnd == 0)
            return State::NotFound;
        // Round the end: from the text's start up to where the search began.
        m_wrapped = true;
        m_scan.emplace(m_pattern, m_buffer, 0, m_selectionEnd, m_window);
    }
    return State::Searching;
}

// PCRE2 matches forwards only, so the text before the selection is searched
// a block at a time, going back, and the last match of the nearest block
// with any is the one.
FindJob::State FindJob::stepBackward(std::size_t budget)
{
    // The lowest start a match may have: round the end, the search stops at
    // the selection it began from.
    const auto lowest = [this] {
        return m_wrapped ? m_selectionStart : std::size_t(0);
    };
    while (budget > 0) {
        if (!m_scan) {
            if (m_blockEnd <= lowest()) {
                if (m_wrapped)
                    return State::NotFound;
                m_wrapped = true;
                // Matches may start at the very end of the text (an empty
                // one), hence one past it.
                m_blockEnd = m_buffer.size() + 1;
            }
            const std::size_t blockStart =
                m_blockEnd - std::min(m_blockEnd - lowest(), kBackwardBlock);
            m_scan.emplace(m_pattern, m_buffer, blockStart, m_blockEnd - 1, m_window);
            m_lastInBlock.reset();
        }
        const std::size_t before = m_scan->position();
        const std::optional<Match> found = m_scan->next(budget);
        budget -= std::min(budget, std::max<std::size_t>(m_scan->position() - before, 1));
        if (found) {
            m_lastInBlock = found;
            continue;
        }
        if (failed())
            return State::Failed;
        if (!m_scan->finished())
            return State::Searching;
        if (m_lastInBlock) {
            m_match = *m_lastInBlock;
            return State::Found;
        }
        m_blockEnd -= std::min(m_blockEnd - lowest(), kBackwardBlock);
        m_scan.reset();
    }
    return State::Searching;
}

} // namespace search
