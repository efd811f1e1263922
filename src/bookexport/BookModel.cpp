// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookModel.h"

#include "ChapterRule.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace bookexport {

namespace {

using reader::Alignment;
using reader::Piece;

// A line of the page and where its text begins in the book.
struct PlacedLine
{
    Line line;
    reader::Position start = 0;
};

// The page's lines as the reader breaks them.
void PlaceInBlock(Line &line, const Piece &piece)
{
    line.block = piece.block;
    line.centredBy = piece.centredBy;
    line.headingLevel = piece.headingLevel;
}

// The page's lines as the reader breaks them, added to `lines`, which hold
// at least the line being read; pieces of one stretch after another go on
// where the last left off.
void AddLines(std::vector<Piece> &pieces, std::vector<PlacedLine> &lines,
              PictureNames &pictureSources)
{
    for (Piece &piece : pieces) {
        PlacedLine &current = lines.back();
        // A line stands in the block of its first text or picture.
        if (current.line.runs.empty() && piece.kind != Piece::Kind::Block) {
            PlaceInBlock(current.line, piece);
        }
        switch (piece.kind) {
        case Piece::Kind::Text:
            if (current.line.runs.empty()) {
                current.start = piece.offset;
            }
            if (!current.line.runs.empty() && current.line.runs.back().picture < 0) {
                Run &previous = current.line.runs.back();
                // Neighbouring runs of one style are one run.
                if (previous.style == piece.style) {
                    previous.text += piece.text;
                    break;
                }
            }
            current.line.runs.push_back(Run{std::move(piece.text), std::move(piece.style)});
            break;
        case Piece::Kind::Image:
            if (current.line.runs.empty()) {
                current.start = piece.offset;
            }
            current.line.runs.push_back(Run{
                {}, piece.style, pictureSources.indexOf(piece.source), piece.width, piece.height});
            break;
        case Piece::Kind::Block:
            lines.push_back(PlacedLine{Line{piece.alignment, {}}, piece.offset});
            PlaceInBlock(lines.back().line, piece);
            break;
        case Piece::Kind::Align:
            current.line.alignment = piece.alignment;
            break;
        }
    }
}

} // namespace

bool Line::holdsPicture() const
{
    return std::any_of(runs.begin(), runs.end(), [](const Run &run) { return run.picture >= 0; });
}

bool Line::pictureOnly() const
{
    return runs.size() == 1 && runs.front().picture >= 0;
}

namespace {

// Where the line after the one at `at` begins, or the book's end.
std::size_t NextLineStart(std::u16string_view book, std::size_t at)
{
    const std::size_t end = book.find_first_of(u"\r\n", at);
    if (end == std::u16string_view::npos) {
        return book.size();
    }
    return end + (book.substr(end).starts_with(u"\r\n") ? 2 : 1);
}

// A line with a picture and no text but the header's stray quote.
bool HoldsOnlyPictures(std::u16string_view line)
{
    bool picture = false;
    for (const Piece &piece : reader::ReadAll(line)) {
        if (piece.kind == Piece::Kind::Image) {
            picture = true;
        } else if (piece.kind == Piece::Kind::Text &&
                   piece.text.find_first_not_of(u" \"") != std::u16string::npos) {
            return false;
        }
    }
    return picture;
}

} // namespace

std::size_t TitleLineStartOf(std::u16string_view book)
{
    std::size_t at = 0;
    while (at < book.size()) {
        const std::size_t next = NextLineStart(book, at);
        if (!HoldsOnlyPictures(book.substr(at, next - at))) {
            return at;
        }
        at = next;
    }
    return 0;
}

std::size_t BodyStartOf(std::u16string_view book)
{
    return NextLineStart(book, NextLineStart(book, TitleLineStartOf(book)));
}

std::u16string HeaderTextOf(BookText &text)
{
    std::u16string header;
    // The header's lines are short; a book whose first line is long has it
    // read whole, as the title.
    while (true) {
        const std::size_t bodyStart = BodyStartOf(header);
        // A line break at the end may be the first half of CR LF.
        if (bodyStart < header.size() && header[bodyStart - 1] == u'\n') {
            return header;
        }
        if (!text.read(header, kReadingStretch)) {
            return header;
        }
    }
}

bool Utf16BookText::read(std::u16string &text, std::size_t wanted)
{
    const std::u16string_view next = m_text.substr(m_at, wanted);
    m_at += next.size();
    text += next;
    return !next.empty();
}

int PictureNames::indexOf(const std::u16string &source)
{
    const auto [found, added] = m_index.try_emplace(source, static_cast<int>(m_sources.size()));
    if (added) {
        m_sources.push_back(source);
    }
    return found->second;
}

