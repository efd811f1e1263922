// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookPreview.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>

namespace {

using reader::Alignment;
using reader::Piece;
using reader::Position;
using reader::ReadAll;
using reader::Reader;
using reader::Utf16;
using reader::Utf16View;

// UTF-8 of UTF-16 text, for readable expectations and messages.
std::string Utf8(Utf16View text)
{
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is joined into one code point, and ++i steps over its second half. D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits: U+042F becomes D0 AF.
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+FFFD becomes EF BF BD. A surrogate without a
            // partner would also come this way.
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xF0 | (c >> 18));
            utf8 += char(0x80 | ((c >> 12) & 0x3F));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

Utf16 FromAscii(std::string_view ascii)
{
    // Widens each char to one UTF-16 unit, which is right for ASCII alone; the bytes of a longer
    // UTF-8 sequence would become separate characters.
    return Utf16(ascii.begin(), ascii.end());
}

// Reads the text in slices cut at `cuts` (ascending), as the preview feeds a
// growing text.
std::vector<Piece> ReadInSlices(Utf16View text, const std::vector<std::size_t> &cuts)
{
    Reader reader;
    std::vector<Piece> pieces;
    for (const std::size_t cut : cuts) {
        // Each call passes the text from its start up to the cut, not just the new part. The
        // reader remembers how far it came and appends what is new to pieces.
        reader.read(text.substr(0, cut), pieces);
    }
    reader.read(text, pieces);
    // Tells the reader that no more text follows, so that whatever is still open has to be
    // settled.
    reader.finish(text, pieces);
    return pieces;
}

// The same, by a caller that keeps only what the reader may still look at:
// the text from firstNeeded() on.
std::vector<Piece> ReadInWindows(Utf16View text, const std::vector<std::size_t> &cuts)
{
    Reader reader;
    std::vector<Piece> pieces;
    const auto window = [&](std::size_t end) {
        // Asked anew on each call, because every read may move it forward. The cuts must ascend:
        // an end before this start would make end - start wrap round.
        const auto start = std::size_t(reader.firstNeeded());
        return text.substr(start, end - start);
    };
    for (const std::size_t cut : cuts) {
        // The second argument says where in the whole text the window begins, so offsets still
        // count from the start of the book. Both arguments are worked out before read() runs and
        // so use the same firstNeeded().
        reader.read(window(cut), reader.firstNeeded(), pieces);
    }
    reader.read(window(text.size()), reader.firstNeeded(), pieces);
    reader.finish(window(text.size()), reader.firstNeeded(), pieces);
    return pieces;
}

// Dump() does not show offsets, so tests compare them through this list.
std::vector<reader::Position> OffsetsOf(const std::vector<Piece> &pieces)
{
    std::vector<reader::Position> offsets;
    for (const Piece &piece : pieces) {
        offsets.push_back(piece.offset);
    }
    return offsets;
}

char Letter(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return 'L';
    case Alignment::Centre:
        return 'C';
    case Alignment::Right:
        return 'R';
    case Alignment::Justify:
        return 'J';
    }
    // Reached for a value outside the enumerators. With no default above, a compiler can warn when
    // a new alignment is not handled.
    return '?';
}

// The emphasis of a style as letters: B bold, I italic, U underlined, S
// struck out.
std::string EmphasisLetters(const reader::TextStyle &style)
{
    std::string letters;
    // The order of this list fixes the order of the letters, so <B><I> and <I><B> both give BI.
    for (const auto &[on, letter] :
         {std::pair{style.bold, 'B'}, std::pair{style.italic, 'I'}, std::pair{style.underline, 'U'},
          std::pair{style.strikethrough, 'S'}}) {
        if (on) {
            letters += letter;
        }
    }
    return letters;
}

