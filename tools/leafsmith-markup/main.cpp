// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Application.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    try {
        // The arguments stay bytes: in --raw mode they are windows-1251 and
        // no decoder may see them.
        std::vector<std::string_view> arguments;
        for (int i = 1; i < argc; ++i)
            arguments.emplace_back(argv[i]);
        return cli::RunCommandLine(arguments);
    } catch (...) {
        // Only gathering the arguments can get here, when memory ran out.
        std::fputs("leafsmith-markup: out of memory\n", stderr);
        return cli::kExitFailure;
    }
}
