// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupScanner.h"
#include "BookPreview.h"
#include "CaseName.h"
#include "MarkupCheckpoints.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using reader::MarkupCheckpoints;
using reader::MarkupClass;
using reader::MarkupRun;
using reader::MarkupState;
using Mode = reader::MarkupState::Mode;

reader::Utf16 FromAscii(std::string_view ascii)
{
    return reader::Utf16(ascii.begin(), ascii.end());
}

// Without blanks: which characters are shown, whatever blanks and line
// breaks the reader shows between them.
std::string Collapsed(std::string_view text)
{
    std::string collapsed;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') {
            collapsed += c;
        }
    }
    return collapsed;
}

// What the reader shows of a whole text: its pieces' text.
std::string ShownByReader(std::string_view text)
{
    std::string shown;
    for (const reader::Piece &piece : reader::ReadAll(FromAscii(text))) {
        for (const char16_t c : piece.text) {
            shown += char(c);
        }
    }
    return Collapsed(shown);
}

// The runs of a whole text, its end included.
std::vector<MarkupRun> RunsOf(std::string_view text)
{
    std::vector<MarkupRun> runs;
    const MarkupState end = reader::ClassifyMarkup({}, text, 0, runs);
    reader::FinishMarkup(end, text.size(), runs);
    return runs;
}

// One letter per byte: ' ' text, 't' tag, 'a' attribute name, 'v' value,
// 'c' comment.
std::string ClassLetters(std::string_view text, const std::vector<MarkupRun> &runs)
{
    std::string letters(text.size(), ' ');
    for (const MarkupRun &run : runs) {
        static constexpr char kLetters[] = " tavc";
        for (std::size_t i = run.offset; i < run.offset + run.length && i < text.size(); ++i) {
            letters[i] = kLetters[std::size_t(run.kind)];
        }
    }
    return letters;
}

// What the scanner leaves as the book's text: bytes in no run, and of an
// unclosed tag at the end none.
std::string ShownByScanner(std::string_view text)
{
    std::size_t markupStart = 0;
    std::vector<MarkupRun> runs;
    const MarkupState end = reader::ClassifyMarkup({}, text, 0, runs, &markupStart);
    const bool unclosed = end.inMarkup() && end.mode != Mode::Lt && end.mode != Mode::LtSlash;
    const std::string letters = ClassLetters(text, runs);
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (letters[i] == ' ' && !(unclosed && i >= markupStart)) {
            shown += text[i];
        }
    }
    return Collapsed(shown);
}

struct MarkupCase
{
    std::string name;
    std::string text;
};

class ScannerAgreesWithReader : public testing::TestWithParam<MarkupCase>
{
};

// Fed the text one character at a time, the reader holds back exactly what
// the scanner finds to be markup still open (or a '<' not yet decided), from
// the same '<'; and both show the same characters of the whole text.
TEST_P(ScannerAgreesWithReader, OnWhereMarkupBeginsAndEnds)
{
    const std::string &text = GetParam().text;
    const reader::Utf16 wide = FromAscii(text);
    reader::Reader growing;
    std::vector<reader::Piece> pieces;
    MarkupState byteByByte;
    for (std::size_t length = 0; length <= text.size(); ++length) {
        SCOPED_TRACE("after " + std::to_string(length) + " characters: " + text.substr(0, length));
        growing.read(reader::Utf16View(wide).substr(0, length), pieces);
        std::vector<MarkupRun> runs;
        std::size_t markupStart = std::string::npos;
        const MarkupState state = reader::ClassifyMarkup(
            {}, std::string_view(text).substr(0, length), 0, runs, &markupStart);
        if (length > 0) {
            byteByByte =
                reader::ScanMarkup(byteByByte, std::string_view(text).substr(length - 1, 1));
        }
        EXPECT_EQ(byteByByte, state) << "scanned a byte at a time";
        EXPECT_EQ(growing.heldBack() > 0, state.inMarkup());
        if (state.inMarkup()) {
            EXPECT_EQ(std::size_t(growing.firstNeeded()), markupStart);
        }
    }
    EXPECT_EQ(ShownByScanner(text), ShownByReader(text));
}

