// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MarkupRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a reader's browser shows the book markup, as a list of plain pieces: a
// run of styled text, a new block, an image. No Qt here: the preview window
// builds its document from the pieces, and a tool without Qt can read a book
// the same way. Utf16 is UTF-16, as the preview's document holds it.
//
// The reader is fed a growing text, so a large book can be shown a part at a
// time; the open blocks, fonts and emphasis, and a tag cut by the end of
// what is known so far, carry over to the next part. The reader keeps no copy of the text:
// what it has not decided yet is a stretch of the caller's text, found again
// by position, and the search for the end of a tag, a comment or a reference
// goes on where it stopped. A copy of a reader is therefore cheap, and is a
// checkpoint from which the rest of a changed text can be read again.
namespace reader {

using Utf16 = std::u16string;
using Utf16View = std::u16string_view;
// A place in the whole text, in UTF-16 code units.
using Position = std::ptrdiff_t;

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
    Utf16 colour;
    // 1 to 7 on the HTML scale; 0 for the default size.
    int size = 0;
    // The face as written (it may name several, separated by commas); empty
    // for the default font.
    Utf16 face;
    // Inside <B> (<STRONG>), <I> (<EM>), <U> or <S> (<STRIKE>) elements, as
    // a browser shows them: a close tag ends its element wherever it was
    // opened. A heading (H1 to H6) is bold, and larger or smaller on the
    // font scale as a browser draws it.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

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
    reader::Utf16 text;
    TextStyle style;
    Alignment alignment = Alignment::Left;
    // Image: the file name as written, and the size in pixels or -1 when not
    // given (or not a number).
    reader::Utf16 source;
    int width = -1;
    int height = -1;
    // Offset in the whole text where the piece's markup begins; for a block,
    // where the text of the new block begins.
    Position offset = 0;

    // The block the piece stands in, for a reader of the book's structure:
    // where the tag of the innermost open block (DIV, CENTER, P, H1 to H6)
    // begins, -1 outside any; where the tag that centred it begins, -1 for
    // a block that is not centred; and 1 to 6 inside a heading, else 0.
    // A reading of the whole text from its start numbers these so, in
    // whatever windows it is given.
    Position block = -1;
    Position centredBy = -1;
    int headingLevel = 0;
};

// A stack whose copies share their entries: copying a reader copies none of
// its open blocks and fonts, however many a book leaves open.
template <typename T> class SharedStack
{
public:
    SharedStack() = default;
    SharedStack(const SharedStack &) = default;
    SharedStack(SharedStack &&) noexcept = default;
    SharedStack &operator=(SharedStack other) noexcept
    {
        std::swap(m_top, other.m_top);
        return *this;
    }
    ~SharedStack()
    {
        // One entry at a time: a long chain let go at once would recurse as
        // deep as it is long.
        std::shared_ptr<const Node> node = std::move(m_top);
        while (node && node.use_count() == 1) {
            std::shared_ptr<const Node> below = node->below;
            node = std::move(below);
        }
    }

    bool empty() const { return !m_top; }
    const T &top() const { return m_top->value; }
    void push(T value) { m_top = std::make_shared<const Node>(Node{std::move(value), m_top}); }
    void pop() { m_top = m_top->below; }

    friend bool operator==(const SharedStack &a, const SharedStack &b)
    {
        const Node *x = a.m_top.get();
        const Node *y = b.m_top.get();
        // Below a shared entry the two are the same.
        while (x != y) {
            if (!x || !y || !(x->value == y->value)) {
                return false;
            }
            x = x->below.get();
            y = y->below.get();
        }
        return true;
    }

private:
    struct Node
    {
        T value;
        std::shared_ptr<const Node> below;
    };
    std::shared_ptr<const Node> m_top;
};

class Reader
{
public:
    // Reads on in `text`: the whole text from its start, as far as it is
    // known now. Everything from consumed() on is new; everything before it
    // must be what the earlier calls were given (only what is undecided is
    // looked at again). Utf16 that could still be part of a tag or a
    // character reference is held back until a later call (or finish())
    // decides it. The pieces are appended to `out`.
    void read(Utf16View text, std::vector<Piece> &out);

