// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

namespace windows {

// How many bytes a slice of Generate may copy. After each slice the output
// takes in what the slice appended, which costs far more than the copying
// and grows with the bytes, not with the time the copying took; so a slice
// is sized in bytes, from what the bytes of the last one cost altogether,
// and the window answers within a few tens of milliseconds whatever the size
// of the book.
class SlicePacer
{
public:
    static constexpr std::int64_t kTargetNanoseconds = 20'000'000;

    std::size_t sliceBytes() const { return m_sliceBytes; }
    // The last slice appended `bytes` to the output, and copying them and
    // taking them in cost `nanoseconds`; that sets the next slice.
    void measured(std::size_t bytes, std::int64_t nanoseconds);
    // Starts over with a short slice: until a slice has been measured,
    // nothing says what a byte costs the output.
    void restart();

private:
    static constexpr std::size_t kFirstSliceBytes = 64 * 1024;
    static constexpr std::size_t kFewestSliceBytes = 1024;

    std::size_t m_sliceBytes = kFirstSliceBytes;
};

} // namespace windows
