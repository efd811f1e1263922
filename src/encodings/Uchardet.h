// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string_view>

#include "Encoding.h"

namespace encodings {

// uchardet's guess at the bytes' encoding, when it is one of ours. Only a
// hint: it takes short or all-caps Cyrillic for Thai or Mac encodings, and
// BOM-less UTF-16 for ASCII.
std::optional<Encoding> UchardetGuess(std::string_view bytes);

} // namespace encodings
