// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ReplaceAllJob.h"

#include <algorithm>

namespace search {

ReplaceAllJob::ReplaceAllJob(const SearchPattern &pattern, const text::TextBuffer &buffer,
                             std::u16string replacement, std::size_t window)
    : m_pattern(pattern)
    , m_buffer(buffer)
    , m_replacement(std::move(replacement))
    , m_literalBytes(EncodeReplacement(m_replacement))
    , m_scan(pattern, buffer, 0, buffer.size(), window)
{
    // Room for the text to grow by half: a string that outgrows its block
    // is moved whole, a 32 MiB copy in the middle of a slice. Room not
    // written to costs no memory, only addresses.
    m_text.reserve(buffer.size() + buffer.size() / 2 + 4096);
}

void ReplaceAllJob::copyUpTo(std::size_t offset)
{
    for (const std::string_view piece : m_buffer.pieces(m_copied, offset - m_copied))
        m_text.append(piece);
    m_copied = offset;
}

ReplaceAllJob::State ReplaceAllJob::step(std::size_t budget)
{
    if (m_state != State::Working)
        return m_state;
    const std::size_t stop = m_scan.position() + budget;
    for (;;) {
        if (!m_scan.finished() && m_scan.position() >= stop)
            return m_state;
        const std::optional<Match> match =
            m_scan.next(stop - std::min(stop - 1, m_scan.position()));
        if (!match) {
            if (m_scan.failure()) {
                m_failure = *m_scan.failure();
                return m_state = State::Failed;
            }
            if (!m_scan.finished())
                return m_state;
            copyUpTo(m_buffer.size());
            return m_state = State::Done;
        }
        // A match reported to start before the last one's end (\K) has
        // nothing of the old text left to replace.
        if (match->offset < m_copied)
            continue;
        copyUpTo(match->offset);
        if (m_pattern.expandsReplacement()) {
            const TextScan::Expansion expansion = m_scan.expand(m_replacement);
            if (expansion.problem) {
                m_failure = *expansion.problem;
                return m_state = State::Failed;
            }
            m_text += EncodeReplacement(expansion.text);
        } else {
            m_text += m_literalBytes;
        }
        m_copied = match->end();
        ++m_count;
    }
}

} // namespace search
