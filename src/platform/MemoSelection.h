// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBuffer.h"
#include "TextChange.h"

#include <algorithm>
#include <cstddef>

namespace platform {

// A memo's caret and the other end of its selection, as byte offsets into
// its text. Neither ever stands between the CR and the LF of a line break.
struct MemoSelection
{
    std::size_t anchor = 0;
    std::size_t caret = 0;

    std::size_t start() const { return std::min(anchor, caret); }
    std::size_t end() const { return std::max(anchor, caret); }
    bool empty() const { return anchor == caret; }

    friend bool operator==(const MemoSelection &, const MemoSelection &) = default;

    // Follows an edit made elsewhere: an offset in front of the edit stays,
    // one behind it moves with the text, one inside a removed range goes to
    // its start. An offset at the edit stays in front of the new bytes, so
    // the program's insertions and appends leave the caret where it was.
    void follow(const text::TextChange &change, const text::TextBuffer &buffer);
};

// The offset itself, or the one in front of its line break when it stands
// between a CR and its LF; clamped to the text.
std::size_t OutsideLineBreak(const text::TextBuffer &buffer, std::size_t offset);

} // namespace platform
