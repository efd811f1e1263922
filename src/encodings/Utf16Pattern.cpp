// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Utf16Pattern.h"

namespace encodings {

namespace {

// Below this share of control bytes in one half of the pairs, the bytes are
// not UTF-16 of a European text: single-byte text has a line break at most
// every few dozen bytes, random data about one byte in eight.
constexpr double kLeastControlShare = 0.5;

bool IsControlByte(unsigned char byte)
{
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

} // namespace

std::vector<Encoding> Utf16ByteOrders(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() % 2 != 0)
        return {};
    std::size_t controlsAtEven = 0;
    std::size_t controlsAtOdd = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        controlsAtEven += IsControlByte(static_cast<unsigned char>(bytes[i])) ? 1 : 0;
        controlsAtOdd += IsControlByte(static_cast<unsigned char>(bytes[i + 1])) ? 1 : 0;
    }
    const double pairs = static_cast<double>(bytes.size() / 2);
    std::vector<Encoding> orders;
    // Little-endian puts the upper byte second.
    if (static_cast<double>(controlsAtOdd) >= kLeastControlShare * pairs)
        orders.push_back(Encoding::Utf16Le);
    if (static_cast<double>(controlsAtEven) >= kLeastControlShare * pairs)
        orders.push_back(Encoding::Utf16Be);
    return orders;
}

} // namespace encodings