const MarkupCase kMarkupCases[] = {
    {"PlainText", "just words"},
    {"Tag", "a<b>c"},
    {"CloseTag", "a</p>c"},
    {"LessThanBeforeBlank", "a < b > c"},
    {"LessThanBeforeDigit", "1<2>3"},
    {"SlashBeforeBlank", "a</ b>c"},
    {"SlashBeforeDigit", "a</1>c"},
    {"LessThanTwice", "<</b>x<<i>y"},
    {"UnclosedTag", "a<b c"},
    {"UnclosedTagWithBlanks", "a<font size=3 \r\n"},
    {"UnclosedQuote", "a<b c=\"x>y"},
    {"QuotedGreaterThan", "<a title=\"x>y\">z"},
    {"SingleQuotedGreaterThan", "<a t='x>y'>z"},
    {"QuoteNotAfterEquals", "<a \"x>y\">z"},
    {"BlanksAroundEquals", "<a t = \"x>y\" >z"},
    {"QuoteInsideUnquotedValue", "<a t=x\"y>z\">w"},
    {"EqualsTwice", "<a t==\"x>\">z"},
    {"EqualsInName", "<a=\"x>\">z"},
    {"OtherQuoteInsideValue", "<a t=\"x'>\" u='\">'>z"},
    {"Comment", "a<!-- x -->b"},
    {"CommentWithGreaterThan", "a<!-- x > y -->b"},
    {"CommentOpeningIsNoClosing", "<!-->x-->y"},
    {"CommentOpeningWithDashIsNoClosing", "<!--->x-->y"},
    {"CommentClosedByMoreDashes", "<!-- a --->b"},
    {"CommentWithTagInside", "a<!-- <b>c</b> -->d"},
    {"UnclosedComment", "a<!-- b <i>c"},
    {"UnclosedCommentEndingInDashes", "a<!-- b --"},
    {"BangDashIsDeclaration", "<!-x>y"},
    {"Doctype", "<!DOCTYPE html>x"},
    {"ProcessingInstruction", "<?xml version=\"1.0\"?>x"},
    {"EmptyDeclaration", "<!>x"},
    {"BangAtEnd", "a<!"},
    {"BangDashAtEnd", "a<!-"},
    {"LessThanAtEnd", "a<"},
    {"SlashAtEnd", "a</"},
    {"TagOverLines", "a<b\r\nc>d"},
    {"AttributeOnNextLine", "<a\r\nhref='x'>y</a>"},
    {"CommentOverLines", "a<!--\r\nb\r\n-->c"},
    {"Blocks", "<p align=center>x</p><BR>y<div>z</div>"},
    {"TagThenUnclosedComment", "x<a>y<!--z"},
    {"SlashInsideTag", "a<br/>b<img src=x.png />c"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScannerAgreesWithReader, testing::ValuesIn(kMarkupCases),
                         CaseName());

struct ClassCase
{
    std::string name;
    std::string text;
    // One letter per byte, as ClassLetters writes them.
    std::string classes;
};

class ScannerClassifies : public testing::TestWithParam<ClassCase>
{
};

// Each byte's class, read in one piece and cut in two at every place.
TEST_P(ScannerClassifies, EveryByte)
{
    const ClassCase &row = GetParam();
    ASSERT_EQ(row.text.size(), row.classes.size()) << "a malformed row";
    EXPECT_EQ(ClassLetters(row.text, RunsOf(row.text)), row.classes);
    const std::string_view text = row.text;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<MarkupRun> runs;
        const MarkupState middle = reader::ClassifyMarkup({}, text.substr(0, cut), 0, runs);
        const MarkupState end = reader::ClassifyMarkup(middle, text.substr(cut), cut, runs);
        reader::FinishMarkup(end, text.size(), runs);
        EXPECT_EQ(ClassLetters(text, runs), row.classes) << "cut at " << cut;
    }
}

