// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>

namespace text {

// One edit as a text buffer reports it: at offset, `removed` bytes gave way
// to `inserted` bytes. Offsets and lengths are in bytes of the text.
struct TextChange
{
    std::size_t offset = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;

    friend bool operator==(const TextChange &, const TextChange &) = default;
};

} // namespace text
