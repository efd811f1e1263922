// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::huge_page_heap {

// The C library's allocator setting that has the kernel back the heap with
// transparent huge pages.
inline constexpr std::string_view kSetting = "glibc.malloc.hugetlb=1";

// What GLIBC_TUNABLES becomes with the setting added to `current` (null when
// unset); nothing when the allocator's huge page setting is there already,
// whichever value the user gave it.
std::optional<std::string> TunablesWithHugePages(const char *current);

// Whether the kernel gives transparent huge pages only where asked, as read
// from `enabledFile` (the kernel's "always [madvise] never" line).
bool KernelGivesHugePagesOnRequest(const char *enabledFile);

// Starts the program again, with the same arguments, once the allocator's
// setting is in its environment, when the kernel gives huge pages only on
// request and the setting is not there yet. Returns when nothing is to be
// done or the program cannot be started again; it then goes on as it is.
// To be called first thing in main(), before any thread starts.
void RestartWithHugePages(char *argv[]);

} // namespace platform::huge_page_heap