// One line per book: text as itself, a styled run as {colour|size|face}text
// or, with emphasis, {colour|size|face|BIUS}text, a run of the default style
// right after a styled one as {}text,
// a new block as |A and an alignment of the empty current block as ^A (A the
// alignment's letter), an image as [source WxH].
std::string Dump(const std::vector<Piece> &pieces)
{
    std::string dump;
    const Piece *previous = nullptr;
    for (const Piece &piece : pieces) {
        // Utf16 cut by the end of a slice comes as two pieces of one style.
        const bool afterText = previous && previous->kind == Piece::Kind::Text;
        // A block or a picture in between ends the run, so the style is written again after it
        // even when it has not changed: "{|||B}a|L{|||B}b".
        const bool continues = afterText && previous->style == piece.style;
        // Set after both flags are worked out, since they look at the piece before this one.
        previous = &piece;
        switch (piece.kind) {
        case Piece::Kind::Text:
            // The marker is needed only between two texts. After a block or a picture, text
            // without a style is plain: "a|Lb".
            if (!continues && piece.style == reader::TextStyle{} && afterText) {
                // Back to the default style on the same line.
                dump += "{}";
            } else if (!continues && piece.style != reader::TextStyle{}) {
                // Parts that are not set stay empty between their bars, and a size of 0 counts as
                // not set. Bold text of size 5 gives {|5||B}, while the bar before the emphasis is
                // left out when there is none.
                dump +=
                    '{' + Utf8(piece.style.colour) + '|' +
                    (piece.style.size ? std::to_string(piece.style.size) : std::string()) + '|' +
                    Utf8(piece.style.face) +
                    (EmphasisLetters(piece.style).empty() ? std::string()
                                                          : '|' + EmphasisLetters(piece.style)) +
                    '}';
            }
            dump += Utf8(piece.text);
            break;
        case Piece::Kind::Block:
            dump += '|';
            dump += Letter(piece.alignment);
            break;
        case Piece::Kind::Align:
            dump += '^';
            dump += Letter(piece.alignment);
            break;
        case Piece::Kind::Image:
            // A size the markup did not give arrives as -1 and is printed so: [a.png -1x-1].
            dump += '[' + Utf8(piece.source) + ' ' + std::to_string(piece.width) + 'x' +
                    std::to_string(piece.height) + ']';
            break;
        }
    }
    return dump;
}

// One row of the table: the markup to read and the Dump() expected from it. The name labels the
// row in failure messages.
struct PreviewCase
{
    const char *name;
    const char16_t *markup;
    const char *shown;
};

// GoogleTest finds this function by the argument's type and prints the name where it would
// otherwise print the raw bytes of the row.
void PrintTo(const PreviewCase &row, std::ostream *out)
{
    *out << row.name;
}

// Holds nothing of its own; it ties the rows of the table to the tests below, so each row is read
// whole, in slices and in windows.
class ReadsLikeABrowser : public testing::TestWithParam<PreviewCase>
{
};

TEST_P(ReadsLikeABrowser, WholeText)
{
    const PreviewCase &c = GetParam();
    // The plain reading in one go. If this fails along with the other two tests of a row, the
    // markup rules are at fault rather than the carrying over between slices.
    EXPECT_EQ(Dump(ReadAll(c.markup)), c.shown);
}

// Any cut of the text into two slices reads the same as the whole: the open
// blocks and fonts, a cut tag and a cut reference carry over.
TEST_P(ReadsLikeABrowser, InTwoSlicesAtEveryCut)
{
    const PreviewCase &c = GetParam();
    const Utf16View text(c.markup);
    // Both ends are included. A cut at 0 starts with an empty slice, and a cut at the full length
    // reads the same text twice, which must not add anything.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        EXPECT_EQ(Dump(ReadInSlices(text, {cut})), c.shown) << "cut at " << cut;
    }
}

// A reader that sees only the text it may still need reads as one that sees
// the whole: it never looks back before what it has decided.
TEST_P(ReadsLikeABrowser, InWindowsAtEveryCut)
{
    const PreviewCase &c = GetParam();
    const Utf16View text(c.markup);
    const std::vector<Piece> whole = ReadInSlices(text, {});
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const std::vector<Piece> windowed = ReadInWindows(text, {cut});
        EXPECT_EQ(Dump(windowed), c.shown) << "cut at " << cut;
        // Compared with slices of the same cut and not with the whole reading, because a text run
        // divided by the cut comes as two pieces and so has one offset more.
        EXPECT_EQ(OffsetsOf(windowed), OffsetsOf(ReadInSlices(text, {cut}))) << "cut at " << cut;
    }
    // Without a cut the runs are not divided, so here the offsets must equal those of the whole.
    EXPECT_EQ(OffsetsOf(ReadInWindows(text, {})), OffsetsOf(whole));
}

