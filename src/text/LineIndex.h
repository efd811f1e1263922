// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBytes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

// Where one edit happens, with the bytes on either side of it, which can
// pair with the inserted bytes into a CR LF or lose their partner.
struct EditSite
{
    static constexpr int kNoByte = -1;

    std::size_t offset = 0;
    std::size_t removed = 0;
    std::string_view inserted;
    // The byte just before offset and the one just behind the removed bytes,
    // or kNoByte at the ends of the text.
    int before = kNoByte;
    int after = kNoByte;
};

// The starts of a text's lines after the first (the offsets just behind each
// CR LF), in a gapped array that moves with the edits: starts in front of the
// gap are offsets from the text's start, starts behind it distances from the
// text's end, so an edit touches only the starts next to it and no start
// behind it has to shift. Entries are 32 bits, which halves the index of a
// text of short lines; texts stay below 4 GiB.
class LineIndex
{
public:
    static constexpr std::size_t kLongestText = UINT32_MAX;

    // The index of these bytes; throws when out of memory.
    static LineIndex of(std::string_view text);

    // How many CR LF pairs the text has.
    std::size_t breakCount() const { return m_slots.size() - (m_gapEnd - m_gapBegin); }
    // The start of the line behind the i-th CR LF.
    std::size_t startBehindBreak(std::size_t i, std::size_t textSize) const;
    // How many line starts (after the first) lie at or before offset.
    std::size_t startsUpTo(std::size_t offset, std::size_t textSize) const;

    // An edit in two steps, so that a text and its index change together:
    // prepare() makes room (it may throw, and then the index still describes
    // the text), commit() records the edit once the text has it and cannot
    // fail. Nothing else may touch the index in between.
    struct Plan
    {
        std::size_t dropped = 0;
        std::size_t added = 0;
    };
    Plan prepare(const EditSite &site, std::size_t textSize);
    void commit(const EditSite &site, const Plan &plan) noexcept;

private:
    using Slot = std::uint32_t;

    void moveGapTo(std::size_t entry, std::size_t textSize) noexcept;
    void makeRoom(std::size_t entries);

    // A book of tens of MiB has an index of MiB: large blocks too.
    std::vector<Slot, LargeBlockAllocator<Slot>> m_slots;
    std::size_t m_gapBegin = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace text
