// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <utility>

namespace text {

// A book is tens of MiB, and a fresh block that size is paid for again at
// the first touch of each of its 4 KiB pages: over 100 ms for 32 MiB on a
// virtual machine, more than the rest of Generate. Blocks of a huge page or
// more are therefore mapped on their own and offered to the kernel's
// transparent huge pages, which then come 2 MiB at a fault; where the kernel
// gives none, they are ordinary pages. Smaller blocks come from the heap.
namespace large_blocks {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Throws std::bad_alloc when there is no memory.
void *Allocate(std::size_t bytes);
void Deallocate(void *block, std::size_t bytes) noexcept;

} // namespace large_blocks

template <class T> class LargeBlockAllocator
{
public:
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <class U> LargeBlockAllocator(const LargeBlockAllocator<U> &) noexcept {}

    T *allocate(std::size_t count)
    {
        return static_cast<T *>(large_blocks::Allocate(count * sizeof(T)));
    }
    void deallocate(T *block, std::size_t count) noexcept
    {
        large_blocks::Deallocate(block, count * sizeof(T));
    }
    // Elements made without a value are left as they come: zeroing a block
    // that is about to be filled would touch all of its pages one time more.
    template <class U> void construct(U *element) noexcept
    {
        ::new (static_cast<void *>(element)) U;
    }
    template <class U, class... Args> void construct(U *element, Args &&...args)
    {
        ::new (static_cast<void *>(element)) U(std::forward<Args>(args)...);
    }

    template <class U>
    friend bool operator==(const LargeBlockAllocator &, const LargeBlockAllocator<U> &) noexcept
    {
        return true;
    }
};

// The storage of a text: what a buffer holds and what it hands over whole.
using Bytes = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

} // namespace text
