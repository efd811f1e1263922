// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Utf8.h"

namespace encodings {

namespace {

unsigned char ByteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the sequence that starts at `at`, or 0 when it is not
// well-formed. The ranges of the second byte are those of the Unicode
// Standard's table of well-formed UTF-8 byte sequences.
std::size_t SequenceLength(std::string_view bytes, std::size_t at)
{
    const unsigned char lead = ByteAt(bytes, at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below
        if (lead == 0xED)
            high = 0x9F; // surrogates above
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below
        if (lead == 0xF4)
            high = 0x8F; // past U+10FFFF above
    } else {
        return 0;
    }
    if (bytes.size() - at < length || !InRange(ByteAt(bytes, at + 1), low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(ByteAt(bytes, at + i), 0x80, 0xBF))
            return 0;
    }
    return length;
}

} // namespace

bool IsWellFormedUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace encodings
