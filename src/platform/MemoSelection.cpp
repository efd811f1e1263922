// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoSelection.h"

namespace platform {

namespace {

std::size_t Follow(std::size_t offset, const text::TextChange &change)
{
    if (offset <= change.offset)
        return offset;
    if (offset >= change.offset + change.removed)
        return offset - change.removed + change.inserted;
    return change.offset;
}

} // namespace

void MemoSelection::follow(const text::TextChange &change, const text::TextBuffer &buffer)
{
    // An edit next to a line break can join a lone CR and a lone LF into
    // one, with an offset between them.
    anchor = OutsideLineBreak(buffer, Follow(anchor, change));
    caret = OutsideLineBreak(buffer, Follow(caret, change));
}

std::size_t OutsideLineBreak(const text::TextBuffer &buffer, std::size_t offset)
{
    offset = std::min(offset, buffer.size());
    if (offset > 0 && offset < buffer.size() && buffer.at(offset) == '\n' &&
        buffer.at(offset - 1) == '\r')
        return offset - 1;
    return offset;
}

} // namespace platform