// Expected strings use the notation of Dump(). Relative font sizes count from 3, not from the font
// around them: "+2" inside SIZE=1 gives 5 and -1 gives 2. Sizes are held within 1..7, so 9 becomes
// 7 and 0 becomes 1, while an unreadable size keeps the outer one. A closing emphasis tag ends
// just its own element: after <B><I>x</B> the italic goes on. A blank waits for what follows it:
// it keeps the style it was seen in, and is dropped at the end of a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsLikeABrowser,
    testing::Values(
        PreviewCase{
            "BookHeader",
            u"<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > "
            u"\"<BR>T<BR><BR>\r\nA<BR><BR>\r\nx",
            "^C{#000000|3|Zovov Izude}\"|C{#000000|3|Zovov Izude}T|C|C{#000000|3|Zovov "
            "Izude}A|C|C{#000000|3|Zovov Izude}x"},
        PreviewCase{"LineBreakOfTheTextIsABlank", u"one\r\ntwo\rthree\nfour", "one two three four"},
        PreviewCase{"BrBreaksTheLine", u"one<BR>two<br>three</br>four", "one|Ltwo|Lthree|Lfour"},
        PreviewCase{"BlanksCollapse", u"  a \t b  <BR>  c  ", "a b|Lc"},
        PreviewCase{"EmptyLines", u"a<BR><BR>b", "a|L|Lb"},
        PreviewCase{"AlignQuotedUnquotedAnyCase",
                    u"<div align=center>c<DIV ALIGN='right'>r<Div Align=\"JUSTIFY\">j<DIV "
                    u"ALIGN=\"Left\">l",
                    "^Cc|Rr|Jj|Ll"},
        PreviewCase{"DivClosesBackToTheOuterBlock", u"a<DIV ALIGN=RIGHT>b</DIV>c", "a|Rb|Lc"},
        PreviewCase{"DivAfterBrStartsNoEmptyLine", u"a<BR><DIV ALIGN=CENTER>b", "a|L^Cb"},
        PreviewCase{"UnknownAlignInherits", u"<DIV ALIGN=CENTER><DIV ALIGN=MIDDLE>a</DIV>b",
                    "^Ca|Cb"},
        PreviewCase{"StrayClosingDivLeftOut", u"a</DIV>b", "ab"},
        PreviewCase{"ColourWithAndWithoutHash",
                    u"<FONT COLOR=ff0000>a<FONT COLOR=\"#00FF00\">b<FONT COLOR=#ABC>c<FONT "
                    u"COLOR=red>d",
                    "{#ff0000||}a{#00ff00||}b{#aabbcc||}c{red||}d"},
        PreviewCase{"SizeOnTheHtmlScale",
                    u"<FONT SIZE=1>a<FONT SIZE=\"+2\">b<FONT SIZE=-1>c<FONT SIZE=9>d<FONT "
                    u"SIZE=0>e<FONT SIZE=big>f",
                    "{|1|}a{|5|}b{|2|}c{|7|}d{|1|}ef"},
        PreviewCase{"FontClosesBackToTheOuterStyle",
                    u"<FONT FACE=\"Arial\">a<FONT COLOR=000000>b</FONT>c</FONT>d</FONT>e",
                    "{||Arial}a{#000000||Arial}b{||Arial}c{}de"},
        PreviewCase{"Image", u"x <IMG SRC=\"pic.png\" WIDTH=\"40\" HEIGHT='30'> y",
                    "x [pic.png 40x30] y"},
        PreviewCase{
            "ImageSizesNotGiven",
            u"<IMG SRC=a.png WIDTH=\"50%\" HEIGHT=\"high\"><img src=\"b c.png\" width=12px>",
            "[a.png -1x-1][b c.png 12x-1]"},
        PreviewCase{"QuotedGreaterThanStaysInTheTag", u"<IMG SRC=\"a>b.png\" WIDTH=1 HEIGHT=2>x",
                    "[a>b.png 1x2]x"},
        PreviewCase{"UnknownTagsLeftOutTheirTextShown",
                    u"a<BX>b</BX><SPAN CLASS=\"x\">c</SPAN><!-- <BR> -->d<?xml?>e<!DOCTYPE "
                    u"html>f<Sx>g</Ux>",
                    "abcdefg"},
        PreviewCase{"PlainLessThanAmpersandQuote", u"a < b & c \"d\" x<3 y<",
                    "a < b & c \"d\" x<3 y<"},
        PreviewCase{"CharacterReferences",
                    u"&amp;&lt;&gt;&quot;&#1071;&#x44F;&amp AT&T &bogus; &#; &#0;",
                    "&<>\"\u042F\u044F& AT&T &bogus; &#; \uFFFD"},
        PreviewCase{"UnfinishedTagAtTheEndLeftOut", u"a<BR", "a"},
        PreviewCase{"UnfinishedCommentAtTheEndLeftOut", u"a<!-- b", "a"},
        PreviewCase{"CommentsEndAtTheirFirstCloser",
                    u"a<!-- x --->b<!---->c<!-- <B> -- -> --!>-->d<!--->e-->f", "abcdf"},
        PreviewCase{"LongNumericReferences",
                    u"&#0000000000065;&#x00000000041z&#99999999999;&#x1F600;&#12",
                    "AAz\uFFFD\U0001F600\u000C"},
        PreviewCase{"UnfinishedQuotedValueAtTheEndLeftOut", u"a<FONT FACE=\"b>c<BR>d", "a"},
        PreviewCase{"EmphasisOfEachTag", u"a<B>b</B><I>c</I><U>d</U><S>e</S>f",
                    "a{|||B}b{|||I}c{|||U}d{|||S}e{}f"},
        PreviewCase{"EmphasisOtherNamesAnyCase",
                    u"<strong>a</STRONG><Em>b</eM><STRIKE>c</strike><u >d</u\t><b/>e",
                    "{|||B}a{|||I}b{|||S}c{|||U}d{|||B}e"},
        PreviewCase{"EmphasisCloseTagEndsItsOwnElementOnly", u"<B><I>x</B>y</I>z<U><S>p</U>q",
                    "{|||BI}x{|||I}y{}z{|||US}p{|||S}q"},
        PreviewCase{"EmphasisNestedOfOneNameEachCounts", u"<U><U>x</U>y</U>z", "{|||U}xy{}z"},
        PreviewCase{"EmphasisClosedOnlyByItsOwnName",
                    u"<B>a</STRONG>b</B>c<S>d</STRIKE>e</S>f<I>g</EM>h",
                    "{|||B}ab{}c{|||S}de{}f{|||I}gh"},
        PreviewCase{"EmphasisStrayCloseTagsLeftOut", u"</B></I>a<B>b</U>c", "a{|||B}bc"},
        PreviewCase{"EmphasisAndFontCloseApart",
                    u"<B><FONT COLOR=red>x</B>y</FONT>z<FONT SIZE=5><I>p</FONT>q</I>r",
                    "{red|||B}x{red||}y{}z{|5||I}p{|||I}q{}r"},
        PreviewCase{"EmphasisGoesOnAcrossLinesAndBlocks",
                    u"<B>a<BR>b<DIV ALIGN=CENTER>c</DIV>d</B>e",
                    "{|||B}a|L{|||B}b|C{|||B}c|L{|||B}d{}e"},
        PreviewCase{"EmphasisWithoutTextShowsOnlyItsBlank", u"a<B></B><I> </I>b", "a{|||I} {}b"},
        PreviewCase{"BlankKeepsTheStyleItWasSeenIn", u"a <U>b</U> c<U> d </U>e <B><I>f",
                    "a {|||U}b{} c{|||U} d {}e {|||BI}f"},
        PreviewCase{"BlankBeforeAFontKeepsTheOuterStyle",
                    u"a <FONT COLOR=red>b </FONT><FONT SIZE=5> c</FONT>", "a {red||}b {|5|}c"},
        PreviewCase{"BlankAtTheEndOfALineIsNotShownWhateverItsStyle",
                    u"a <U><BR>b </U><DIV ALIGN=RIGHT>c <S>", "a|L{|||U}b|Rc"},
        PreviewCase{"BlankBeforeAPictureKeepsItsStyle", u"a <U><IMG SRC=p.png>b",
                    "a [p.png -1x-1]{|||U}b"},
        PreviewCase{"CenterCentresItsBlock", u"a<center>b</CENTER>c</center>d", "a|Cb|Lcd"},
        PreviewCase{"ParagraphAlignsAndANewOneClosesIt",
                    u"<P ALIGN=CENTER>a<p align=right>b</P>c</P><DIV><P>d<DIV>e</DIV>f",
                    "^Ca|Rb|Lc|Ld|Le|Lf"},
        PreviewCase{"HeadingsBoldAndSizedAsABrowserDrawsThem",
                    u"<H1>a</H1><h3 align=center>b</h3><H6>c</h6>d",
                    "{|6||B}a|L^C{|4||B}b|L{|1||B}c|Ld"},
        PreviewCase{"FontInsideAHeadingStartsFromItsSize",
                    u"<FONT SIZE=2><H2>a<FONT COLOR=red>b<FONT SIZE=7>c</H2>d",
                    "{|5||B}a{red|5||B}b{red|7||B}c|L{red|7|}d"},
        PreviewCase{"HeadingClosesAnOpenHeadingAndAnyCloseTagEndsIt",
                    u"<H1>a<H2>b</H1>c<CENTER><H4>d</H5>e", "{|6||B}a|L{|5||B}b|Lc|C{|3||B}d|Ce"}),
    CaseName{});

