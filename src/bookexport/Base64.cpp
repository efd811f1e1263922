// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Base64.h"

#include <cstdint>

namespace bookexport {

// Packs each three bytes into a 24-bit group and writes it as four letters of six bits each,
// through one lambda that breaks the lines; one or two bytes left over are padded with '='.
std::string Base64Lines(std::string_view bytes)
{
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t kLineLength = 76;
    std::string out;
    // 57 bytes fill one line of 76, so 58 bytes reserve 80 + 1 + 1 and use 81.
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 + 1);
    std::size_t lineLength = 0;
    const auto put = [&](char c) {
        // Breaking before the 77th character rather than after the 76th leaves no line break at
        // the end.
        if (lineLength == kLineLength) {
            out += '\n';
            lineLength = 0;
        }
        out += c;
        ++lineLength;
    };
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the unsigned cast a byte over 0x7F could be negative and set the bits above it.
        const std::uint32_t group =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[(group >> 18) & 0x3F]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        put(kAlphabet[(group >> 6) & 0x3F]);
        put(kAlphabet[group & 0x3F]);
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (left == 2) {
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        put(kAlphabet[(group >> 18) & 0x3F]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        put(left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        put('=');
    }
    return out;
}

} // namespace bookexport
