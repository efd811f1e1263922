// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

// Counts down the allocations still allowed before one is made to fail; -1 means that none will
// be. The replaced operators new share this count, and memory comes from malloc, so each operator
// delete must hand it to free.
long gLeft = -1;
bool gFailed = false;

void *Allocate(std::size_t size)
{
    // Tested before counting down: FailAfter(2) lets two allocations pass and the third throws.
    // Resetting to -1 makes it fail once, so code handling the exception can allocate again.
    if (gLeft == 0) {
        gLeft = -1;
        gFailed = true;
        throw std::bad_alloc();
    }
    if (gLeft > 0) {
        --gLeft;
    }
    // malloc may return null for zero bytes, but operator new must not.
    if (void *block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

} // namespace

namespace failing_allocation {

void FailAfter(long allocations)
{
    gFailed = false;
    gLeft = allocations;
}

void Disarm()
{
    gLeft = -1;
}

bool Failed()
{
    return gFailed;
}

} // namespace failing_allocation

void *operator new(std::size_t size)
{
    return Allocate(size);
}

void *operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete[](void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}
