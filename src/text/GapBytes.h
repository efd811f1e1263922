// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBytes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The bytes of a text in one string with a gap at the last edit:
// [before the gap][gap][behind the gap]. Edits at the gap cost only the bytes
// they insert; moving the gap moves the bytes between its old and new place.
// A gap that reaches the end is dropped into the string's spare capacity, so
// at the end (typing there, a book growing) the text is simply the string
// and appends are string appends, with no gap to fill first. Being one
// string, the whole text can be handed over and taken back without a
// copy.
class GapBytes
{
public:
    // The bytes, with the room behind them that a gap opens with: a text
    // given whole in such a string takes its first edits without a move.
    static Bytes WithRoomToEdit(std::string_view bytes);

    std::size_t size() const { return m_buffer.size() - m_gapLength; }
    char at(std::size_t offset) const
    {
        return m_buffer[offset < m_gapStart ? offset : offset + m_gapLength];
    }
    // Of a range inside the text.
    std::array<std::string_view, 2> pieces(std::size_t offset, std::size_t length) const;
    // Closes the gap, moving the bytes behind it once.
    std::string_view contiguous() const;
    // Whether the pointer points into the storage, which an edit moves.
    bool holds(const char *byte) const;

    void reserve(std::size_t bytes);
    // Of a range inside the text. Throws only when out of memory, and then
    // before the text changes.
    void replace(std::size_t offset, std::size_t removed, std::string_view inserted);
    // The text becomes these bytes and they become the text.
    void swap(Bytes &bytes) noexcept;

private:
    void moveGapTo(std::size_t offset) const noexcept;
    void growGap(std::size_t bytes);
    std::size_t grownCapacity(std::size_t needed) const;
    void replaceThroughEnd(std::size_t offset, std::string_view inserted);
    void replaceInside(std::size_t offset, std::size_t removed, std::string_view inserted);

    // Moving the gap (view() is const) changes where the bytes lie, not what
    // they are.
    mutable Bytes m_buffer;
    mutable std::size_t m_gapStart = 0;
    mutable std::size_t m_gapLength = 0;
};

} // namespace text