// Each piece names the block it stands in, so that a reader of the whole
// book can tell a block the writer centred from text centred by an outer one.
TEST(BookPreview, PiecesNameTheirBlockWhatCentredItAndTheirHeading)
{
    // Each block is known by the offset of the tag that opened it, so the first DIV is block 0. A
    // <BR> starts a new line but not a new block, which is why 'b' still belongs to 0.
    const Utf16 text = u"<DIV ALIGN=CENTER>a<BR>b<DIV ALIGN=LEFT>c</DIV>d<DIV>e"
                       u"<P ALIGN=CENTER>f</P><H2>g";
    const auto at = [&](Utf16View tag) {
        // Finds the first occurrence, so the tag passed in must be in the text and be written so
        // that it matches no earlier one.
        return Position(text.find(tag));
    };
    struct Expected
    {
        char16_t text;
        Position block;
        // The offset of the tag that centred the text, which may be an outer block: 'e' stands in
        // its own DIV but is centred by the one at 0. It is -1 where nothing centres the text, as
        // inside ALIGN=LEFT.
        Position centredBy;
        // 0 outside a heading, otherwise the number in its tag, so 2 for <H2>.
        int headingLevel;
    };
    const Expected expected[] = {
        {u'a', 0, 0, 0},
        {u'b', 0, 0, 0},
        {u'c', at(u"<DIV ALIGN=LEFT>"), -1, 0},
        {u'd', 0, 0, 0},
        {u'e', at(u"<DIV>e"), 0, 0},
        {u'f', at(u"<P ALIGN"), at(u"<P ALIGN"), 0},
        {u'g', at(u"<H2>"), 0, 2},
    };
    std::vector<Piece> texts;
    for (const Piece &piece : ReadAll(text)) {
        // Reading also yields block and alignment pieces, which would upset the one-to-one match
        // with the expected rows.
        if (piece.kind == Piece::Kind::Text) {
            texts.push_back(piece);
        }
    }
    // Stops the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(texts.size(), std::size(expected));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, Utf16(1, expected[i].text));
        EXPECT_EQ(texts[i].block, expected[i].block) << i;
        EXPECT_EQ(texts[i].centredBy, expected[i].centredBy) << i;
        EXPECT_EQ(texts[i].headingLevel, expected[i].headingLevel) << i;
    }
}

