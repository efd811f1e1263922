// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace windows {

// How long a slice of Generate may copy bytes. After each slice the output
// takes in what the slice appended, which costs several times the copying; a
// slice is sized so that both together stay near the target, and the window
// answers within a few tens of milliseconds, whatever the size of the book.
class SlicePacer
{
public:
    static constexpr std::int64_t kTargetNanoseconds = 20'000'000;

    std::int64_t sliceNanoseconds() const { return m_sliceNanoseconds; }
    // The slice copied for `worked` and the output took in its bytes for
    // `takenIn`; that sets the next slice.
    void measured(std::int64_t worked, std::int64_t takenIn);
    // Starts over with short slices: until a slice has been measured, nothing
    // says what a slice costs the output.
    void restart();

private:
    std::int64_t m_sliceNanoseconds = kShortestSlice;

    static constexpr std::int64_t kShortestSlice = 1'000'000;
    static constexpr std::int64_t kLongestSlice = kTargetNanoseconds / 2;
};

} // namespace windows
