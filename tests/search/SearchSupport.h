// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "SearchPattern.h"
#include "TextScan.h"

#include "Cp1251Table.h"
#include "TextBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace search_test {

// The windows-1251 bytes of a text written in the test as UTF-16.
inline std::string Bytes(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text) {
        const auto byte = markup::Cp1251().byteFor(c);
        // EXPECT lets the loop go on, and '?' takes the character's place below, so later offsets
        // keep one byte per character.
        EXPECT_TRUE(byte.has_value()) << "no windows-1251 byte for U+" << std::hex << int(c);
        bytes += char(byte.value_or('?'));
    }
    return bytes;
}

inline std::unique_ptr<text::TextBuffer> Buffer(std::string_view bytes)
{
    // The caller owns the buffer. The tests hand it to jobs and scans by reference, so it should
    // be declared before them and outlive them.
    auto buffer = std::make_unique<text::TextBuffer>();
    buffer->append(bytes);
    return buffer;
}

inline search::SearchPattern Compiled(std::u16string_view pattern,
                                      const search::SearchOptions &options)
{
    auto compiled = search::SearchPattern::Compile(pattern, options);
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // here; std::get below then throws, because the variant holds the problem and not a pattern.
    if (auto *problem = std::get_if<search::PatternProblem>(&compiled))
        ADD_FAILURE() << "the pattern does not compile: " << problem->detail;
    return std::get<search::SearchPattern>(std::move(compiled));
}

inline search::SearchOptions Options(bool matchCase, bool wholeWords, bool regularExpression)
{
    return {
        .matchCase = matchCase, .wholeWords = wholeWords, .regularExpression = regularExpression};
}

} // namespace search_test
