// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <span>
#include <string_view>

namespace cli {

enum ExitStatus : int
{
    kExitSuccess = 0,
    kExitFailure = 1,
    kExitUsage = 2,
};

// Runs the command line (the arguments after the program name) against the
// process's standard streams and returns the exit status.
int RunCommandLine(std::span<const std::string_view> arguments);

} // namespace cli