TEST(BookPreview, BlocksRecordWhereTheirTextBegins)
{
    const Utf16 text = u"ab<BR>\r\ncd<DIV ALIGN=CENTER>ef";
    const std::vector<Piece> pieces = ReadAll(text);
    // The pieces are "ab", a block, "cd", a block and "ef".
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[1].kind, Piece::Kind::Block);
    // Right behind the tag, at 2 + 4 = 6. The line break in the markup comes after that point, so
    // the text "cd" has its own offset of 8.
    EXPECT_EQ(pieces[1].offset, Position(text.find(u"<BR>") + 4));
    EXPECT_EQ(pieces[2].offset, Position(text.find(u"cd")));
    EXPECT_EQ(pieces[3].kind, Piece::Kind::Block);
    // No blank follows the DIV tag, so here the block and its text begin at the same place, 28.
    EXPECT_EQ(pieces[3].offset, Position(text.find(u"ef")));
}

// A text that grows by one character at a time, with constructs that stay
// open for a long way, reads as the whole.
TEST(BookPreview, LongOpenConstructsInOneCharacterSlices)
{
    // No quote and no "-->": each construct below stays open all along it.
    const Utf16 filler = u"words <BR> & more > = -- - -> text\r\n";
    // Inside the quotes the <BR> and > of the filler belong to the value and must not end the tag.
    Utf16 book = u"<FONT FACE=\"";
    for (int i = 0; i < 40; ++i) {
        book += filler;
    }
    book += u"\">a<!--";
    for (int i = 0; i < 40; ++i) {
        book += filler;
    }
    book += u"-->b&#";
    // Leading zeros keep the reference open for 500 characters without changing its value: 66 is
    // 'B'.
    book += Utf16(500, u'0');
    book += u"66;c<IMG SRC='";
    for (int i = 0; i < 40; ++i) {
        book += filler;
    }
    book += u"' WIDTH=5>d";
    std::vector<std::size_t> cuts(book.size());
    // Cuts at 0, 1, 2 and so on up to the last character. The helpers add the reading of the full
    // text themselves.
    std::iota(cuts.begin(), cuts.end(), 0);
    const std::string whole = Dump(ReadAll(book));
    EXPECT_EQ(Dump(ReadInSlices(book, cuts)), whole);
    EXPECT_EQ(Dump(ReadInWindows(book, cuts)), whole);
    // The text opens with a style that has no colour, so the long quoted value was taken as part
    // of the FONT tag.
    EXPECT_EQ(whole.substr(0, 2), "{|");
    // The comment between a and b has left no trace, and the long reference has become B.
    EXPECT_NE(whole.find("}abBc["), std::string::npos) << whole;
    // The source loses the line break at its end, the height was not given, and the style is
    // written again after the picture.
    EXPECT_NE(whole.find("text 5x-1]{"), std::string::npos) << whole;
}

