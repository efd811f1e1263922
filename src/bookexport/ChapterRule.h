// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookModel.h"

#include <string>
#include <string_view>
#include <vector>

// Where the book's chapters open: the rule is written at the top of
// ChapterRule.cpp.
namespace bookexport {

// The body's lines as sections, each under the heading that opens it (the
// first without one when text comes before the first heading). Lines of
// punctuation alone come back as scene breaks. `bodyStart` is where the
// body begins in the book: blocks opened before it are the header's.
std::vector<Section> SectionsOf(std::vector<Line> body, const reader::TextStyle &baseStyle,
                                reader::Position bodyStart);

// The text a line shows, pictures left out.
std::u16string TextOfLine(const Line &line);

// A line of punctuation alone, such as "* * *".
bool IsSceneBreak(const Line &line);

} // namespace bookexport
