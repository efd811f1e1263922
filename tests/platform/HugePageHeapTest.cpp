// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The heap's huge page setting: what GLIBC_TUNABLES becomes, and when the
// kernel's setting calls for it.

#include "HugePageHeap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using platform::huge_page_heap::KernelGivesHugePagesOnRequest;
using platform::huge_page_heap::TunablesWithHugePages;

struct TunablesCase
{
    const char *name;
    // The variable's present value; null stands for one that is not set, as against one set to an
    // empty string.
    const char *current;
    // Empty: left as it is.
    const char *expected;
};

TEST(HugePageHeap, AddsItsSettingUnlessTheUserGaveOne)
{
    const TunablesCase cases[] = {
        {"unset", nullptr, "glibc.malloc.hugetlb=1"},
        {"empty", "", "glibc.malloc.hugetlb=1"},
        {"other settings kept in front", "glibc.malloc.check=3:glibc.malloc.tcache_count=0",
         "glibc.malloc.check=3:glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        {"a longer name is another setting", "glibc.malloc.hugetlbx=0",
         "glibc.malloc.hugetlbx=0:glibc.malloc.hugetlb=1"},
        {"the user's value kept", "glibc.malloc.hugetlb=0", ""},
        {"the user's value kept among others", "glibc.malloc.check=3:glibc.malloc.hugetlb=2", ""},
        {"set by the start before", "glibc.malloc.hugetlb=1", ""},
    };
    for (const TunablesCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No value means that the variable needs no change. Otherwise the result is the whole new
        // string, the old settings first and a colon before the added one.
        const std::optional<std::string> tunables = TunablesWithHugePages(c.current);
        if (*c.expected == '\0') {
            // The message reads the optional only when the expectation fails, which is just when
            // it holds a value.
            EXPECT_FALSE(tunables.has_value()) << *tunables;
        } else {
            // Ends the test on an empty optional, so the next line never dereferences one.
            ASSERT_TRUE(tunables.has_value());
            EXPECT_EQ(*tunables, c.expected);
        }
    }
}

TEST(HugePageHeap, ReadsTheKernelAsGivingHugePagesOnRequestOnlyUnderMadvise)
{
    // The kernel lists all its modes and puts brackets around the one in force.
    struct KernelCase
    {
        const char *modes;
        bool onRequest;
    };
    const KernelCase cases[] = {
        {"always [madvise] never\n", true},
        {"[always] madvise never\n", false},
        {"always madvise [never]\n", false},
        {"", false},
    };
    char path[] = "/tmp/leafsmith-thp-XXXXXX";
    // mkstemp() writes the chosen name over the X's, so the path has to be a writable array.
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    for (const KernelCase &c : cases) {
        SCOPED_TRACE(c.modes);
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before it is read. Truncating drops the line of the case before.
        std::ofstream(path, std::ios::trunc) << c.modes;
        EXPECT_EQ(KernelGivesHugePagesOnRequest(path), c.onRequest);
    }
    // With the file gone, the same path serves as the missing one.
    std::remove(path);
    EXPECT_FALSE(KernelGivesHugePagesOnRequest(path)) << "a kernel without the setting";
}

} // namespace
