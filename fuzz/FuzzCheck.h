// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>
#include <cstdlib>

// A failed property ends the run with an abort, which libFuzzer records as a
// crash together with the input that caused it. Unlike assert() it stays on
// in optimised builds.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#define FUZZ_FAIL(message)                                                                         \
    do {                                                                                           \
        std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, message);                          \
        std::abort();                                                                              \
    } while (false)
