// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// The lines of a text counted the slow, obvious way: a line starts at 0 and
// behind every CR LF.
inline std::vector<std::size_t> LineStartsOf(const std::string &text)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\r' && text[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    return starts;
}

// The buffer holds exactly this text, and its line index agrees with a
// recount at every line and every offset.
inline void ExpectHolds(const text::TextBuffer &buffer, const std::string &expected)
{
    ASSERT_EQ(buffer.size(), expected.size());
    ASSERT_EQ(buffer.copy(0, buffer.size()), expected);
    const std::vector<std::size_t> starts = LineStartsOf(expected);
    ASSERT_EQ(buffer.lineCount(), starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        EXPECT_EQ(buffer.lineStart(line), starts[line]) << "line " << line;
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : expected.size();
        EXPECT_EQ(buffer.lineLength(line), end - starts[line]) << "line " << line;
    }
    std::size_t line = 0;
    for (std::size_t offset = 0; offset <= expected.size(); ++offset) {
        while (line + 1 < starts.size() && starts[line + 1] <= offset) {
            ++line;
        }
        EXPECT_EQ(buffer.lineOf(offset), line) << "offset " << offset;
    }
    ASSERT_EQ(std::string(buffer.view()), expected);
}