    // The end of the text: what was held back is read as a browser reads it
    // at the end of a page (an unfinished tag is left out). `text` is the
    // whole text, as read() was last given it.
    void finish(Utf16View text, std::vector<Piece> &out);

    // The same, for a caller that keeps only the end of the text: `window`
    // is the whole text from `windowStart` on, and windowStart is not past
    // firstNeeded(). Offsets, the pieces' among them, stay those of the
    // whole text.
    void read(Utf16View window, Position windowStart, std::vector<Piece> &out);
    void finish(Utf16View window, Position windowStart, std::vector<Piece> &out);
    // Where the text starts that the reader may still look at: everything
    // before it is decided.
    Position firstNeeded() const { return m_heldFrom; }
    // Characters read so far, held-back ones included.
    Position consumed() const { return m_consumed; }
    // Characters read but not yet decided; they end at consumed().
    Position heldBack() const { return m_consumed - m_heldFrom; }

    // Whether this reader goes on from its place as `other` goes on from its
    // own: the same open blocks and fonts, the same line state and the same
    // undecided markup. The two read texts that are alike after their
    // places; `other`'s text may have differed before `otherUnchangedFrom`.
    // Undecided text that starts there or later is the same in both; an
    // unclosed comment that starts before it matters only by its start, for
    // what a comment says is never shown.
    bool sameStateAs(const Reader &other, Position otherUnchangedFrom) const;

    // Moves the reader's places at or after `from` by `delta`, for text
    // inserted or removed before them.
    void shift(Position from, Position delta);

private:
    struct Attribute
    {
        Utf16 name; // upper case
        Utf16 value;
    };

    // How far the search for the end of the held-back markup has gone.
    struct Search
    {
        enum class Kind : std::uint8_t
        {
            // Nothing searched yet: it starts again at the held-back text.
            None,
            // A comment: looking for "-->".
            Comment,
            // A tag or a declaration: looking for its '>'.
            Tag,
            // A numeric character reference: reading its digits.
            Number,
        };
        Kind kind = Kind::None;
        // Tag: inside a quoted value, or right after '=' where a quote
        // opens one.
        rules::TagQuoting quoting;
        // Comment: how many of the last characters searched are '-' (up to
        // 2), for a "-->" cut by the end of the known text.
        std::uint8_t dashes = 0;
        // Number: hexadecimal, any digit yet, and the value of the digits so
        // far.
        bool hex = false;
        bool digits = false;
        std::uint32_t value = 0;
        // Where the search goes on.
        Position at = 0;

        friend bool operator==(const Search &, const Search &) = default;
    };

    // Where the markup starting at the held-back '<' ends, one past its last
    // character; -1 while the text ends inside it.
    Position endOfMarkup(Utf16View text);
    // Reads on the digits of a numeric reference; -1 while the text ends in
    // them (unless it is the end of the text), 0 for no reference, else the
    // end of the reference.
    Position endOfNumber(Utf16View text, bool atEnd);
    // Runs `read` with every place of the reader counted from windowStart,
    // and puts them and the new pieces' offsets back afterwards.
    template <typename Read>
    void inWindow(Position windowStart, std::vector<Piece> &out, Read read);
    void readText(Utf16View text, Position offset, std::vector<Piece> &out);
    // One character of text as the page shows it, from the source offset.
    void appendShown(char16_t c, Position offset, std::vector<Piece> &out);
    void appendShown(Utf16View shown, Position offset, std::vector<Piece> &out);
    // The blank between the line's last character and the next one, in the
    // style it was seen in.
    void showPendingBlank(Position offset, std::vector<Piece> &out);
    void dropPendingBlank();
    // Before a font or an emphasis opens or closes.
    void changeStyle(std::vector<Piece> &out);
    void readTag(Utf16View tag, Position offset, std::vector<Piece> &out);
    void startBlock(Position offset, std::vector<Piece> &out);
    void flushText(std::vector<Piece> &out);
    Alignment currentAlignment() const;
    // Sets the piece's block, centring and heading from the open blocks.
    void placeInBlock(Piece &piece) const;
    TextStyle currentStyle() const;
    // Opens or closes a <B>, <I>, <U> or <S> kind of element; false for any
    // other tag.
    bool readEmphasis(Utf16View name, bool closing, std::vector<Piece> &out);
    // Opens or closes a DIV, CENTER, P or H1 to H6.
    enum class BlockTag
    {
        Other,
        // A close tag with no element of its name open.
        LeftOut,
        Read,
    };
    BlockTag readBlockTag(Utf16View tag, Utf16View name, bool closing, Position offset,
                          std::vector<Piece> &out);
    static std::vector<Attribute> attributesOf(Utf16View tag);

