// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Controls.h"

#include <cstdint>

namespace markup {

struct Insertion
{
    Text text;
    std::int32_t caret;
};

// The text with `inserted` put at `selStart`, and the caret left in front of
// it. An offset below 0 counts as 0, one beyond the end as the end.
Insertion InsertText(TextView text, std::int32_t selStart, TextView inserted);

// Clamps a selection start into 0..length.
std::int32_t ClampOffset(std::int32_t offset, std::int32_t length);

// Inserts at the memo's caret as one edit and leaves the caret in front of
// the inserted text, nothing selected, scrolled into view. A selection is not
// replaced: it stays, unselected, behind the inserted text.
void InsertTextToMemo(Memo &memo, TextView inserted);

} // namespace markup
