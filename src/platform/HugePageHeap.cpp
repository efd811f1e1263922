// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Why: the output memo's document keeps its whole text, and the layout its
// blocks, in arrays that Qt grows by realloc. In a book of tens of megabytes
// one such growth copies up to 64 MiB into memory the process has not
// touched yet, within one slice of Generate. Where the kernel hands out
// such memory 4 KiB at a time that one copy held the window for 110–200 ms
// after a few earlier books had fragmented the heap; with the heap on 2 MiB
// pages the same growth takes less than half as long. glibc reads its allocator
// settings only at start, from the environment, so the program sets the one
// it needs and starts itself again.

#include "HugePageHeap.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace platform::huge_page_heap {

namespace {

constexpr char kTunablesVariable[] = "GLIBC_TUNABLES";
constexpr char kKernelSetting[] = "/sys/kernel/mm/transparent_hugepage/enabled";

} // namespace

std::optional<std::string> TunablesWithHugePages(const char *current)
{
    const std::string_view name = kSetting.substr(0, kSetting.find('='));
    std::string tunables = current != nullptr ? current : "";
    // Settings are name=value pairs joined by ':'.
    std::string_view rest = tunables;
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        const std::string_view pair = rest.substr(0, end);
        if (pair.substr(0, pair.find('=')) == name)
            return std::nullopt;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (!tunables.empty())
        tunables += ':';
    tunables += kSetting;
    return tunables;
}

bool KernelGivesHugePagesOnRequest(const char *enabledFile)
{
    std::ifstream file(enabledFile);
    std::string modes;
    std::getline(file, modes);
    return modes.find("[madvise]") != std::string::npos;
}

void RestartWithHugePages(char *argv[])
{
#if defined(__GLIBC__)
    // With "always" the heap has huge pages already, with "never" it can't
    // have them: a restart would gain nothing.
    if (!KernelGivesHugePagesOnRequest(kKernelSetting))
        return;
    const char *current = std::getenv(kTunablesVariable);
    const std::optional<std::string> tunables = TunablesWithHugePages(current);
    if (!tunables)
        return;
    const std::string before = current != nullptr ? current : "";
    if (setenv(kTunablesVariable, tunables->c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Not started again: go on with the environment as it was.
    if (current != nullptr)
        setenv(kTunablesVariable, before.c_str(), 1);
    else
        unsetenv(kTunablesVariable);
#else
    (void)argv;
#endif
}

} // namespace platform::huge_page_heap