    // The elements that only bolden, slant, underline or strike out their
    // text, each kind counted apart. A browser closes the innermost open
    // element of a close tag's own name, whatever else opened after it,
    // and the elements opened inside still apply after it: so
    // <B><I>x</B>y</I> shows y in italics. Only how many of each name are
    // open then decides the style, which a count holds in a few bytes.
    enum class Emphasis : std::uint8_t
    {
        Bold,          // <B>
        Strong,        // <STRONG>
        Italic,        // <I>
        Em,            // <EM>
        Underline,     // <U>
        Strike,        // <S>
        StrikeElement, // <STRIKE>
        Count,
    };
    using EmphasisCounts = std::array<std::uint64_t, std::size_t(Emphasis::Count)>;

    // An open block element and what it gives its text.
    struct OpenBlock
    {
        enum class Kind : std::uint8_t
        {
            Division,
            Centre,
            Paragraph,
            Heading,
            Count,
        };
        Kind kind = Kind::Division;
        Alignment alignment = Alignment::Left;
        // 1 to 6 inside a heading; and how many fonts were open when it
        // opened: those opened before it do not size its text.
        int headingLevel = 0;
        std::uint64_t fontsBelowHeading = 0;
        // Where its tag and the tag that centred it begin (see Piece). Not
        // compared: they name the block for a reader of the whole text and
        // move with any edit before them, while the state goes on alike.
        Position from = -1;
        Position centredBy = -1;

        friend bool operator==(const OpenBlock &a, const OpenBlock &b)
        {
            return a.kind == b.kind && a.alignment == b.alignment &&
                   a.headingLevel == b.headingLevel && a.fontsBelowHeading == b.fontsBelowHeading;
        }
    };
    using BlockCounts = std::array<std::uint64_t, std::size_t(OpenBlock::Kind::Count)>;
    void openBlock(OpenBlock block);
    // Closes the innermost open block of `kind` and those inside it; false
    // when none is open.
    bool closeBlock(OpenBlock::Kind kind);

    // Open blocks and open fonts' styles, innermost last. A font's style
    // leaves the emphasis out: that is the counts' part.
    SharedStack<OpenBlock> m_blocks;
    BlockCounts m_openBlocks{};
    SharedStack<TextStyle> m_fonts;
    std::uint64_t m_openFonts = 0;
    EmphasisCounts m_emphasis{};

    // The undecided text is [m_heldFrom, m_consumed) of the caller's text.
    Position m_heldFrom = 0;
    Position m_consumed = 0;
    Search m_search;

    // The text of the current line not yet handed out as a piece.
    Utf16 m_pendingText;
    Position m_pendingOffset = 0;
    // Where the window being read starts in the whole text.
    Position m_windowStart = 0;
    // A blank seen after the last character of the line: shown only when
    // more text follows on the same line.
    bool m_pendingBlank = false;
    // The style the pending blank was seen in, when the style has changed
    // since.
    std::optional<TextStyle> m_blankStyle;
    bool m_lineHasContent = false;
    Alignment m_lineAlignment = Alignment::Left;
};

// The pieces of a whole text.
std::vector<Piece> ReadAll(Utf16View text);

} // namespace reader