namespace {

// The sections as the writer hears of them: a section opens before its
// first line that holds something, and empty lines wait for the next such
// line, so that text before the first heading that holds nothing is no
// section and the body's last empty lines go. Pictures are numbered anew,
// in the order the writer sees them.
class SectionStream : public SectionSink
{
public:
    SectionStream(BookWriter &writer, PictureNames &read, PictureNames &shown)
        : m_writer(writer)
        , m_read(read)
        , m_shown(shown)
    {}

    // The header's facts; before any line.
    void setHeader(const reader::TextStyle &baseStyle, std::optional<int> coverAboveTitle)
    {
        m_baseStyle = baseStyle;
        m_coverAboveTitle = coverAboveTitle;
    }

    void open(std::vector<Line> title, std::vector<Line> epigraph) override
    {
        if (m_sectionOpen) {
            flushEmpty();
        } else {
            m_empty.clear();
            begin(-1);
        }
        renumber(title);
        renumber(epigraph);
        m_writer.openSection(title, epigraph);
        m_sectionOpen = true;
    }

    void add(Line line) override
    {
        if (line.empty()) {
            m_empty.push_back(std::move(line));
            return;
        }
        renumber(line);
        if (!m_sectionOpen) {
            // A picture alone before any text, right after the header, is
            // the cover; one inside the text or under a heading is not.
            begin(line.pictureOnly() ? line.runs.front().picture : -1);
            m_writer.openSection({}, {});
            m_sectionOpen = true;
        }
        flushEmpty();
        m_writer.addLine(line);
    }

    void finish()
    {
        if (!m_sectionOpen) {
            begin(-1);
            m_writer.openSection({}, {});
        }
        m_writer.end();
    }

private:
    void begin(int bodyCover)
    {
        if (m_begun) {
            return;
        }
        m_begun = true;
        const int cover = m_coverAboveTitle ? ShownIndex(*m_coverAboveTitle) : bodyCover;
        m_writer.begin(cover, m_baseStyle);
    }

    int ShownIndex(int readIndex)
    {
        return m_shown.indexOf(m_read.sources()[static_cast<std::size_t>(readIndex)]);
    }

    void renumber(Line &line)
    {
        for (Run &run : line.runs) {
            if (run.picture >= 0) {
                run.picture = ShownIndex(run.picture);
            }
        }
    }

    void renumber(std::vector<Line> &lines)
    {
        for (Line &line : lines) {
            renumber(line);
        }
    }

    void flushEmpty()
    {
        for (const Line &line : m_empty) {
            m_writer.addLine(line);
        }
        m_empty.clear();
    }

    BookWriter &m_writer;
    PictureNames &m_read;
    PictureNames &m_shown;
    reader::TextStyle m_baseStyle;
    std::optional<int> m_coverAboveTitle;
    std::vector<Line> m_empty;
    bool m_begun = false;
    bool m_sectionOpen = false;
};

// Where the body begins, and the earliest place from which only line breaks
// lead there: a line that starts there is the body's first (the header's
// last <BR> opens it, and it may be empty).
struct BodyPlace
{
    reader::Position start = 0;
    reader::Position linesFrom = 0;
};

BodyPlace BodyPlaceIn(std::u16string_view header)
{
    BodyPlace place;
    place.start = static_cast<reader::Position>(BodyStartOf(header));
    place.linesFrom = place.start;
    while (place.linesFrom > 0 &&
           (header[static_cast<std::size_t>(place.linesFrom - 1)] == u'\r' ||
            header[static_cast<std::size_t>(place.linesFrom - 1)] == u'\n')) {
        --place.linesFrom;
    }
    return place;
}

// Sorts the lines the reading completes into the header's and the body's;
// the body's go to a finder of sections made once the header is known.
class LineSorter
{
public:
    LineSorter(HeadingRule rule, BodyPlace body, SectionStream &sections)
        : m_rule(rule)
        , m_body(body)
        , m_sections(sections)
    {}

    void take(PlacedLine &placed)
    {
        if (placed.start >= m_body.linesFrom) {
            if (!m_finder) {
                tellHeader();
            }
            m_finder->push(std::move(placed.line));
            return;
        }
        const Line &line = placed.line;
        if (line.runs.empty()) {
            return;
        }
        m_baseStyle = line.runs.back().style;
        // A picture alone on a line of the header above its first text
        // stands above the title: the cover.
        if (line.pictureOnly() && !m_headerTextSeen && !m_coverAboveTitle) {
            m_coverAboveTitle = line.runs.front().picture;
        }
        m_headerTextSeen =
            m_headerTextSeen || std::any_of(line.runs.begin(), line.runs.end(), [](const Run &run) {
                return run.text.find_first_not_of(u" \"") != std::u16string::npos;
            });
    }

