// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookModel.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the book's chapters open: the rule is written at the top of
// ChapterRule.cpp.
namespace bookexport {

// Where a section opens and what goes into it, told as the body is read.
class SectionSink
{
public:
    virtual ~SectionSink() = default;
    // A heading opens a section; `epigraph` are the centred lines after it.
    virtual void open(std::vector<Line> title, std::vector<Line> epigraph) = 0;
    // A line of the open section (of the text before the first heading
    // while none has opened one). Its sceneBreak is set.
    virtual void add(Line line) = 0;
};

// Which lines a book's headings are: those the writer set apart, or, for a
// book without any, those that begin as chapters begin.
enum class HeadingRule
{
    SetApart,
    ChapterWords,
};

// The body's lines, given one at a time, sent on to a sink as sections. A
// line goes on as soon as what follows it can no longer change its part:
// only a centred block or a heading element still open is held, and a
// line that may stand alone waits for the next. `bodyStart` is where the
// body begins in the book: blocks opened before it are the header's.
class SectionFinder
{
public:
    SectionFinder(HeadingRule rule, const reader::TextStyle &baseStyle, reader::Position bodyStart,
                  SectionSink &out);
    ~SectionFinder();
    SectionFinder(const SectionFinder &) = delete;
    SectionFinder &operator=(const SectionFinder &) = delete;

    void push(Line line);
    // The body has ended: what was held goes on.
    void finish();

    // Headings found so far.
    std::size_t headings() const;
    // Whether a line that begins as chapters begin has been seen while no
    // heading was found: a book that ends so has its chapters by the other
    // rule.
    bool chapterWordsSeen() const;

private:
    class SetApart;
    // Counts the first rule's headings on their way to the sink.
    std::unique_ptr<SectionSink> m_counting;
    std::unique_ptr<SetApart> m_setApart;
    HeadingRule m_rule;
    SectionSink &m_out;
    std::size_t m_headings = 0;
    bool m_chapterWordsSeen = false;
};

// Whether the line, by the second rule, is a heading.
bool BeginsAsChapterHeading(const Line &line);

// The text a line shows, pictures left out.
std::u16string TextOfLine(const Line &line);

// A line of punctuation alone, such as "* * *".
bool IsSceneBreak(const Line &line);

} // namespace bookexport
