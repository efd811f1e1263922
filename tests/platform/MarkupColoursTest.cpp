// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupColours.h"
#include "Memo.h"
#include "TestSupport.h"

#include <QKeyEvent>
#include <QPalette>
#include <QTest>

#include <memory>
#include <string>

using platform::MarkupColours;
using platform::Memo;

namespace {

// One letter per byte of the line as its formats colour it: ' ' as the
// text, 't' tag, 'a' attribute name, 'v' value, 'c' comment, '?' any other.
std::string ColourLetters(MarkupColours &colours, const Memo &memo, std::size_t line)
{
    const std::size_t length = memo.buffer().lineLength(line);
    QList<QTextLayout::FormatRange> formats;
    colours.decorate(line, formats);
    const MarkupColours::Colours palette = MarkupColours::ColoursFor(memo.palette());
    std::string letters(length, ' ');
    for (const QTextLayout::FormatRange &range : formats) {
        const QColor colour = range.format.foreground().color();
        const char letter = colour == palette.tag             ? 't'
                            : colour == palette.attributeName ? 'a'
                            : colour == palette.value         ? 'v'
                            : colour == palette.comment       ? 'c'
                                                              : '?';
        for (int i = range.start; i < range.start + range.length; ++i) {
            if (i < 0 || std::size_t(i) >= length) {
                return "a range out of the line";
            }
            letters[std::size_t(i)] = letter;
        }
    }
    return letters;
}

// A line of the long book and its colours as letters.
std::string BookLine(int number)
{
    return "Line " + std::to_string(1000000 + number) + " <font color=\"red\">x</font><BR>";
}
const std::string kBookLineColours = "             ttttttaaaaatvvvvvt ttttttttttt";

constexpr int kBookLines = 6000;
constexpr int kCommentLine = 10;

} // namespace

class MarkupColoursTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void coloursTheMarkupOfTheLinesInSight();
    void commentOpenedFarAboveColoursThePage();
    void unclosedTagAtTheEndReadsAsAComment();
    void coloursComeFromThePalette();

private:
    void scrollToLine(int line);
    std::unique_ptr<Memo> m_memo;
    std::unique_ptr<MarkupColours> m_colours;
};

void MarkupColoursTest::init()
{
    m_memo = std::make_unique<Memo>();
    m_colours = std::make_unique<MarkupColours>(*m_memo);
    m_memo->resize(900, 300);
    QVERIFY(ShowActive(m_memo.get()));
}

void MarkupColoursTest::cleanup()
{
    m_colours.reset();
    m_memo.reset();
}

void MarkupColoursTest::scrollToLine(int line)
{
    m_memo->setSelStart(std::int32_t(m_memo->buffer().lineStart(std::size_t(line))));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(m_memo.get(), &down);
    const auto [first, last] = m_memo->visibleLines();
    QVERIFY(first <= std::size_t(line) + 1 && std::size_t(line) + 1 <= last);
}

void MarkupColoursTest::coloursTheMarkupOfTheLinesInSight()
{
    m_memo->setText("a<BR>b\r\n<p align = 'x>'>c</p><!-- d -->\r\n<!DOCTYPE html>< 1 </ e");
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 0), std::string(" tttt "));
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 1), std::string("tttaaaaatttvvvvt ttttcccccccccc"));
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 2), std::string("ccccccccccccccc        "));
}

// A comment opened thousands of lines above the page (well before the
// checkpoint the page is scanned from) colours all of it; an edit above the
// page that closes the comment brings the tags' colours back, and its undo
// the comment again.
void MarkupColoursTest::commentOpenedFarAboveColoursThePage()
{
    std::string book;
    for (int line = 0; line < kBookLines; ++line) {
        book += line == kCommentLine ? "<!-- a note left open\r\n" : BookLine(line) + "\r\n";
    }
    m_memo->setText(book);
    const int page = kBookLines - 200;
    scrollToLine(page);
    const auto [first, last] = m_memo->visibleLines();
    for (std::size_t line = first; line <= last; ++line) {
        QCOMPARE(ColourLetters(*m_colours, *m_memo, line),
                 std::string(m_memo->buffer().lineLength(line), 'c'));
    }

    const std::size_t closedAt = m_memo->buffer().lineStart(std::size_t(page - 1000));
    m_memo->insert(std::int32_t(closedAt), "-->");
    for (std::size_t line = first; line <= last; ++line) {
        QCOMPARE(ColourLetters(*m_colours, *m_memo, line), kBookLineColours);
    }
    // The line that closes it: the comment up to "-->", then its own tags.
    QCOMPARE(ColourLetters(*m_colours, *m_memo, std::size_t(page - 1000)),
             "ccc" + kBookLineColours);

    m_memo->undo();
    for (std::size_t line = first; line <= last; ++line) {
        QCOMPARE(ColourLetters(*m_colours, *m_memo, line),
                 std::string(m_memo->buffer().lineLength(line), 'c'));
    }
}

// The preview leaves out a tag the text never closes; so does the colour,
// until the tag is closed.
void MarkupColoursTest::unclosedTagAtTheEndReadsAsAComment()
{
    m_memo->setText("a<b>c\r\nd<font size=3\r\ne");
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 0), std::string(" ttt "));
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 1), std::string(" cccccccccccc"));
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 2), std::string("c"));
    m_memo->insert(m_memo->length(), ">");
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 1), std::string(" ttttttaaaatv"));
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 2), std::string("at"));
}

// A dark theme gets light colours: each is nearer the text than the
// background, and the comments' lies between the two; a memo given a new
// palette draws in its colours.
void MarkupColoursTest::coloursComeFromThePalette()
{
    m_memo->setText("a<b c=d><!-- e -->");
    const std::string letters = " tttatvtcccccccccc";
    QCOMPARE(ColourLetters(*m_colours, *m_memo, 0), letters);
    for (const bool dark : {false, true}) {
        QPalette palette = m_memo->palette();
        palette.setColor(QPalette::Text,
                         dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x10, 0x10, 0x10));
        palette.setColor(QPalette::Base,
                         dark ? QColor(0x20, 0x20, 0x20) : QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(QPalette::Link,
                         dark ? QColor(0x80, 0xB0, 0xFF) : QColor(0x00, 0x00, 0xFF));
        palette.setColor(QPalette::LinkVisited,
                         dark ? QColor(0xD0, 0x90, 0xFF) : QColor(0xFF, 0x00, 0xFF));
        const MarkupColours::Colours colours = MarkupColours::ColoursFor(palette);
        const int text = palette.color(QPalette::Text).lightness();
        const int base = palette.color(QPalette::Base).lightness();
        for (const QColor &colour : {colours.tag, colours.attributeName, colours.value}) {
            QVERIFY2(std::abs(colour.lightness() - text) < std::abs(colour.lightness() - base),
                     qPrintable(colour.name()));
            QVERIFY(colour != palette.color(QPalette::Text));
        }
        QVERIFY(std::min(text, base) < colours.comment.lightness() &&
                colours.comment.lightness() < std::max(text, base));
        QVERIFY(colours.tag != colours.attributeName && colours.attributeName != colours.value &&
                colours.value != colours.tag);
        m_memo->setPalette(palette);
        QCOMPARE(ColourLetters(*m_colours, *m_memo, 0), letters);
    }
}

QTEST_MAIN(MarkupColoursTest)
#include "MarkupColoursTest.moc"
