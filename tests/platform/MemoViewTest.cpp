// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What a user does with the memo as with any text box: keys across wrapped
// rows, words and pages, the mouse, input methods, the primary selection,
// dragging, and how the selection shows.

#include "Memo.h"

#include "TestSupport.h"
#include "TextEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include <memory>

using platform::Memo;

namespace {

// Forty words on one line: several rows in a memo a few hundred pixels wide.
std::string LongLine()
{
    std::string line;
    for (int word = 0; word < 40; ++word)
        line += "word" + std::to_string(10 + word) + " ";
    return line;
}

// Ends each line with "\r\n", the last one too, so the text closes with an empty line:
// ManyLines(300) gives 301 lines.
std::string ManyLines(int count)
{
    std::string text;
    for (int line = 0; line < count; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    return text;
}

// A point inside the character's left half, which a click puts the caret in
// front of.
QPoint InFrontOf(const Memo &memo, std::int32_t offset)
{
    // The rectangle is in viewport coordinates and depends on the scroll position, so a point has
    // to be computed anew after the view has scrolled.
    const QRect character = memo.characterRect(offset);
    return {character.left() + 1, character.center().y()};
}

// Counts exact colour matches. Blended pixels at the edges of glyphs don't count, which is why
// callers compare with a rough threshold or with zero.
int CountPixels(const QImage &image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared.
// init() and cleanup() run around each test and each data row, so a test starts with a fresh
// window and memo and depends on no other test. wordKeys_data() is not a test but supplies the
// rows for wordKeys().
class MemoViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void upAndDownGoRowByRowAcrossWrappedRows();
    void homeAndEndGoToTheRowsEnds();
    void wordKeys_data();
    void wordKeys();
    void pageKeysAndDocumentKeysScrollTheCaretIntoView();
    void clicksPlaceExtendAndSelectWordsAndLines();
    void draggingSelectsAndScrollsPastTheEdge();
    void wheelScrollsByRows();
    void inputMethodShowsPreeditThenCommitsTypedText();
    void middleClickPastesThePrimarySelection();
    void dragWithinMovesTheSelection();
    void contextMenuHasQtsEntriesInOrder();
    void selectionIsHighlightedOnlyWhileFocused();
    void readOnlyMemoRefusesEditsButCopies();
    void undoPutsTheCaretBehindTheChange();
    void signalsReportChanges();

private:
    // Owns both controls through Qt's parent-child tree. The two raw pointers below are valid from
    // init() until cleanup() resets the window.
    std::unique_ptr<QWidget> m_window;
    // A second widget that can take the focus away from the memo while the window stays active.
    QLineEdit *m_otherControl = nullptr;
    Memo *m_memo = nullptr;
};

void MemoViewTest::init()
{
    m_window = std::make_unique<QWidget>();
    // Because the layout is installed on the window, addWidget() makes the window the parent of
    // both controls, and nothing here deletes them by hand.
    auto *layout = new QHBoxLayout(m_window.get());
    m_memo = new Memo;
    m_otherControl = new QLineEdit;
    layout->addWidget(m_memo);
    layout->addWidget(m_otherControl);
    // The size matters to the tests: the memo gets part of the 420 pixels, narrow enough to wrap
    // LongLine(), and 240 pixels of height show a small part of ManyLines(300).
    m_window->resize(420, 240);
    QVERIFY(ShowActive(m_window.get()));
    m_memo->setFocus();
}

void MemoViewTest::cleanup()
{
    // Deletes the memo before the clipboard is emptied, so that text copied by one test is not
    // there for the next.
    m_window.reset();
    QGuiApplication::clipboard()->clear();
}

void MemoViewTest::upAndDownGoRowByRowAcrossWrappedRows()
{
    const std::string line = LongLine();
    m_memo->setText(line + "\r\nnext");
    m_memo->setSelStart(2);
    const QRect start = m_memo->cursorRect();
    QTest::keyClick(m_memo, Qt::Key_Down);
    const QRect second = m_memo->cursorRect();
    // Still the first line of the text, one row further down, at the same x.
    QVERIFY(m_memo->caretPosition() > 2);
    QVERIFY(std::size_t(m_memo->caretPosition()) < line.size());
    QVERIFY(second.top() > start.top());
    // Characters can differ in width, so the caret may land beside the old x; one character's
    // width is allowed.
    QVERIFY(std::abs(second.left() - start.left()) <= m_memo->characterRect(0).width());
    QTest::keyClick(m_memo, Qt::Key_Down);
    QVERIFY(m_memo->cursorRect().top() > second.top());
    QTest::keyClick(m_memo, Qt::Key_Up);
    QTest::keyClick(m_memo, Qt::Key_Up);
    // Two rows down and two up must end exactly at offset 2, so the small shifts in x from row to
    // row must not add up.
    QCOMPARE(m_memo->caretPosition(), 2);

    // Down from the last row of a line goes to the next line; Shift selects.
    m_memo->setSelStart(std::int32_t(line.size()) - 1);
    QTest::keyClick(m_memo, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_memo->buffer().lineOf(std::size_t(m_memo->caretPosition())), std::size_t(1));
    QCOMPARE(m_memo->selStart(), std::int32_t(line.size()) - 1);
    // The selection spans at least the trailing space and the two bytes of the line break: the
    // next line starts at 282, and 282 - 279 = 3.
    QVERIFY(m_memo->selLength() > 2);
    // Without Shift the same kind of move drops the selection and takes the caret back into the
    // first line.
    QTest::keyClick(m_memo, Qt::Key_Up);
    QCOMPARE(m_memo->selLength(), 0);
    QVERIFY(std::size_t(m_memo->caretPosition()) < line.size());
}

void MemoViewTest::homeAndEndGoToTheRowsEnds()
{
    const std::string line = LongLine();
    m_memo->setText(line);
    m_memo->setSelStart(2);
    QTest::keyClick(m_memo, Qt::Key_Down);
    // The second row is used because both its ends lie inside the line, so stopping at the line's
    // ends instead of the row's would show.
    const std::int32_t inSecondRow = m_memo->caretPosition();
    const int rowTop = m_memo->cursorRect().top();
    QTest::keyClick(m_memo, Qt::Key_End);
    const std::int32_t rowEnd = m_memo->caretPosition();
    QVERIFY(rowEnd > inSecondRow);
    // End must leave the caret drawn on the row it was in, not at the start of the row below.
    QCOMPARE(m_memo->cursorRect().top(), rowTop);
    // The row was broken at the space behind its end.
    QCOMPARE(line[std::size_t(rowEnd)], ' ');
    QVERIFY(m_memo->characterRect(rowEnd + 1).top() > rowTop);
    QTest::keyClick(m_memo, Qt::Key_Home);
    QCOMPARE(m_memo->cursorRect().top(), rowTop);
    // The character before the caret sits in the row above, which proves that Home stopped at the
    // row's first character and not further right.
    QVERIFY(m_memo->characterRect(m_memo->caretPosition() - 1).top() < rowTop);
    QTest::keyClick(m_memo, Qt::Key_End, Qt::ShiftModifier);
    // Shift+End from the row's start must reach the same offset as the plain End before.
    QCOMPARE(m_memo->selLength(), rowEnd - m_memo->selStart());
}

void MemoViewTest::wordKeys_data()
{
    QTest::addColumn<int>("caret");
    // The key travels as an int and is cast back to Qt::Key in wordKeys(), so the column needs no
    // metatype of its own.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<QByteArray>("expectedText");
    // Offsets in this text: "two" starts at 4, its comma is at 7, "three" runs from 10 to 14, the
    // line break takes 15 and 16, and "next" starts at 17. wordKeys() sets the same text, so both
    // have to change together.
    const QByteArray text("one two,  three\r\nnext");
    QTest::newRow("Ctrl+Right to the next word") << 0 << int(Qt::Key_Right) << 4 << text;
    QTest::newRow("Ctrl+Right over a comma and spaces") << 4 << int(Qt::Key_Right) << 10 << text;
    // The line's end is a stop of its own: from inside "three" the caret halts at 15 instead of
    // running on to "next" at 17.
    QTest::newRow("Ctrl+Right to the line's end") << 11 << int(Qt::Key_Right) << 15 << text;
    // "\r\n" is crossed as a unit, from 15 to 17, so the caret doesn't come to rest between the
    // two bytes.
    QTest::newRow("Ctrl+Right over the line break") << 15 << int(Qt::Key_Right) << 17 << text;
    QTest::newRow("Ctrl+Left to the word's start") << 12 << int(Qt::Key_Left) << 10 << text;
    QTest::newRow("Ctrl+Left to the word before") << 10 << int(Qt::Key_Left) << 4 << text;
    QTest::newRow("Ctrl+Left over the line break") << 17 << int(Qt::Key_Left) << 15 << text;
    // Deletes what Ctrl+Left would pass over, offsets 4 to 9 ("two,  "). Ctrl+Delete from 4
    // removes the same bytes, so both rows expect the same text and caret.
    QTest::newRow("Ctrl+Backspace")
        << 10 << int(Qt::Key_Backspace) << 4 << QByteArray("one three\r\nnext");
    QTest::newRow("Ctrl+Delete") << 4 << int(Qt::Key_Delete) << 4
                                 << QByteArray("one three\r\nnext");
}

void MemoViewTest::wordKeys()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, expectedCaret);
    QFETCH(QByteArray, expectedText);
    m_memo->setText("one two,  three\r\nnext");
    m_memo->setSelStart(caret);
    QTest::keyClick(m_memo, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(m_memo->caretPosition(), expectedCaret);
    QCOMPARE(Bytes(m_memo->text()), expectedText);
    // A word key without Shift must leave no selection behind, whether it moved or deleted.
    QCOMPARE(m_memo->selLength(), 0);
}

void MemoViewTest::pageKeysAndDocumentKeysScrollTheCaretIntoView()
{
    const std::string text = ManyLines(300);
    m_memo->setText(text);
    QScrollBar *bar = m_memo->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // The bar counts in rows. Its maximum is short of the 301 rows by those that fit the view, so
    // anything above 250 means that fewer than about 50 are visible.
    QVERIFY(bar->maximum() > 250);

    QTest::keyClick(m_memo, Qt::Key_PageDown);
    const std::size_t line = m_memo->buffer().lineOf(std::size_t(m_memo->caretPosition()));
    QVERIFY(line > 3);
    QVERIFY(bar->value() > 0);
    QVERIFY(m_memo->viewport()->rect().contains(m_memo->cursorRect()));
    QTest::keyClick(m_memo, Qt::Key_PageUp);
    // Page Up undoes Page Down exactly, in the caret as well as in the scroll position.
    QCOMPARE(m_memo->caretPosition(), 0);
    QCOMPARE(bar->value(), 0);

    QTest::keyClick(m_memo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_memo->caretPosition(), m_memo->length());
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(m_memo->viewport()->rect().contains(m_memo->cursorRect()));
    // Selects backwards from the end, which leaves the caret at offset 0 and the view scrolled to
    // the top.
    QTest::keyClick(m_memo, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_memo->selStart(), 0);
    QCOMPARE(m_memo->selLength(), m_memo->length());
    QCOMPARE(bar->value(), 0);
    // With a selection, Right without Shift goes to the selection's end, here the end of the text,
    // and not one character on from the caret at 0.
    QTest::keyClick(m_memo, Qt::Key_Right);
    QCOMPARE(m_memo->caretPosition(), m_memo->length());
    QTest::keyClick(m_memo, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_memo->selLength(), m_memo->length());

    // The scroll bar's end shows the text's end at the bottom of the view.
    bar->setValue(bar->maximum());
    const QRect last = m_memo->characterRect(m_memo->length());
    QVERIFY(m_memo->viewport()->rect().contains(last));
    // The last row must lie within two row heights of the view's bottom edge, so the bar can't
    // scroll on into blank space.
    QVERIFY(last.bottom() > m_memo->viewport()->height() - 2 * last.height());
}

void MemoViewTest::clicksPlaceExtendAndSelectWordsAndLines()
{
    m_memo->setText("alpha beta gamma\r\nsecond line");
    QWidget *viewport = m_memo->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 7));
    QCOMPARE(m_memo->caretPosition(), 7);
    QCOMPARE(m_memo->selLength(), 0);
    // Offset 20 is in the second line. The selection runs from the earlier click at 7 and counts
    // both bytes of the line break: 20 - 7 = 13.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, InFrontOf(*m_memo, 20));
    QCOMPARE(m_memo->selStart(), 7);
    QCOMPARE(m_memo->selLength(), 13);

    // Offset 7 is inside "beta", which takes offsets 6 to 9, so the word is selected without the
    // space behind it.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 7));
    QCOMPARE(m_memo->selStart(), 6);
    QCOMPARE(m_memo->selLength(), 4);
    // The third click selects the line with its line break.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 7));
    QCOMPARE(m_memo->selStart(), 0);
    // 16 characters of "alpha beta gamma" and 2 for the line break.
    QCOMPARE(m_memo->selLength(), 18);

    // A click clears the selection; a fourth click long after is one click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 20));
    QCOMPARE(m_memo->caretPosition(), 20);
    QCOMPARE(m_memo->selLength(), 0);
}

