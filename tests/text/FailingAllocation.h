// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

// The program's operator new, replaced in the executable that links
// FailingAllocation.cpp: while armed, it throws std::bad_alloc at the n-th
// allocation from now, as a heap that runs out would.
namespace failing_allocation {

// Arms the failure for the allocation after `allocations` more.
void FailAfter(long allocations);
void Disarm();
// Whether the armed failure has happened.
bool Failed();

} // namespace failing_allocation
