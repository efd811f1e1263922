// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace encodings {

// The bytes in the encoding iconv calls `from`, as UTF-8; nothing when a
// byte or sequence has no meaning in that encoding or the text stops inside
// a character. Throws std::runtime_error when the C library cannot convert
// from that encoding at all (its converters are not installed).
std::optional<std::string> IconvToUtf8(std::string_view bytes, const char *from);

} // namespace encodings
