// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <vector>

namespace testsupport {

// The exit code by which ctest knows a skipped test (SKIP_RETURN_CODE).
inline constexpr int kSkippedExitCode = 77;

// Runs Qt Test classes in turn as one test program. Returns 1 on any failure
// and when no class was given to run (a filter that selects none is a
// mistake, not a pass), kSkippedExitCode when every test function that ran
// was skipped, and 0 otherwise.
//
// A class that skipped some of its functions but passed others appends a line
// "<class> <skipped>" to the file named by LEAFSMITH_SKIPPED_LOG, so that
// the suite's summary counts those functions as skipped, not as passed.
int RunQtTests(const std::vector<QObject *> &tests, int argc, char *argv[]);

} // namespace testsupport