// What a checkpoint needs: a reader copy that read the text before a change
// tells whether, past the change, it goes on as the reader of the changed
// text does; shifted, it then reads the rest of the changed text as the
// whole changed text reads.
TEST(BookPreview, ReaderPastAChangeComparesWithItsCheckpoint)
{
    // One change to a text: the markup before and after it, and whether a reader that has passed
    // the change should end up in the same state.
    struct Edit
    {
        const char *name;
        const char16_t *before;
        const char16_t *after;
        Position changeFrom;
        // Where the replaced part ends in the old text; what lies from here on is the same in both
        // texts. It equals the place of the change for a pure insertion, and is 2 where the 'b' of
        // "ab" is removed.
        Position oldEnd;
        // False when the change leaves something behind that later text depends on: an open block,
        // other emphasis, a closed comment or a different attribute value. Typing inside a comment
        // leaves nothing, as its text is not shown.
        bool same;
    };
    // Each text ends in markup still open, then the same rest follows.
    const Edit edits[] = {
        {"TypingInsideAnOpenComment", u"a<!-- one two", u"a<!-- one xyz two", 9, 9, true},
        {"TypingBeforeAnOpenComment", u"ab c<!-- one", u"abx c<!-- one", 2, 2, true},
        {"TypingInsideAnOpenQuotedValue", u"a<FONT FACE=\"one two", u"a<FONT FACE=\"one x two", 16,
         16, false},
        {"TypingBeforePlainText", u"ab<BR>cd", u"abxy<BR>cd", 2, 2, true},
        {"TypingBeforeALessThan", u"ab<BR>cd<", u"abx<BR>cd<", 2, 2, true},
        {"TypingBeforeAReference", u"ab<BR>cd&#12", u"a<BR>cd&#12", 1, 2, true},
        {"TypingBeforeAnOpenTag", u"ab<FONT FACE=\"one", u"abcd<FONT FACE=\"one", 2, 2, true},
        {"OpeningABlockBefore", u"ab<BR>c<FONT", u"a<DIV ALIGN=RIGHT>b<BR>c<FONT", 1, 1, false},
        {"ClosingTheComment", u"a<!-- one two", u"a<!-- one --> two", 9, 9, false},
        {"OpeningBoldBefore", u"ab<BR>c<FONT", u"a<B>b<BR>c<FONT", 1, 1, false},
        {"ClosingItalicBefore", u"<I>ab<BR>c<FONT", u"<I>a</I>b<BR>c<FONT", 4, 4, false},
        {"TypingInsideUnderline", u"<U>ab<BR>c<FONT", u"<U>axyb<BR>c<FONT", 4, 4, true},
    };
    // Holds an end for each construct the rows leave open: a "-->", both kinds of quote, a > for a
    // tag, and a blank that ends a reference.
    const Utf16 rest = u" more -->x<BR>\"' WIDTH=3>y<FONT COLOR=red>z";
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        const Utf16 before = edit.before;
        const Utf16 after = edit.after;
        std::vector<Piece> ignored;
        Reader checkpoint;
        // Neither reader gets finish() here, so a comment, tag or reference at the end of the text
        // stays open and is part of the state compared.
        checkpoint.read(before, ignored);
        Reader repaired;
        repaired.read(after, ignored);
        EXPECT_EQ(repaired.sameStateAs(checkpoint, edit.oldEnd), edit.same);
        if (!edit.same) {
            continue;
        }
        // The checkpoint, moved into the changed text, reads on like it.
        checkpoint.shift(edit.oldEnd, Position(after.size()) - Position(before.size()));
        // Both readers now stand at the end of the changed text. For the first row the checkpoint
        // was moved by 17 - 13 = 4 to get there, and the same rest follows for both.
        const Utf16 whole = after + rest;
        std::vector<Piece> fromCheckpoint;
        std::vector<Piece> fromRepaired;
        checkpoint.read(whole, fromCheckpoint);
        checkpoint.finish(whole, fromCheckpoint);
        repaired.read(whole, fromRepaired);
        repaired.finish(whole, fromRepaired);
        EXPECT_EQ(Dump(fromCheckpoint), Dump(fromRepaired));
        // Must hold before the loop indexes both lists.
        ASSERT_EQ(fromCheckpoint.size(), fromRepaired.size());
        for (std::size_t i = 0; i < fromCheckpoint.size(); ++i) {
            // Equal dumps don't prove equal places: an offset the shift had missed would show up
            // here.
            EXPECT_EQ(fromCheckpoint[i].offset, fromRepaired[i].offset) << "piece " << i;
        }
    }
}

