// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookPreview.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using markup::preview::Alignment;
using markup::preview::Piece;
using markup::preview::ReadAll;
using markup::preview::Reader;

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
    // Reached by a value that no case names; it then shows in the dump as a question mark.
    return '?';
}

// One line per book: text as itself, a styled run as {colour|size|face}text,
// a new block as |A and an alignment of the empty current block as ^A (A the
// alignment's letter), an image as [source WxH].
std::string Dump(const std::vector<Piece> &pieces)
{
    QString dump;
    const Piece *previous = nullptr;
    for (const Piece &piece : pieces) {
        // Text cut by the end of a slice comes as two pieces of one style.
        const bool continues =
            previous && previous->kind == Piece::Kind::Text && previous->style == piece.style;
        previous = &piece;
        switch (piece.kind) {
        case Piece::Kind::Text:
            // A style is written where a run begins, and a block or image in between begins a new
            // one, so BookHeader repeats its style after a break. Text in the default style gets
            // no mark: in FontClosesBackToTheOuterStyle the "c" is in Arial and the "d" is plain,
            // yet they stand side by side.
            if (piece.style != markup::preview::TextStyle{} && !continues) {
                // A size of 0 means none was given and leaves its place empty, as in {||Arial}.
                dump += u'{' + piece.style.colour + u'|' +
                        (piece.style.size ? QString::number(piece.style.size) : QString()) + u'|' +
                        piece.style.face + u'}';
            }
            dump += piece.text;
            break;
        case Piece::Kind::Block:
            dump += u'|' + QChar::fromLatin1(Letter(piece.alignment));
            break;
        case Piece::Kind::Align:
            dump += u'^' + QChar::fromLatin1(Letter(piece.alignment));
            break;
        case Piece::Kind::Image:
            // A width or height that is missing or no plain number shows as -1, so "50%" gives -1
            // while "12px" gives 12.
            dump += u'[' + piece.source + u' ' + QString::number(piece.width) + u'x' +
                    QString::number(piece.height) + u']';
            break;
        }
    }
    return dump.toStdString();
}

struct PreviewCase
{
    const char *name;
    const char16_t *markup;
    // Compared with the UTF-8 that Dump returns.
    const char *shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of its raw bytes.
void PrintTo(const PreviewCase &row, std::ostream *out)
{
    *out << row.name;
}

class ReadsLikeABrowser : public testing::TestWithParam<PreviewCase>
{
};

TEST_P(ReadsLikeABrowser, WholeText)
{
    const PreviewCase &c = GetParam();
    EXPECT_EQ(Dump(ReadAll(QStringView(c.markup))), c.shown);
}

// Any cut of the text into two slices reads the same as the whole: the open
// blocks and fonts, a cut tag and a cut reference carry over.
TEST_P(ReadsLikeABrowser, InTwoSlicesAtEveryCut)
{
    const PreviewCase &c = GetParam();
    const QStringView text(c.markup);
    // Both ends are included, so that an empty first or last slice is tried too: the four
    // characters of "a<BR" give five cuts. Each cut needs a fresh Reader, because a reader carries
    // its state from slice to slice.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        Reader reader;
        std::vector<Piece> pieces;
        reader.read(text.first(cut), pieces);
        reader.read(text.sliced(cut), pieces);
        // Tells the reader that nothing follows. Only then can an open end be settled: the last
        // "<" of "y<" turns out to be text, while the unfinished tag of "a<BR" is dropped.
        reader.finish(pieces);
        EXPECT_EQ(Dump(pieces), c.shown) << "cut at " << cut;
    }
}

