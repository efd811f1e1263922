// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>
#include <vector>

#include "Encoding.h"

namespace encodings {

// The byte orders in which the bytes may be UTF-16 without a byte order
// mark. Latin and Cyrillic letters, digits and punctuation all lie below
// U+0500, so in such UTF-16 text the upper byte of nearly every pair is a
// control byte (0x00 to 0x04), where text in a single-byte encoding has
// almost none. Both orders are possible when both halves are mostly control
// bytes, as in capitals А to П; the reading decides then.
std::vector<Encoding> Utf16ByteOrders(std::string_view bytes);

} // namespace encodings
