// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextBytes.h"

#include <new>

#include <sys/mman.h>

namespace text::large_blocks {

void *Allocate(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    void *block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // Only advice: a kernel without transparent huge pages, or with them
    // off, refuses it and the block stays in ordinary pages.
    madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void Deallocate(void *block, std::size_t bytes) noexcept
{
    if (bytes < kHugePage)
        ::operator delete(block);
    else
        munmap(block, bytes);
}

} // namespace text::large_blocks
