// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace cli {

inline constexpr std::string_view kProgramName = "leafsmith-markup";

// The synopsis alone, shown after a usage error.
std::string_view ShortUsage();

// The synopsis with every command and option explained, for --help.
std::string_view FullHelp();

} // namespace cli
