// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookModel.h"

#include "ChapterRule.h"

#include <algorithm>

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

int PictureIndex(std::vector<std::u16string> &sources, const std::u16string &source)
{
    const auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end()) {
        return static_cast<int>(found - sources.begin());
    }
    sources.push_back(source);
    return static_cast<int>(sources.size() - 1);
}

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
void AddLines(const std::vector<Piece> &pieces, std::vector<PlacedLine> &lines,
              std::vector<std::u16string> &pictureSources)
{
    for (const Piece &piece : pieces) {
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
            current.line.runs.push_back(Run{piece.text, piece.style});
            break;
        case Piece::Kind::Image:
            if (current.line.runs.empty()) {
                current.start = piece.offset;
            }
            current.line.runs.push_back(Run{{},
                                            piece.style,
                                            PictureIndex(pictureSources, piece.source),
                                            piece.width,
                                            piece.height});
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

// The book's lines, read a stretch at a time: the pieces of the whole book
// at once held about nine bytes for each byte of it, more than the lines
// they become. The reader holds back what a later stretch may decide (a tag
// cut in two) and reads it again then; a stretch grows while much is held
// back, so that markup left open for long (a comment never closed) is not
// read again for every stretch.
std::vector<PlacedLine> LinesOf(std::u16string_view book, std::size_t stretch,
                                std::vector<std::u16string> &pictureSources)
{
    std::vector<PlacedLine> lines(1);
    reader::Reader reader;
    std::vector<Piece> pieces;
    std::size_t end = 0;
    do {
        end = book.size() - end <= stretch ? book.size() : end + stretch;
        reader.read(book.substr(0, end), pieces);
        if (end == book.size()) {
            reader.finish(book, pieces);
        }
        AddLines(pieces, lines, pictureSources);
        pieces.clear();
        if (std::size_t(reader.heldBack()) > stretch / 2) {
            stretch *= 2;
        }
    } while (end < book.size());
    return lines;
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

BookModel BuildBookModel(std::u16string_view book, std::size_t stretch)
{
    BookModel model;
    const auto bodyStart = static_cast<reader::Position>(BodyStartOf(book));
    std::vector<std::u16string> sources;
    std::vector<PlacedLine> placed = LinesOf(book, std::max<std::size_t>(stretch, 1), sources);

    // The header's lines give the title and the author, nothing of the body.
    // A line begins the body when only line breaks lie between its start
    // and the body's: the header's last <BR> opens the body's first line,
    // which may be empty.
    const auto inBody = [&](reader::Position start) {
        if (start >= bodyStart) {
            return true;
        }
        const std::u16string_view between = book.substr(
            static_cast<std::size_t>(start), static_cast<std::size_t>(bodyStart - start));
        return between.find_first_not_of(u"\r\n") == std::u16string_view::npos;
    };
    std::vector<Line> body;
    // A picture alone on a line of the header above its first text stands
    // above the title: the cover.
    const std::u16string *coverAboveTitle = nullptr;
    bool headerTextSeen = false;
    for (PlacedLine &line : placed) {
        if (inBody(line.start)) {
            body.push_back(std::move(line.line));
            continue;
        }
        if (line.line.runs.empty()) {
            continue;
        }
        model.baseStyle = line.line.runs.back().style;
        if (line.line.pictureOnly() && !headerTextSeen && !coverAboveTitle) {
            coverAboveTitle = &sources[static_cast<std::size_t>(line.line.runs.front().picture)];
        }
        headerTextSeen =
            headerTextSeen ||
            std::any_of(line.line.runs.begin(), line.line.runs.end(), [](const Run &run) {
                return run.text.find_first_not_of(u" \"") != std::u16string::npos;
            });
    }
    while (!body.empty() && body.back().empty()) {
        body.pop_back();
    }

    model.sections = SectionsOf(std::move(body), model.baseStyle, bodyStart);
    // Text before the first heading that holds nothing is no section.
    const Section &leading = model.sections.front();
    const bool firstHoldsNothing = std::all_of(leading.lines.begin(), leading.lines.end(),
                                               [](const Line &line) { return line.empty(); });
    if (firstHoldsNothing && model.sections.size() > 1) {
        model.sections.erase(model.sections.begin());
    }

    // Pictures in the order of the text that is left, each once.
    for (Section &section : model.sections) {
        for (std::vector<Line> *lines : {&section.title, &section.epigraph, &section.lines}) {
            for (Line &line : *lines) {
                for (Run &run : line.runs) {
                    if (run.picture >= 0) {
                        run.picture = PictureIndex(model.pictureSources,
                                                   sources[static_cast<std::size_t>(run.picture)]);
                    }
                }
            }
        }
    }

    // The cover: a picture that stands alone before any text, above the
    // title line or right after the header. One inside the text or under a
    // heading is the text's own.
    if (coverAboveTitle) {
        model.cover = PictureIndex(model.pictureSources, *coverAboveTitle);
        return model;
    }
    const Section &opening = model.sections.front();
    if (opening.title.empty()) {
        const auto first = std::find_if(opening.lines.begin(), opening.lines.end(),
                                        [](const Line &line) { return !line.empty(); });
        if (first != opening.lines.end() && first->pictureOnly()) {
            model.cover = first->runs.front().picture;
        }
    }
    return model;
}

} // namespace bookexport