// A book fed in many small slices, as the preview reads a large one, reads
// as the whole: every piece's kind, style (emphasis too) and offset.
TEST(BookPreview, ManySmallSlicesReadAsTheWhole)
{
    Utf16 book = u"<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > "
                 u"\"<BR>";
    for (int line = 0; line < 200; ++line) {
        const std::string number = std::to_string(line);
        const std::string size = std::to_string(line % 7 + 1);
        // The mixture is meant to cross slice borders in many states. Sizes run through 1..7, the
        // reference takes each value from 0 to 199, and the emphasis tags open and close on
        // different lines, so that elements overlap, pile up and meet closing tags with nothing to
        // close.
        book += FromAscii("line " + number + " &amp; &#" + number + "; <FONT SIZE=" + size +
                          ">more</FONT> " + (line % 3 == 0 ? "<B><I>" : "</B>") +
                          (line % 5 == 0 ? "<S>" : "</S></I>") + "<IMG SRC=\"p" + number +
                          ".png\" WIDTH=" + size + " HEIGHT=3><!-- a -- comment --><BR>\r\n");
        if (line % 50 == 0) {
            book += u"<DIV ALIGN=\"LEFT\">";
        }
    }
    const std::vector<Piece> whole = ReadAll(book);
    // Slices of 1 cut inside every construct, 2, 3 and 7 fall at shifting places within them, and
    // 64 can take in several constructs at once.
    for (const std::size_t sliceSize : {1, 2, 3, 7, 64}) {
        std::vector<std::size_t> cuts;
        // Stops short of the full length, because ReadInSlices() reads the whole text last anyway.
        for (std::size_t cut = sliceSize; cut < book.size(); cut += sliceSize) {
            cuts.push_back(cut);
        }
        const std::vector<Piece> pieces = ReadInSlices(book, cuts);
        EXPECT_EQ(Dump(pieces), Dump(whole)) << "slices of " << sliceSize;
        std::vector<Position> blockOffsets;
        std::vector<Position> wholeBlockOffsets;
        for (const Piece &piece : pieces) {
            // Offsets of text are left out: a run divided between slices comes as more pieces than
            // in the whole reading. Blocks, alignments and pictures come as one piece however the
            // text is cut.
            if (piece.kind != Piece::Kind::Text) {
                blockOffsets.push_back(piece.offset);
            }
        }
        for (const Piece &piece : whole) {
            if (piece.kind != Piece::Kind::Text) {
                wholeBlockOffsets.push_back(piece.offset);
            }
        }
        EXPECT_EQ(blockOffsets, wholeBlockOffsets) << "slices of " << sliceSize;
    }
}

} // namespace
