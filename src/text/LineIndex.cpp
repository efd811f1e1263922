// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "LineIndex.h"

#include <algorithm>
#include <cstring>

namespace text {

namespace {

// Calls found(start) for every line start that the bytes of an edit make,
// in order: the starts behind each LF of the inserted bytes that follows a CR,
// and behind the byte after the edit when it is an LF that now follows a CR.
template <typename Found> void ForEachNewStart(const EditSite &site, Found found)
{
    const char *bytes = site.inserted.data();
    const std::size_t length = site.inserted.size();
    const auto crBefore = [&](std::size_t i) {
        return i > 0 ? bytes[i - 1] == '\r' : site.before == '\r';
    };
    if (length > 0) {
        const char *end = bytes + length;
        for (auto *lf = static_cast<const char *>(std::memchr(bytes, '\n', length)); lf != nullptr;
             lf = lf + 1 < end ? static_cast<const char *>(std::memchr(
                                     lf + 1, '\n', static_cast<std::size_t>(end - lf - 1)))
                               : nullptr) {
            const auto i = static_cast<std::size_t>(lf - bytes);
            if (crBefore(i)) {
                found(site.offset + i + 1);
            }
        }
    }
    if (site.after == '\n' && crBefore(length)) {
        found(site.offset + length + 1);
    }
}

} // namespace

LineIndex LineIndex::of(std::string_view text)
{
    std::size_t count = 0;
    const EditSite whole{0, 0, text, EditSite::kNoByte, EditSite::kNoByte};
    ForEachNewStart(whole, [&](std::size_t) { ++count; });
    LineIndex index;
    index.m_slots.resize(count);
    ForEachNewStart(whole, [&](std::size_t start) {
        index.m_slots[index.m_gapBegin++] = static_cast<Slot>(start);
    });
    index.m_gapEnd = index.m_gapBegin;
    return index;
}

std::size_t LineIndex::startBehindBreak(std::size_t i, std::size_t textSize) const
{
    if (i < m_gapBegin) {
        return m_slots[i];
    }
    return textSize - m_slots[i + (m_gapEnd - m_gapBegin)];
}

std::size_t LineIndex::startsUpTo(std::size_t offset, std::size_t textSize) const
{
    const auto front = m_slots.begin();
    const auto inFront = static_cast<std::size_t>(
        std::upper_bound(front, front + static_cast<std::ptrdiff_t>(m_gapBegin), offset) - front);
    if (inFront < m_gapBegin) {
        return inFront;
    }
    // Behind the gap the distances from the end fall as the starts rise.
    const std::size_t distance = textSize - offset;
    const auto back = front + static_cast<std::ptrdiff_t>(m_gapEnd);
    const auto behind =
        std::partition_point(back, m_slots.end(), [&](Slot stored) { return stored >= distance; });
    return m_gapBegin + static_cast<std::size_t>(behind - back);
}

void LineIndex::moveGapTo(std::size_t entry, std::size_t textSize) noexcept
{
    while (m_gapBegin > entry) {
        --m_gapBegin;
        --m_gapEnd;
        m_slots[m_gapEnd] = static_cast<Slot>(textSize - m_slots[m_gapBegin]);
    }
    while (m_gapBegin < entry) {
        m_slots[m_gapBegin] = static_cast<Slot>(textSize - m_slots[m_gapEnd]);
        ++m_gapBegin;
        ++m_gapEnd;
    }
}

void LineIndex::makeRoom(std::size_t entries)
{
    const std::size_t gap = m_gapEnd - m_gapBegin;
    if (entries <= gap) {
        return;
    }
    const std::size_t count = breakCount();
    const std::size_t capacity = std::max(count + entries, 2 * m_slots.size() + 16);
    decltype(m_slots) grown(capacity);
    const std::size_t behind = m_slots.size() - m_gapEnd;
    std::copy_n(m_slots.begin(), m_gapBegin, grown.begin());
    std::copy_n(m_slots.begin() + static_cast<std::ptrdiff_t>(m_gapEnd), behind,
                grown.end() - static_cast<std::ptrdiff_t>(behind));
    m_slots.swap(grown);
    m_gapEnd = m_slots.size() - behind;
}

LineIndex::Plan LineIndex::prepare(const EditSite &site, std::size_t textSize)
{
    // The starts an edit can undo: behind a pair that overlaps the removed
    // bytes or straddles either end of them.
    moveGapTo(startsUpTo(site.offset, textSize), textSize);
    Plan plan;
    const std::size_t lastDropped = site.offset + site.removed + 1;
    while (m_gapEnd + plan.dropped < m_slots.size() &&
           textSize - m_slots[m_gapEnd + plan.dropped] <= lastDropped) {
        ++plan.dropped;
    }
    ForEachNewStart(site, [&](std::size_t) { ++plan.added; });
    if (plan.added > plan.dropped) {
        makeRoom(plan.added - plan.dropped);
    }
    return plan;
}

void LineIndex::commit(const EditSite &site, const Plan &plan) noexcept
{
    m_gapEnd += plan.dropped;
    ForEachNewStart(site,
                    [&](std::size_t start) { m_slots[m_gapBegin++] = static_cast<Slot>(start); });
}

} // namespace text