const ClassCase kClassCases[] = {
    {"TagAndText", "a<BR>b", " tttt "},
    {"CloseTag", "</P>", "tttt"},
    {"Attributes", "<font size=3 color=\"red\">x", "ttttttaaaatvtaaaaatvvvvvt "},
    {"BlanksAroundEquals", "<p align = 'x>'>", "tttaaaaatttvvvvt"},
    {"AttributeWithoutValue", "<a b c=d>", "tttatatvt"},
    {"SelfClosing", "<br/>", "ttttt"},
    {"Comment", "a<!--b-->c", " cccccccc "},
    {"Declaration", "<!DOCTYPE x>y", "cccccccccccc "},
    {"Instruction", "<?x?>y", "ccccc "},
    {"NotATag", "a < b</ 1", "         "},
    {"LessThanAtEndIsText", "a<", "  "},
    {"BangAtEndIsUnclosed", "a<!", " cc"},
    {"UnclosedComment", "<!--a<b>", "cccccccc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScannerClassifies, testing::ValuesIn(kClassCases), CaseName());

// A markup-rich text whose state changes often.
std::string SampleBook(std::size_t lines)
{
    std::string book;
    for (std::size_t i = 0; i < lines; ++i) {
        book += i % 7 == 3 ? "<font color=\"#a>0\">Line " : "Line ";
        book += std::to_string(i);
        book += i % 11 == 5 ? "<!-- note\r\n" : " text -->";
        book += "<BR>\r\n";
    }
    return book;
}

MarkupCheckpoints::Pieces PiecesOf(const std::string &text)
{
    return [&text](std::size_t offset, std::size_t length) {
        return std::array<std::string_view, 2>{std::string_view(text).substr(offset, length), {}};
    };
}

// After any edits, a checkpoint holds the state a scan from the start finds
// at its place.
TEST(MarkupCheckpoints, HoldTheStateOfAScanFromTheStartAfterEdits)
{
    std::string text = SampleBook(3000);
    MarkupCheckpoints checkpoints(512);
    const auto pieces = PiecesOf(text);
    std::mt19937 random(28);
    const std::string insertions[] = {"x", "<", "<!--", "-->", "\"", ">", "<a b='", "\r\n"};
    for (int round = 0; round < 1000; ++round) {
        const std::size_t offset = random() % (text.size() + 1);
        const std::size_t removed = std::min<std::size_t>(random() % 4, text.size() - offset);
        const std::string &inserted = insertions[random() % std::size(insertions)];
        text.replace(offset, removed, inserted);
        checkpoints.edited(offset, removed, inserted.size());
        const std::size_t looked = random() % (text.size() + 1);
        const MarkupCheckpoints::Checkpoint found = checkpoints.before(looked, pieces);
        ASSERT_LE(found.offset, looked);
        ASSERT_LT(looked - found.offset, 512u);
        ASSERT_EQ(found.state,
                  reader::ScanMarkup({}, std::string_view(text).substr(0, found.offset)))
            << "round " << round << ", checkpoint at " << found.offset;
    }
}

// A letter typed into the text keeps the checkpoints after it: looking at
// the end again scans only up to the next checkpoint. A comment opened
// there changes every state after it, and all of it is scanned again.
TEST(MarkupCheckpoints, RescanOnlyWhatAnEditChanged)
{
    std::string text;
    for (int line = 0; line < 20000; ++line) {
        text += "Line " + std::to_string(line) + " <font color=\"red\">text</font><BR>\r\n";
    }
    const std::size_t spacing = 4096;
    MarkupCheckpoints checkpoints(spacing);
    const auto pieces = PiecesOf(text);
    checkpoints.before(text.size(), pieces);
    const std::size_t middle = text.find("Line 10000");
    ASSERT_NE(middle, std::string::npos);

    std::size_t scanned = checkpoints.scannedBytes();
    text.insert(middle, "x");
    checkpoints.edited(middle, 0, 1);
    checkpoints.before(text.size(), pieces);
    EXPECT_LE(checkpoints.scannedBytes() - scanned, 2 * spacing);

    scanned = checkpoints.scannedBytes();
    text.insert(middle, "<!--");
    checkpoints.edited(middle, 0, 4);
    const MarkupCheckpoints::Checkpoint atEnd = checkpoints.before(text.size(), pieces);
    EXPECT_GE(checkpoints.scannedBytes() - scanned, text.size() - middle - 2 * spacing);
    EXPECT_EQ(atEnd.state, reader::ScanMarkup({}, std::string_view(text).substr(0, atEnd.offset)));
}

} // namespace