    ReadingOutcome finish()
    {
        if (!m_finder) {
            tellHeader();
        }
        m_finder->finish();
        m_sections.finish();
        return ReadingOutcome{m_finder->headings(), m_finder->chapterWordsSeen()};
    }

private:
    void tellHeader()
    {
        m_sections.setHeader(m_baseStyle, m_coverAboveTitle);
        m_finder = std::make_unique<SectionFinder>(m_rule, m_baseStyle, m_body.start, m_sections);
    }

    HeadingRule m_rule;
    BodyPlace m_body;
    SectionStream &m_sections;
    std::unique_ptr<SectionFinder> m_finder;
    reader::TextStyle m_baseStyle;
    std::optional<int> m_coverAboveTitle;
    bool m_headerTextSeen = false;
};

} // namespace

// The book's lines, read a stretch at a time. The reader holds back what a
// later stretch may decide (a tag cut in two) and reads it again then; the
// window of text kept starts where the reader may still look. A stretch
// grows while much is held back, so that markup left open for long (a
// comment never closed) is not read again for every stretch.
ReadingOutcome ReadBook(BookText &text, HeadingRule rule, BookWriter &writer,
                        PictureNames &pictures, std::size_t stretch,
                        const std::function<void(std::size_t read)> &progress)
{
    stretch = std::max<std::size_t>(stretch, 1);
    std::u16string window = HeaderTextOf(text);
    reader::Position windowStart = 0;

    PictureNames read;
    SectionStream sections(writer, read, pictures);
    LineSorter sorter(rule, BodyPlaceIn(window), sections);

    reader::Reader reader;
    std::vector<Piece> pieces;
    std::vector<PlacedLine> lines(1);
    // The header is read as one stretch; the rest as it comes.
    bool more = true;
    std::size_t handed = 0;
    while (true) {
        // Hand the reader at most a stretch past what it has consumed.
        const std::size_t consumedInWindow =
            static_cast<std::size_t>(reader.consumed() - windowStart);
        while (more && window.size() < consumedInWindow + stretch) {
            more = text.read(window, consumedInWindow + stretch - window.size());
        }
        const std::size_t end = std::min(window.size(), consumedInWindow + stretch);
        const std::u16string_view known(window.data(), end);
        const bool last = !more && end == window.size();
        reader.read(known, windowStart, pieces);
        if (last) {
            reader.finish(known, windowStart, pieces);
        }
        AddLines(pieces, lines, read);
        pieces.clear();
        // Every line but the one being read is complete.
        const std::size_t complete = last ? lines.size() : lines.size() - 1;
        for (std::size_t i = 0; i < complete; ++i) {
            sorter.take(lines[i]);
        }
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(complete));
        if (last) {
            break;
        }
        if (std::size_t(reader.heldBack()) > stretch / 2) {
            stretch *= 2;
        }
        // Forget what the reader will not look at again.
        const std::size_t needed = static_cast<std::size_t>(reader.firstNeeded() - windowStart);
        if (needed >= stretch) {
            window.erase(0, needed);
            windowStart += static_cast<reader::Position>(needed);
        }
        if (progress && windowStart + static_cast<reader::Position>(window.size()) >
                            static_cast<reader::Position>(handed)) {
            handed = static_cast<std::size_t>(windowStart) + window.size();
            progress(handed);
        }
    }
    return sorter.finish();
}

void ReadBookSections(BookText &text, BookWriter &writer, PictureNames &pictures,
                      const std::function<void()> &restart, std::size_t stretch,
                      const std::function<void(std::size_t read)> &progress)
{
    const ReadingOutcome outcome =
        ReadBook(text, HeadingRule::SetApart, writer, pictures, stretch, progress);
    if (outcome.headings == 0 && outcome.chapterWordsSeen) {
        text.rewind();
        pictures = PictureNames();
        restart();
        ReadBook(text, HeadingRule::ChapterWords, writer, pictures, stretch, progress);
    }
}

namespace {

// Keeps what the reading tells as one model.
class ModelWriter : public BookWriter
{
public:
    explicit ModelWriter(BookModel &model)
        : m_model(model)
    {}
    void begin(int cover, const reader::TextStyle &baseStyle) override
    {
        m_model.cover = cover;
        m_model.baseStyle = baseStyle;
    }
    void openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph) override
    {
        m_model.sections.push_back(Section{title, epigraph, {}});
    }
    void addLine(const Line &line) override { m_model.sections.back().lines.push_back(line); }
    void end() override {}

private:
    BookModel &m_model;
};

} // namespace

BookModel BuildBookModel(std::u16string_view book, std::size_t stretch)
{
    BookModel model;
    ModelWriter writer(model);
    Utf16BookText text(book);
    PictureNames pictures;
    ReadBookSections(
        text, writer, pictures, [&] { model = BookModel(); }, stretch);
    model.pictureSources = pictures.sources();
    return model;
}

} // namespace bookexport
