// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>

namespace windows {

// How many source bytes a slice of Generate may copy. A slice is sized in
// bytes, from what the bytes of the last one cost altogether, rather than by
// a clock read as it copies: asking the time costs more than copying a byte.
// The rest of a pass of the event loop (painting, the preview reading the
// book) shortens the slice, so that a whole pass stays near the target and
// the window answers within a few tens of milliseconds whatever the size of
// the book.
class SlicePacer
{
public:
    static constexpr std::int64_t kPassNanoseconds = 24'000'000;

    // However dear its bytes, a slice copies at least this many.
    static constexpr std::size_t kFewestSliceBytes = 1024;

    std::size_t sliceBytes() const { return m_sliceBytes; }
    // The last slice took `bytes` of the source, which cost `nanoseconds`;
    // the rest of the pass before it took `elsewhere`. That sets the next
    // slice.
    void measured(std::size_t bytes, std::int64_t nanoseconds, std::int64_t elsewhere = 0);
    // Starts over with a short slice: until a slice has been measured,
    // nothing says what a byte costs the output.
    void restart();

private:
    static constexpr std::size_t kFirstSliceBytes = 64 * 1024;
    // However busy the rest of the pass, a slice gets this much of it.
    static constexpr std::int64_t kShortestSliceNanoseconds = kPassNanoseconds / 4;

    std::size_t m_sliceBytes = kFirstSliceBytes;
};

} // namespace windows
