// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ByteOffsets.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace platform::byte_offsets {

std::int32_t ByteLength(const QTextDocument &document)
{
    return document.characterCount() - 1 + document.blockCount() - 1;
}

std::int32_t OffsetOf(const QTextDocument &document, int position)
{
    return position + document.findBlock(position).blockNumber();
}

Location Locate(const QTextDocument &document, std::int32_t offset)
{
    offset = std::clamp(offset, 0, ByteLength(document));
    // The last block that starts at or before the offset; block n starts at
    // byte position() + n, one byte more per break in front of it.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (document.findBlockByNumber(middle).position() + middle <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document.findBlockByNumber(low);
    const int position = offset - low;
    const int blockEnd = block.position() + block.length() - 1;
    if (position > blockEnd)
        return {blockEnd, true};
    return {position, false};
}

} // namespace platform::byte_offsets