// In BookHeader the DIV meets a block that is still empty and so only aligns it (^C), while each
// BR starts a new one (|C); the line break behind a BR adds no blank, as blanks at the start of a
// line are dropped. In SizeOnTheHtmlScale the signed sizes count from 3 and not from the font
// around them: "+2" gives 5, and "-1" inside it gives 2 rather than 4. A 9 is cut to 7, a 0 raised
// to 1, and "big" changes nothing.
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
                    "{||Arial}a{#000000||Arial}b{||Arial}cde"},
        PreviewCase{"Image", u"x <IMG SRC=\"pic.png\" WIDTH=\"40\" HEIGHT='30'> y",
                    "x [pic.png 40x30] y"},
        PreviewCase{
            "ImageSizesNotGiven",
            u"<IMG SRC=a.png WIDTH=\"50%\" HEIGHT=\"high\"><img src=\"b c.png\" width=12px>",
            "[a.png -1x-1][b c.png 12x-1]"},
        PreviewCase{"QuotedGreaterThanStaysInTheTag", u"<IMG SRC=\"a>b.png\" WIDTH=1 HEIGHT=2>x",
                    "[a>b.png 1x2]x"},
        PreviewCase{"UnknownTagsLeftOutTheirTextShown",
                    u"a<B>b</B><SPAN CLASS=\"x\">c</SPAN><!-- <BR> -->d<?xml?>e<!DOCTYPE html>f",
                    "abcdef"},
        PreviewCase{"PlainLessThanAmpersandQuote", u"a < b & c \"d\" x<3 y<",
                    "a < b & c \"d\" x<3 y<"},
        PreviewCase{"CharacterReferences",
                    u"&amp;&lt;&gt;&quot;&#1071;&#x44F;&amp AT&T &bogus; &#; &#0;",
                    "&<>\"\u042F\u044F& AT&T &bogus; &#; \uFFFD"},
        PreviewCase{"UnfinishedTagAtTheEndLeftOut", u"a<BR", "a"},
        PreviewCase{"UnfinishedCommentAtTheEndLeftOut", u"a<!-- b", "a"}),
    CaseName{});

TEST(BookPreview, BlocksRecordWhereTheirTextBegins)
{
    const QString text = QStringLiteral("ab<BR>\r\ncd<DIV ALIGN=CENTER>ef");
    const std::vector<Piece> pieces = ReadAll(text);
    // An ASSERT, because the lines below index into the pieces. The five are "ab", a block, "cd",
    // a block and "ef".
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[1].kind, Piece::Kind::Block);
    // The block begins right behind the tag, at offset 6, where the line break stands; the text
    // "cd" begins only after that, at 8.
    EXPECT_EQ(pieces[1].offset, text.indexOf(u"<BR>") + 4);
    EXPECT_EQ(pieces[2].offset, text.indexOf(u"cd"));
    EXPECT_EQ(pieces[3].kind, Piece::Kind::Block);
    EXPECT_EQ(pieces[3].offset, text.indexOf(u"ef"));
}

// A book fed in many small slices, as the preview reads a large one, reads
// as the whole: every piece's kind, style and offset.
TEST(BookPreview, ManySmallSlicesReadAsTheWhole)
{
    QString book = QStringLiteral(
        "<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > \"<BR>");
    for (int line = 0; line < 200; ++line) {
        book += QStringLiteral("line %1 &amp; <FONT SIZE=%2>more</FONT> <IMG SRC=\"p%1.png\" "
                               "WIDTH=%2 HEIGHT=3><BR>\r\n")
                    .arg(line)
                    .arg(line % 7 + 1);
        if (line % 50 == 0) {
            book += QStringLiteral("<DIV ALIGN=\"LEFT\">");
        }
    }
    const std::vector<Piece> whole = ReadAll(book);
    // With slices of 1 every tag and reference arrives character by character; 3 and 7 make the
    // cuts wander through the lines, and 64 can hold several tags at once.
    for (const qsizetype sliceSize : {1, 3, 7, 64}) {
        Reader reader;
        std::vector<Piece> pieces;
        for (qsizetype from = 0; from < book.size(); from += sliceSize) {
            // The last slice may be shorter, since sliced must not reach past the end.
            reader.read(QStringView(book).sliced(from, std::min(sliceSize, book.size() - from)),
                        pieces);
        }
        reader.finish(pieces);
        EXPECT_EQ(Dump(pieces), Dump(whole)) << "slices of " << sliceSize;
        std::vector<qsizetype> blockOffsets;
        std::vector<qsizetype> wholeBlockOffsets;
        for (const Piece &piece : pieces) {
            // Text pieces are left out: a slice's end may cut one run into several, each with an
            // offset of its own that the whole does not have. Dump joins such runs, so their text
            // and style are compared above.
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
