// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookPreview.h"

#include <functional>
#include <unordered_map>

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

enum class HeadingRule;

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

// The book's text, UTF-16 as the reader takes it, a stretch at a time:
// however the book is held (the window's bytes, a file in any encoding),
// the export never needs the whole of it at once.
class BookText
{
public:
    virtual ~BookText() = default;
    // Appends the next characters to `text`, about `wanted` of them; false
    // at the end, with nothing appended.
    virtual bool read(std::u16string &text, std::size_t wanted) = 0;
    // Back to the start, for a second reading.
    virtual void rewind() = 0;
    // About how many characters the book has, for progress; 0 when unknown.
    virtual std::size_t sizeHint() const { return 0; }
};

// A book held whole as UTF-16.
class Utf16BookText : public BookText
{
public:
    explicit Utf16BookText(std::u16string_view text)
        : m_text(text)
    {}
    bool read(std::u16string &text, std::size_t wanted) override;
    void rewind() override { m_at = 0; }
    std::size_t sizeHint() const override { return m_text.size(); }

private:
    std::u16string_view m_text;
    std::size_t m_at = 0;
};

// What the book's reading tells, in the book's order: the header's facts
// once, before the first line of the body, then the sections.
class BookWriter
{
public:
    virtual ~BookWriter() = default;
    // `cover` is the cover's index in the pictures (or -1); `baseStyle` the
    // font the header leaves open.
    virtual void begin(int cover, const reader::TextStyle &baseStyle) = 0;
    // A section: the first may have no title, when text stands before the
    // first heading. Every line of the body goes into a section.
    virtual void openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph) = 0;
    virtual void addLine(const Line &line) = 0;
    // The body has ended.
    virtual void end() = 0;
};

// Every picture a book shows, each once, numbered in the order the
// written book shows them: a run's `picture` is its index here.
class PictureNames
{
public:
    int indexOf(const std::u16string &source);
    const std::vector<std::u16string> &sources() const { return m_sources; }

private:
    std::vector<std::u16string> m_sources;
    std::unordered_map<std::u16string, int> m_index;
};

// How the reading went, for the rule a second reading must take.
struct ReadingOutcome
{
    std::size_t headings = 0;
    // No heading was found, but lines begin as chapters begin.
    bool chapterWordsSeen = false;
};

// Reads the book once from where `text` stands, telling `writer`, with
// headings found by `rule`. Pictures are numbered in `pictures`. `read` is
// told how many characters have been read, between stretches.
ReadingOutcome ReadBook(BookText &text, HeadingRule rule, BookWriter &writer,
                        PictureNames &pictures, std::size_t stretch,
                        const std::function<void(std::size_t read)> &progress = {});

// Reads the book as ReadBook does, by the rule that finds its chapters: the
// writer set them apart, or else lines begin as chapters begin, which needs
// the book read again. `restart` is called before a second reading: the
// writer must forget what it was told.
void ReadBookSections(BookText &text, BookWriter &writer, PictureNames &pictures,
                      const std::function<void()> &restart, std::size_t stretch,
                      const std::function<void(std::size_t read)> &progress = {});

// Where the title line begins: the book's first line, unless lines that
// hold pictures and no text stand above it (a cover put over the title).
std::size_t TitleLineStartOf(std::u16string_view book);

// Where the body begins: after the title line and the author line after
// it, which make the header.
std::size_t BodyStartOf(std::u16string_view book);

// The beginning of the book, at least up to where its body begins: what the
// header is read from.
std::u16string HeaderTextOf(BookText &text);

// The book is read a stretch of `stretch` characters at a time, which gives
// the model the whole book at once would give; a test sets it short.
constexpr std::size_t kReadingStretch = std::size_t{1} << 16;

// The whole book as one model, for a reader that wants all of it at once.
BookModel BuildBookModel(std::u16string_view book, std::size_t stretch = kReadingStretch);

} // namespace bookexport
