// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// How a reader's browser shows the book markup, as a list of plain pieces: a
// run of styled text, a new block, an image. No Qt GUI here: the preview
// window builds its document from the pieces.
//
// The reader is fed the text in slices, so a large book can be shown a part
// at a time; the open blocks and fonts, and a tag cut by the end of a slice,
// carry over to the next slice. A copy of a reader is a checkpoint from which
// the rest of a changed text can be read again.
namespace markup::preview {

enum class Alignment
{
    Left,
    Centre,
    Right,
    Justify,
};

struct TextStyle
{
    // "#rrggbb" for a colour given in hexadecimal, with or without "#";
    // otherwise the value as written (a colour name). Empty: the default.
    QString colour;
    // 1 to 7 on the HTML scale; 0 for the default size.
    int size = 0;
    // The face as written (it may name several, separated by commas); empty
    // for the default font.
    QString face;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

struct Piece
{
    enum class Kind
    {
        // Styled text on the current line.
        Text,
        // Ends the current block and starts a new one with `alignment`.
        Block,
        // Sets the alignment of the current block, which holds nothing yet.
        Align,
        // A picture on the current line, in `style`'s colour for its frame.
        Image,
    };

    Kind kind = Kind::Text;
    QString text;
    TextStyle style;
    Alignment alignment = Alignment::Left;
    // Image: the file name as written, and the size in pixels or -1 when not
    // given (or not a number).
    QString source;
    int width = -1;
    int height = -1;
    // Offset in the whole text where the piece's markup begins; for a block,
    // where the text of the new block begins.
    qsizetype offset = 0;
};

class Reader
{
public:
    // Reads the next slice of the text. Text that could still be part of a
    // tag or a character reference is held back until a later slice (or
    // finish()) decides it. The pieces are appended to `out`.
    void read(QStringView slice, std::vector<Piece> &out);

    // The end of the text: what was held back is read as a browser reads it
    // at the end of a page (an unfinished tag is left out).
    void finish(std::vector<Piece> &out);

    // Characters read so far, held-back ones included.
    qsizetype consumed() const { return m_consumed; }
    // Characters read but not yet decided.
    qsizetype heldBack() const { return m_heldBack.size(); }

    // Whether the two readers go on alike from here: the same open blocks
    // and fonts, the same undecided text, the same line state. Where they
    // are in the text does not count.
    bool sameStateAs(const Reader &other) const;

    // Moves the reader's place in the text, for text inserted or removed
    // before it.
    void shift(qsizetype delta) { m_consumed += delta; }

private:
    struct Attribute
    {
        QString name; // upper case
        QString value;
    };

    void readText(QStringView text, qsizetype offset);
    // One character of text as the page shows it, from the source offset.
    void appendShown(QChar c, qsizetype offset);
    void readTag(QStringView tag, qsizetype offset, std::vector<Piece> &out);
    void startBlock(qsizetype offset, std::vector<Piece> &out);
    void flushText(std::vector<Piece> &out);
    Alignment currentAlignment() const;
    TextStyle currentStyle() const;
    static std::vector<Attribute> attributesOf(QStringView tag);

    // Open blocks' alignments and open fonts' styles, innermost last.
    std::vector<Alignment> m_blocks;
    std::vector<TextStyle> m_fonts;

    QString m_heldBack;
    qsizetype m_consumed = 0;

    // The text of the current line not yet handed out as a piece.
    QString m_pendingText;
    qsizetype m_pendingOffset = 0;
    // A blank seen after the last character of the line: shown only when
    // more text follows on the same line.
    bool m_pendingBlank = false;
    bool m_lineHasContent = false;
    Alignment m_lineAlignment = Alignment::Left;
};

// The pieces of a whole text.
std::vector<Piece> ReadAll(QStringView text);

} // namespace markup::preview
