// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

namespace markup {

inline constexpr TextView kLineBreakTag = "<BR>";
inline constexpr TextView kCentredBlockTag = R"(<DIV ALIGN="CENTER">)";
inline constexpr TextView kLeftBlockTag = R"(<DIV ALIGN="LEFT">)";

// Values go in exactly as given: nothing trimmed, validated or escaped.
Text BuildFontTag(TextView face, TextView size, TextView colour);
Text BuildImageTag(TextView file, TextView width, TextView height);

} // namespace markup
