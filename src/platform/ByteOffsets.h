// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

class QTextDocument;

// Byte offsets into a memo's text and positions in its document. Each block
// break is one document position but two bytes, CR and LF; every other byte
// is one position.
namespace platform::byte_offsets {

// A document position for a byte offset; an offset between the CR and the LF
// of a line break lands on the break, in front of it.
struct Location
{
    int position;
    bool insideBreak;
};

std::int32_t ByteLength(const QTextDocument &document);
std::int32_t OffsetOf(const QTextDocument &document, int position);
// The offset is clamped to the text.
Location Locate(const QTextDocument &document, std::int32_t offset);

} // namespace platform::byte_offsets
