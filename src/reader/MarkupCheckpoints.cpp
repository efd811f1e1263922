// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupCheckpoints.h"

#include <algorithm>
#include <iterator>

namespace reader {

MarkupCheckpoints::MarkupCheckpoints(std::size_t spacing)
    : m_spacing(std::max<std::size_t>(1, spacing))
    , m_holding{Checkpoint{}}
{}

void MarkupCheckpoints::edited(std::size_t offset, std::size_t removed, std::size_t inserted)
{
    // A checkpoint's state depends on the text before it, and whether it is
    // worth keeping on trial on the text after it.
    const auto byOffset = [](std::size_t at, const Checkpoint &c) {
        return at < c.offset;
    };
    const auto firstAfter = std::upper_bound(m_holding.begin(), m_holding.end(), offset, byOffset);
    std::vector<OnTrial> onTrial;
    const std::size_t removedEnd = offset + removed;
    const auto keep = [&](const Checkpoint &c, bool followsPrevious) {
        if (c.offset >= removedEnd) {
            onTrial.push_back(OnTrial{Checkpoint{c.offset - removed + inserted, c.state},
                                      followsPrevious && !onTrial.empty()});
        }
    };
    for (auto c = firstAfter; c != m_holding.end(); ++c) {
        keep(*c, true);
    }
    // Those on trial before were reckoned from before this edit's
    // checkpoints: the first of them follows none of these.
    bool first = true;
    for (const OnTrial &c : m_onTrial) {
        keep(c.checkpoint, c.followsPrevious && !first);
        first = first && c.checkpoint.offset < removedEnd;
    }
    m_holding.erase(firstAfter, m_holding.end());
    // One that lands on a holding checkpoint's place says nothing new.
    const std::size_t lastHolding = m_holding.back().offset;
    const auto landed = std::find_if(onTrial.begin(), onTrial.end(), [&](const OnTrial &c) {
        return c.checkpoint.offset > lastHolding;
    });
    onTrial.erase(onTrial.begin(), landed);
    if (!onTrial.empty()) {
        onTrial.front().followsPrevious = false;
    }
    m_onTrial = std::move(onTrial);
}

MarkupCheckpoints::Checkpoint MarkupCheckpoints::before(std::size_t offset, const Pieces &pieces)
{
    const auto lastAtOrBefore = [this](std::size_t at) {
        const auto after =
            std::upper_bound(m_holding.begin(), m_holding.end(), at,
                             [](std::size_t x, const Checkpoint &c) { return x < c.offset; });
        return std::size_t(std::prev(after) - m_holding.begin());
    };
    std::size_t i = lastAtOrBefore(offset);
    while (offset - m_holding[i].offset >= m_spacing) {
        const Checkpoint from = m_holding[i];
        std::size_t next = from.offset + m_spacing;
        const bool last = i + 1 == m_holding.size();
        // Edits between two holding checkpoints may have moved them apart;
        // past the last one the next on trial may come first.
        const bool toTrial =
            last && !m_onTrial.empty() && m_onTrial.front().checkpoint.offset <= next;
        if (toTrial) {
            next = m_onTrial.front().checkpoint.offset;
        }
        const MarkupState state = scan(from.state, from.offset, next, pieces);
        if (toTrial) {
            if (m_onTrial.front().checkpoint.state == state) {
                // The same state before the same text: those that follow
                // from it hold too.
                auto end = m_onTrial.begin() + 1;
                while (end != m_onTrial.end() && end->followsPrevious) {
                    ++end;
                }
                for (auto c = m_onTrial.begin(); c != end; ++c) {
                    m_holding.push_back(c->checkpoint);
                }
                m_onTrial.erase(m_onTrial.begin(), end);
                if (!m_onTrial.empty()) {
                    m_onTrial.front().followsPrevious = false;
                }
                i = lastAtOrBefore(offset);
                continue;
            }
            m_onTrial.erase(m_onTrial.begin());
            if (!m_onTrial.empty()) {
                m_onTrial.front().followsPrevious = false;
            }
        }
        m_holding.insert(m_holding.begin() + std::ptrdiff_t(i + 1), Checkpoint{next, state});
        ++i;
    }
    return m_holding[i];
}

MarkupState MarkupCheckpoints::scan(MarkupState state, std::size_t from, std::size_t to,
                                    const Pieces &pieces)
{
    for (const std::string_view piece : pieces(from, to - from)) {
        state = ScanMarkup(state, piece);
    }
    m_scanned += to - from;
    return state;
}

} // namespace reader