void MemoViewTest::draggingSelectsAndScrollsPastTheEdge()
{
    m_memo->setText(ManyLines(300));
    QWidget *viewport = m_memo->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 2));
    // A move has no button of its own, hence NoButton, but lists the left button as held down,
    // which is what makes it a drag.
    QMouseEvent inside(QEvent::MouseMove, QPointF(InFrontOf(*m_memo, 10)),
                       viewport->mapToGlobal(QPointF(InFrontOf(*m_memo, 10))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(viewport, &inside);
    QCOMPARE(m_memo->selStart(), 2);
    QCOMPARE(m_memo->selLength(), 8);

    const QPointF below(20, viewport->height() + 30);
    QMouseEvent outside(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(viewport, &outside);
    // One move event is sent and no more, so the scrolling has to go on by itself while the
    // pointer rests below the view. QTRY_VERIFY keeps the event loop running meanwhile.
    QTRY_VERIFY(m_memo->verticalScrollBar()->value() > 3);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below.toPoint());
    const int scrolled = m_memo->verticalScrollBar()->value();
    QCOMPARE(m_memo->selStart(), 2);
    // The caret follows the scrolling, while the selection's start stays where the button went
    // down.
    QVERIFY(m_memo->buffer().lineOf(std::size_t(m_memo->caretPosition())) > 10);
    QTest::qWait(200);
    // Releasing the button must end the scrolling: a position that still changes during the 200 ms
    // wait fails here.
    QCOMPARE(m_memo->verticalScrollBar()->value(), scrolled);
}

void MemoViewTest::wheelScrollsByRows()
{
    m_memo->setText(ManyLines(300));
    const QPointF at(20, 20);
    // An angle delta of -120 is one notch of a common wheel, turned towards the user. The pixel
    // delta stays empty, as with a plain mouse.
    QWheelEvent wheel(at, m_memo->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(m_memo->viewport(), &wheel);
    QCOMPARE(m_memo->verticalScrollBar()->value(), QApplication::wheelScrollLines());
    // The wheel moves the view and leaves the caret behind, even when that takes it out of sight.
    QCOMPARE(m_memo->caretPosition(), 0);
}

void MemoViewTest::inputMethodShowsPreeditThenCommitsTypedText()
{
    m_memo->setText("ab\r\ncd");
    m_memo->setSelStart(1);
    // Kept to show that composing text doesn't count as a change of the document.
    const auto revision = m_memo->revision();
    const QRect before = m_memo->cursorRect();

    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent preedit(
        QStringLiteral("\u4E2D\u6587"),
        {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 2, underline),
         QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
    QGuiApplication::sendEvent(m_memo, &preedit);
    // Shown at the caret, not in the text.
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab\r\ncd"));
    QCOMPARE(m_memo->revision(), revision);
    QVERIFY(m_memo->cursorRect().left() > before.left());
    // cursorRect() is relative to the viewport, while the input method asks in the memo's own
    // coordinates, so the two differ by the viewport's position.
    QCOMPARE(m_memo->inputMethodQuery(Qt::ImCursorRectangle).toRectF(),
             QRectF(m_memo->cursorRect().translated(m_memo->viewport()->pos())));

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u4E2Dz"));
    QGuiApplication::sendEvent(m_memo, &commit);
    // The committed ideograph arrives in the text as "?", one byte, and "z" as itself. The caret
    // moves from 1 to 3.
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a?zb\r\ncd"));
    QCOMPARE(m_memo->caretPosition(), 3);
    // With the commit the composed text is gone from the display, so the caret is again where the
    // character at its offset is.
    QCOMPARE(m_memo->cursorRect().left(), m_memo->characterRect(3).left());
    // The surrounding text is the caret's line without its line break, not the whole memo.
    QCOMPARE(m_memo->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a?zb"));
    QCOMPARE(m_memo->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    m_memo->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab\r\ncd"));

    // A commit that replaces text around the caret.
    m_memo->setSelStart(2);
    QInputMethodEvent replace;
    // The replaced range is given relative to the caret: from 2 bytes before offset 2, 2 long,
    // which is "ab".
    replace.setCommitString(QStringLiteral("XY"), -2, 2);
    QGuiApplication::sendEvent(m_memo, &replace);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("XY\r\ncd"));
}

void MemoViewTest::middleClickPastesThePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("this platform has no primary selection (the offscreen platform has none)");
    m_memo->setText("one two");
    m_memo->setSelection(0, 3);
    // Selects "one" with the mouse, the gesture expected to fill the primary selection.
    QTest::mouseDClick(m_memo->viewport(), Qt::LeftButton, {}, InFrontOf(*m_memo, 1));
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("one"));
    QTest::mouseClick(m_memo->viewport(), Qt::MiddleButton, {}, InFrontOf(*m_memo, 7));
    // The paste goes to the place clicked, offset 7 at the text's end, and the selected "one"
    // stays in the text.
    QCOMPARE(Bytes(m_memo->text()), QByteArray("one twoone"));
}

void MemoViewTest::dragWithinMovesTheSelection()
{
    m_memo->setText("alpha beta gamma");
    // The arguments are start and end, with the end not included: 6 to 11 is "beta " with its
    // trailing space.
    m_memo->setSelection(6, 11);
    QWidget *viewport = m_memo->viewport();
    // While the drag runs, the drop lands behind "gamma".
    bool dropped = false;
    // A drag may run an event loop of its own inside sendEvent() below, and then nothing after
    // that call runs until the drop. The timer, started beforehand, delivers the drop from within
    // that loop. It is a local object, so it can't fire after the test has returned and the
    // captured locals are gone.
    QTimer drop;
    drop.setSingleShot(true);
    drop.start(100);
    connect(&drop, &QTimer::timeout, this, [&] {
        // Offset 16 is the length of the text; 20 pixels further right is beyond the last
        // character.
        const QPoint end = InFrontOf(*m_memo, 16) + QPoint(20, 0);
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        dropped = true;
    });
    // The press is inside the selection, so it must neither clear it nor start a new one. The move
    // from offset 7 to 13 then goes far enough to begin the drag.
    QTest::mousePress(viewport, Qt::LeftButton, {}, InFrontOf(*m_memo, 7));
    QMouseEvent move(QEvent::MouseMove, QPointF(InFrontOf(*m_memo, 13)),
                     viewport->mapToGlobal(QPointF(InFrontOf(*m_memo, 13))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(viewport, &move);
    // An unchanged text before the timer has fired means the drag returned without waiting for a
    // drop. Once the drop was delivered, an unchanged text is a failure and not a reason to skip.
    if (!dropped && m_memo->text() == "alpha beta gamma")
        QSKIP("this platform ends a drag at once, without a drop (the offscreen platform does)");
    QCOMPARE(Bytes(m_memo->text()), QByteArray("alpha gammabeta "));
    m_memo->undo();
    // The move both removes and inserts text, yet one undo takes back both.
    QCOMPARE(Bytes(m_memo->text()), QByteArray("alpha beta gamma"));
}

void MemoViewTest::contextMenuHasQtsEntriesInOrder()
{
    m_memo->setText("abc");
    const QStringList entries = UseContextMenu(m_memo, QStringLiteral("select-all"));
    const QStringList expected = {QStringLiteral("edit-undo"),
                                  QStringLiteral("edit-redo"),
                                  QString(),
                                  QStringLiteral("edit-cut"),
                                  QStringLiteral("edit-copy"),
                                  QStringLiteral("edit-paste"),
                                  QStringLiteral("edit-delete"),
                                  QString(),
                                  QStringLiteral("select-all")};
    QCOMPARE(entries, expected);
    // The helper also carries out the named entry: after "select-all" the three characters are
    // selected, which the delete below relies on.
    QCOMPARE(m_memo->selLength(), 3);
    // Delete from the menu removes the selection, one step back.
    UseContextMenu(m_memo, QStringLiteral("edit-delete"));
    QCOMPARE(Bytes(m_memo->text()), QByteArray());
    UseContextMenu(m_memo, QStringLiteral("edit-undo"));
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abc"));
}

void MemoViewTest::selectionIsHighlightedOnlyWhileFocused()
{
    m_memo->setText("a selected stretch of text");
    m_memo->setSelection(2, 20);
    const QColor highlight = m_memo->palette().color(QPalette::Active, QPalette::Highlight);
    QTRY_VERIFY(m_memo->hasFocus());
    // The active highlight must cover a fair area; 100 pixels leaves room for what the glyphs
    // cover.
    QVERIFY(CountPixels(m_memo->viewport()->grab().toImage(), highlight) > 100);
    // Moves the focus within the same window, so the change in drawing comes from the focus and
    // not from the window being deactivated.
    m_otherControl->setFocus();
    QTRY_VERIFY(m_otherControl->hasFocus());
    const QImage unfocused = m_memo->viewport()->grab().toImage();
    // Neither the inactive nor the active highlight colour may appear, so the selection is hidden
    // and not just drawn paler.
    QCOMPARE(
        CountPixels(unfocused, m_memo->palette().color(QPalette::Inactive, QPalette::Highlight)),
        0);
    QCOMPARE(CountPixels(unfocused, highlight), 0);
    // Hiding the highlight leaves the selection itself as it was: 20 - 2 = 18 characters.
    QCOMPARE(m_memo->selStart(), 2);
    QCOMPARE(m_memo->selLength(), 18);
}

void MemoViewTest::readOnlyMemoRefusesEditsButCopies()
{
    m_memo->setText("fixed");
    m_memo->setReadOnly(true);
    m_memo->setSelection(0, 3);
    // Typing, Backspace and Return would each replace or remove the selected "fix" in a memo that
    // can be edited.
    QTest::keyClicks(m_memo, QStringLiteral("typed"));
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QTest::keyClick(m_memo, Qt::Key_Return);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("fixed"));
    // Selects again, so that the copy doesn't depend on what the refused keys did to the
    // selection.
    m_memo->setSelection(0, 3);
    QTest::keyClick(m_memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("fix"));
    // The clipboard holds "fix" from the copy, so there is something to paste and the paste has to
    // be refused.
    QTest::keyClick(m_memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(m_memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("fixed"));
}

void MemoViewTest::undoPutsTheCaretBehindTheChange()
{
    m_memo->setText("abcdef");
    m_memo->setSelStart(2);
    QTest::keyClicks(m_memo, QStringLiteral("xyz"));
    QTest::keyClick(m_memo, Qt::Key_End);
    // Typing after a caret move is a step of its own.
    QTest::keyClicks(m_memo, QStringLiteral("!"));
    // Moves the caret and selection away from the last change, so that the undo has to bring the
    // caret back and drop the selection.
    m_memo->setSelection(0, 1);
    m_memo->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abxyzcdef"));
    // Removing "!" leaves 9 characters, and the caret stands where it was typed.
    QCOMPARE(m_memo->caretPosition(), 9);
    QCOMPARE(m_memo->selLength(), 0);
    m_memo->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abcdef"));
    QCOMPARE(m_memo->caretPosition(), 2);
    m_memo->redo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abxyzcdef"));
    // Redo puts "xyz" back at 2 to 4 and the caret behind it, at 5.
    QCOMPARE(m_memo->caretPosition(), 5);

    // Backspaces in a row are one step.
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QTest::keyClick(m_memo, Qt::Key_Backspace);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abxcdef"));
    m_memo->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abxyzcdef"));
    // The undo restores "yz" in one step, with the caret behind the restored text and not at 3,
    // where the Backspaces had left it.
    QCOMPARE(m_memo->caretPosition(), 5);

    // An undo far down a long text brings the caret into view.
    m_memo->setText(ManyLines(300));
    m_memo->insert(m_memo->length(), "tail");
    // Scrolls to the top, so that the change to be undone is out of view.
    QTest::keyClick(m_memo, Qt::Key_Home, Qt::ControlModifier);
    m_memo->undo();
    QCOMPARE(m_memo->caretPosition(), m_memo->length());
    QVERIFY(m_memo->viewport()->rect().contains(m_memo->cursorRect()));
}

void MemoViewTest::signalsReportChanges()
{
    // The spies are connected before the first setText() and are not cleared, so the sizes below
    // are running totals.
    QSignalSpy text(m_memo, &Memo::textChanged);
    QSignalSpy caret(m_memo, &Memo::cursorPositionChanged);
    QSignalSpy selection(m_memo, &Memo::selectionChanged);
    QSignalSpy undo(m_memo, &Memo::undoAvailable);
    QSignalSpy redo(m_memo, &Memo::redoAvailable);
    QSignalSpy copy(m_memo, &Memo::copyAvailable);
    m_memo->setText("abc");
    QCOMPARE(text.size(), 1);
    QTest::keyClick(m_memo, Qt::Key_Right, Qt::ShiftModifier);
    // A total of one means that setText() sent no caret signal, the caret having stayed at 0.
    QCOMPARE(caret.size(), 1);
    QCOMPARE(selection.size(), 1);
    QCOMPARE(copy.size(), 1);
    QCOMPARE(copy.last().first().toBool(), true);
    QTest::keyClicks(m_memo, QStringLiteral("x"));
    // Typing over the selected "a" deletes and inserts, but reports one change of the text.
    QCOMPARE(text.size(), 2);
    // The first undoAvailable comes with the typing: setText() doesn't announce a step that could
    // be undone.
    QCOMPARE(undo.size(), 1);
    QCOMPARE(undo.last().first().toBool(), true);
    QCOMPARE(copy.last().first().toBool(), false);
    m_memo->undo();
    QCOMPARE(text.size(), 3);
    QCOMPARE(redo.size(), 1);
    QCOMPARE(redo.last().first().toBool(), true);
    // One undo used up the history, so setText() itself is not a step.
    QVERIFY(!m_memo->isUndoAvailable());
    QCOMPARE(undo.last().first().toBool(), false);
}

// Returns the test as a plain QObject, so that a caller can run it through the meta-object without
// knowing the class, which is defined in this source file.
std::unique_ptr<QObject> MakeMemoViewTest()
{
    return std::make_unique<MemoViewTest>();
}

#include "MemoViewTest.moc"
