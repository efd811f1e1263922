// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookPreview.h"

#include <string>
#include <string_view>
#include <vector>

// The book as both formats tell it: lines of styled runs and pictures,
// grouped into sections under the writer's own headings. Built from the
// preview's reader, so the export says what the preview shows.
namespace bookexport {

struct Run
{
    std::u16string text;
    reader::TextStyle style;
    // A picture instead of text: its index in BookModel::pictureSources,
    // and its size in pixels as the tag gives it (-1 for none).
    int picture = -1;
    int width = -1;
    int height = -1;
};

struct Line
{
    reader::Alignment alignment = reader::Alignment::Left;
    std::vector<Run> runs;
    // The block the line stands in, as the reader's pieces name it.
    reader::Position block = -1;
    reader::Position centredBy = -1;
    int headingLevel = 0;
    // A line of punctuation alone, which parts two scenes.
    bool sceneBreak = false;

    bool empty() const { return runs.empty(); }
    bool holdsPicture() const;
    // A line with one picture and nothing else: the picture stands as a
    // block of its own.
    bool pictureOnly() const;
};

struct Section
{
    // The heading's lines; none for the text before the first heading.
    std::vector<Line> title;
    // Centred lines that follow the heading in its block.
    std::vector<Line> epigraph;
    std::vector<Line> lines;
};

struct BookModel
{
    std::vector<Section> sections;
    // Every picture's name as its tags give it, each once, in order.
    std::vector<std::u16string> pictureSources;
    // The picture that serves as the cover, or -1.
    int cover = -1;
    // The font the header leaves open, which goes on over the whole book:
    // the book's own font rather than a FONT of the text.
    reader::TextStyle baseStyle;
};

// Where the title line begins: the book's first line, unless lines that
// hold pictures and no text stand above it (a cover put over the title).
std::size_t TitleLineStartOf(std::u16string_view book);

// Where the body begins: after the title line and the author line after
// it, which make the header.
std::size_t BodyStartOf(std::u16string_view book);

// The book is read a stretch of `stretch` characters at a time, which gives
// the model the whole book at once would give; a test sets it short.
constexpr std::size_t kReadingStretch = std::size_t{1} << 16;
BookModel BuildBookModel(std::u16string_view book, std::size_t stretch = kReadingStretch);

} // namespace bookexport
