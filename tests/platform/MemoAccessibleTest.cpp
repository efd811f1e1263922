// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What a screen reader reads of a memo and what it may do to it, through the
// interfaces it would use, on a real memo offscreen.

#include "Cp1251.h"
#include "Memo.h"
#include "Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

using platform::Memo;
using namespace Qt::StringLiterals;

namespace {

std::string Cp1251(const QString &text)
{
    return platform::EncodeCp1251(text);
}

// QCOMPARE prints the contents of a QByteArray on a mismatch.
QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

// Two lines and the empty line after the last CR LF: offsets 0..14 are
// "Мама мыла раму.", 15 and 16 its CR LF, 17..29 "Вторая строка", 30 and 31
// its CR LF, 32 the end.
const QString kTwoLines = u"Мама мыла раму.\r\nВторая строка\r\n"_s;

// Which of the three calls a row drives: textBeforeOffset(), textAtOffset() or textAfterOffset().
enum class Where
{
    Before,
    At,
    After,
};

} // namespace

// Needed for the columns of readsTextByBoundary_data(), whose values travel as QVariants. The
// macro has to stand at global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class MemoAccessibleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Memo> m_memo;

    // Looks the interface up anew on each call, so no pointer outlives the memo of its row.
    // QAccessible owns the interface; the tests must not delete it. A missing one ends the run
    // through qFatal(), since QVERIFY returns without a value and cannot be used in a function
    // that returns a pointer.
    QAccessibleInterface *accessible() const
    {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(m_memo.get());
        if (!interface)
            qFatal("the memo has no accessible interface");
        return interface;
    }

    // Part of the accessible interface, not an object to own, and valid only as long as that is.
    // It stops the run when absent, so the tests can use the result without checking it.
    QAccessibleTextInterface *textInterface() const
    {
        QAccessibleTextInterface *text = accessible()->textInterface();
        if (!text)
            qFatal("the memo's accessible interface has no text interface");
        return text;
    }

    QAccessibleEditableTextInterface *editable() const
    {
        QAccessibleEditableTextInterface *edit = accessible()->editableTextInterface();
        if (!edit)
            qFatal("the memo's accessible interface has no editable text interface");
        return edit;
    }

private Q_SLOTS:
    void init()
    {
        m_memo = std::make_unique<Memo>();
        // Fixes a small size, so that the two short lines fit in sight and the 300 lines of the
        // scrolling test do not.
        m_memo->resize(320, 200);
        // Character rectangles and points on the screen need a memo that is really shown and laid
        // out.
        QVERIFY(testsupport::ShowActive(m_memo.get()));
    }

    void cleanup() { m_memo.reset(); }

    void isAnEditableMultiLineText()
    {
        QCOMPARE(accessible()->role(), QAccessible::EditableText);
        // The name stays the widget's, whatever the text.
        m_memo->setText(Cp1251(kTwoLines));
        m_memo->setAccessibleName(u"Текст"_s);
        QCOMPARE(accessible()->text(QAccessible::Name), u"Текст"_s);
        QAccessible::State state = accessible()->state();
        QVERIFY(state.multiLine);
        QVERIFY(state.editable);
        QVERIFY(!state.readOnly);
        m_memo->setReadOnly(true);
        // The state is a copy taken at the time of the call, so it has to be asked for again after
        // the change.
        state = accessible()->state();
        QVERIFY(!state.editable);
        QVERIFY(state.readOnly);
    }

    void readsTheTextAndTheCaretAsTheyChange()
    {
        m_memo->setText(Cp1251(kTwoLines));
        QCOMPARE(accessible()->text(QAccessible::Value), kTwoLines);
        // The interface counts characters of a QString and the memo counts bytes. In windows-1251
        // each of these characters is one byte, so the offsets agree: 15 + 2 + 13 + 2 = 32.
        QCOMPARE(textInterface()->characterCount(), kTwoLines.size());
        QCOMPARE(textInterface()->text(5, 9), u"мыла"_s);
        QCOMPARE(textInterface()->text(15, 17), u"\r\n"_s);

        // Offset 9 is the end of "мыла", which covers 5 to 8. The two letters typed there move the
        // caret to 11.
        m_memo->setSelStart(9);
        QCOMPARE(textInterface()->cursorPosition(), 9);
        testsupport::TypeText(m_memo.get(), u"ёж"_s);
        QCOMPARE(textInterface()->cursorPosition(), 11);
        QCOMPARE(accessible()->text(QAccessible::Value),
                 u"Мама мылаёж раму.\r\nВторая строка\r\n"_s);
        QCOMPARE(textInterface()->characterCount(), kTwoLines.size() + 2);

        // The other direction: a caret set through the interface must move the memo's own, and
        // leave no selection behind.
        textInterface()->setCursorPosition(3);
        QCOMPARE(m_memo->caretPosition(), 3);
        QCOMPARE(m_memo->selLength(), 0);
    }

    void readsAndSetsTheSelection()
    {
        m_memo->setText(Cp1251(kTwoLines));
        int start = -1;
        int end = -1;
        QCOMPARE(textInterface()->selectionCount(), 0);

        // Selected backwards: the range is the same, the caret at its start.
        m_memo->setSelection(9, 5);
        QCOMPARE(textInterface()->selectionCount(), 1);
        textInterface()->selection(0, &start, &end);
        QCOMPARE(start, 5);
        QCOMPARE(end, 9);
        // The caret is the end that moved, 5, although the range is reported in ascending order.
        QCOMPARE(textInterface()->cursorPosition(), 5);

        // Selected forwards this time, over the 6 letters of "Вторая", so the caret ends up behind
        // them at 23.
        textInterface()->setSelection(0, 17, 23);
        QCOMPARE(m_memo->selStart(), 17);
        QCOMPARE(m_memo->selLength(), 6);
        QCOMPARE(m_memo->caretPosition(), 23);

        // Drops the highlight only; the caret stays where it was.
        textInterface()->removeSelection(0);
        QCOMPARE(m_memo->selLength(), 0);
        QCOMPARE(m_memo->caretPosition(), 23);
        QCOMPARE(textInterface()->selectionCount(), 0);
    }

    // The expected range tells two empty answers apart: -1 and -1 mean that there is no such
    // piece, while equal offsets such as 32 and 32 mean a piece that exists and is empty.
    void readsTextByBoundary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");

        // The values are streamed by position, so their order here must match that of the columns
        // above.
        const auto row = [&](const char *name, const QString &text, Where where,
                             QAccessible::TextBoundaryType boundary, int offset,
                             const QString &expected, int start, int end) {
            QTest::newRow(name) << text << where << boundary << offset << expected << start << end;
        };
        const QString line1 = u"Мама мыла раму.\r\n"_s;
        const QString line2 = u"Вторая строка\r\n"_s;
        constexpr auto Char = QAccessible::CharBoundary;
        constexpr auto Word = QAccessible::WordBoundary;
        constexpr auto Line = QAccessible::LineBoundary;

        row("char at start", kTwoLines, Where::At, Char, 0, u"М"_s, 0, 1);
        // Offset 15 is the CR and 16 the LF. Either must give the whole pair, 15 to 17, so that a
        // reader stepping by character never stops inside a line break.
        row("CR LF is one character from its CR", kTwoLines, Where::At, Char, 15, u"\r\n"_s, 15,
            17);
        row("CR LF is one character from its LF", kTwoLines, Where::At, Char, 16, u"\r\n"_s, 15,
            17);
        // Offset 32 is the end of the text, a valid caret position with no character behind it.
        row("no character at the end", kTwoLines, Where::At, Char, 32, QString(), -1, -1);
        row("char before a line's start is its CR LF", kTwoLines, Where::Before, Char, 17,
            u"\r\n"_s, 15, 17);
        row("no char before the start", kTwoLines, Where::Before, Char, 0, QString(), -1, -1);
        // Offset 31 is the LF of the last pair, so what follows the pair is the end of the text.
        row("no char after the last", kTwoLines, Where::After, Char, 31, QString(), -1, -1);

        row("word inside a word", kTwoLines, Where::At, Word, 1, u"Мама"_s, 0, 4);
        row("space between words", kTwoLines, Where::At, Word, 4, u" "_s, 4, 5);
        row("full stop after a word", kTwoLines, Where::At, Word, 14, u"."_s, 14, 15);
        row("line break as a word", kTwoLines, Where::At, Word, 15, u"\r\n"_s, 15, 17);
        // Spaces, stops and line breaks count as words of their own. From offset 7, inside "мыла"
        // (5 to 9), the piece before is therefore the space 4 to 5 and not "Мама".
        row("word before a word's middle", kTwoLines, Where::Before, Word, 7, u" "_s, 4, 5);
        row("word before a line's start", kTwoLines, Where::Before, Word, 17, u"\r\n"_s, 15, 17);
        row("word after a word", kTwoLines, Where::After, Word, 5, u" "_s, 9, 10);
        row("word after the last of a line", kTwoLines, Where::After, Word, 14, u"\r\n"_s, 15, 17);
        // Offset -1 stands for the end of the text. No word starts there, so the last one is
        // given, 3 to 5.
        row("word at the end of a text without a break", u"ab cd"_s, Where::At, Word, -1, u"cd"_s,
            3, 5);
        row("word before the end", u"ab cd"_s, Where::Before, Word, 5, u"cd"_s, 3, 5);
        // After a final CR LF the caret is on an empty line, and the word of the line above must
        // not be read for it.
        row("caret at the end of an empty line", kTwoLines, Where::At, Word, 32, QString(), -1, -1);

        // A line includes its break: 15 characters and the CR LF make 17, which is also where the
        // next line starts, so the lines cover the text without gaps.
        row("line with its CR LF", kTwoLines, Where::At, Line, 5, line1, 0, 17);
        row("line from its LF", kTwoLines, Where::At, Line, 16, line1, 0, 17);
        row("second line", kTwoLines, Where::At, Line, 20, line2, 17, 32);
        // The line is there but empty, hence 32 to 32 and not -1.
        row("empty last line", kTwoLines, Where::At, Line, 32, QString(), 32, 32);
        row("line before", kTwoLines, Where::Before, Line, 20, line1, 0, 17);
        row("no line before the first", kTwoLines, Where::Before, Line, 3, QString(), -1, -1);
        row("line after", kTwoLines, Where::After, Line, 3, line2, 17, 32);
        row("empty line after the last CR LF", kTwoLines, Where::After, Line, 20, QString(), 32,
            32);
        row("no line after the last", kTwoLines, Where::After, Line, 32, QString(), -1, -1);
        // Paragraphs and sentences have no rules of their own and give the line, its break
        // included.
        row("paragraph is a line", kTwoLines, Where::At, QAccessible::ParagraphBoundary, 20, line2,
            17, 32);
        row("sentence is a line", kTwoLines, Where::At, QAccessible::SentenceBoundary, 3, line1, 0,
            17);
        row("no boundary is the whole text", kTwoLines, Where::At, QAccessible::NoBoundary, 7,
            kTwoLines, 0, 32);

        // A word is looked for in a window around the offset: far into a
        // long line the window's own offsets must not leak out.
        QString longLine;
        for (int i = 0; i < 2000; ++i)
            longLine += QString::number(i % 10) + u"слово "_s;
        // Each word takes 7 characters: a digit, the five letters and a space. Word 1500 starts at
        // 10500 with the digit 1500 % 10 = 0. The offset points 3 characters into it, and the end
        // at + 6 leaves out the space.
        row("word far into a long line", longLine, Where::At, Word, 7 * 1500 + 3, u"0слово"_s,
            7 * 1500, 7 * 1500 + 6);
    }

    void readsTextByBoundary()
    {
        QFETCH(QString, text);
        QFETCH(Where, where);
        QFETCH(QAccessible::TextBoundaryType, boundary);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        m_memo->setText(Cp1251(text));
        // A value that no row expects, so a call that leaves its outputs unset fails the
        // comparison.
        int gotStart = -3;
        int gotEnd = -3;
        QString got;
        switch (where) {
        case Where::Before:
            got = textInterface()->textBeforeOffset(offset, boundary, &gotStart, &gotEnd);
            break;
        case Where::At:
            got = textInterface()->textAtOffset(offset, boundary, &gotStart, &gotEnd);
            break;
        case Where::After:
            got = textInterface()->textAfterOffset(offset, boundary, &gotStart, &gotEnd);
            break;
        }
        QCOMPARE(got, expected);
        QCOMPARE(gotStart, start);
        QCOMPARE(gotEnd, end);
    }

    void findsCharactersOnTheScreenAndBack()
    {
        m_memo->setText(Cp1251(kTwoLines));
        // Offset 20 is the fourth letter of the second line. The rectangle is in screen
        // coordinates, which is why the viewport is mapped to the screen before the two are
        // compared.
        const QRect rect = textInterface()->characterRect(20);
        QVERIFY(!rect.isEmpty());
        const QRect viewport(m_memo->viewport()->mapToGlobal(QPoint(0, 0)),
                             m_memo->viewport()->size());
        QVERIFY(viewport.contains(rect));
        // The way back: the middle of a character's rectangle must lead to that same character.
        QCOMPARE(textInterface()->offsetAtPoint(rect.center()), 20);
        // Characters further right lie further right.
        QVERIFY(textInterface()->characterRect(21).left() > rect.left());
        // A point outside the viewport finds nothing; it is not moved to the nearest character.
        QCOMPARE(textInterface()->offsetAtPoint(viewport.bottomRight() + QPoint(5, 5)), -1);
    }

    void scrollsASubstringIntoSight()
    {
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        m_memo->setText(text);
        // The text is ASCII, so the byte position found in the string is also the character
        // offset.
        const int offset = int(text.find("line 250"));
        const QRect viewport(m_memo->viewport()->mapToGlobal(QPoint(0, 0)),
                             m_memo->viewport()->size());
        // The line has to start out of sight, or the checks after scrolling would prove nothing.
        QVERIFY(!viewport.intersects(textInterface()->characterRect(offset)));
        textInterface()->scrollToSubstring(offset, offset + 8);
        QVERIFY(viewport.contains(textInterface()->characterRect(offset)));
        QVERIFY(viewport.contains(textInterface()->characterRect(offset + 7)));
    }

    // Every edit lands in the memo as one undo step, its text filtered like
    // a paste: line breaks become CR LF, what windows-1251 lacks becomes '?'.
    // A CR LF is never split: a range that starts or ends inside one takes
    // it whole.
    void editsLandAsOneUndoStep_data()
    {
        // Names the call to make. An insert uses only the start, and setting the value uses
        // neither offset.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");

        QTest::newRow("insert") << u"insert"_s << 4 << 4 << u", папа"_s
                                << u"Мама, папа мыла раму.\r\nВторая строка\r\n"_s;
        // The euro sign exists in windows-1251 and stays. The other two characters do not, and
        // each becomes one '?', even the emoji with its two UTF-16 units.
        QTest::newRow("insert what the code page lacks")
            << u"insert"_s << 0 << 0 << u"€ā😀 "_s << u"€?? Мама мыла раму.\r\nВторая строка\r\n"_s;
        // LF, CR and CR LF each become one CR LF; the pair at the end is not doubled.
        QTest::newRow("insert line breaks")
            << u"insert"_s << 4 << 4 << u"\nа\rб\r\n"_s
            << u"Мама\r\nа\r\nб\r\n мыла раму.\r\nВторая строка\r\n"_s;
        // Offset 16 lies between the CR at 15 and the LF, so the insertion moves back to 15.
        QTest::newRow("insert inside a CR LF goes before it")
            << u"insert"_s << 16 << 16 << u"!"_s << u"Мама мыла раму.!\r\nВторая строка\r\n"_s;
        QTest::newRow("delete") << u"delete"_s << 4 << 9 << QString()
                                << u"Мама раму.\r\nВторая строка\r\n"_s;
        // The start, 16, moves back to 15, so the range takes the whole break and the first letter
        // of the second line.
        QTest::newRow("delete from inside a CR LF")
            << u"delete"_s << 16 << 18 << QString() << u"Мама мыла раму.торая строка\r\n"_s;
        // The end, 16, moves on to 17, so the full stop and the whole break go and the two lines
        // join.
        QTest::newRow("delete up to inside a CR LF")
            << u"delete"_s << 14 << 16 << QString() << u"Мама мыла рамуВторая строка\r\n"_s;
        QTest::newRow("replace") << u"replace"_s << 0 << 4 << u"Папа"_s
                                 << u"Папа мыла раму.\r\nВторая строка\r\n"_s;
        QTest::newRow("set the value")
            << u"value"_s << 0 << 0 << u"Новый\nтекст"_s << u"Новый\r\nтекст"_s;
    }

    void editsLandAsOneUndoStep()
    {
        QFETCH(QString, operation);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        m_memo->setText(Cp1251(kTwoLines));
        // The user's typing before is a step of its own, which must survive.
        m_memo->setSelStart(32);
        testsupport::TypeText(m_memo.get(), u"x"_s);
        const std::string before = m_memo->text();

        if (operation == u"insert")
            editable()->insertText(start, inserted);
        else if (operation == u"delete")
            editable()->deleteText(start, end);
        else if (operation == u"replace")
            editable()->replaceText(start, end, inserted);
        else
            accessible()->setText(QAccessible::Value, inserted);

        // The "x" was typed at the very end, behind all the edited ranges, and so follows the
        // expected text. Setting the value replaces the whole text, the "x" included.
        const std::string want = Cp1251(expected + (operation == u"value" ? u""_s : u"x"_s));
        QCOMPARE(Bytes(m_memo->text()), Bytes(want));
        // One undo must give back exactly the text with the "x". If the edit took several steps,
        // part of it would remain; if it had merged with the typing, the "x" would be gone as
        // well.
        m_memo->undo();
        QCOMPARE(Bytes(m_memo->text()), Bytes(before));
        m_memo->redo();
        QCOMPARE(Bytes(m_memo->text()), Bytes(want));
    }

    // Tries each of the four ways to edit through the interfaces; a read-only memo ignores them
    // and its text stays the same.
    void aReadOnlyMemoTakesNoEdits()
    {
        m_memo->setText(Cp1251(kTwoLines));
        m_memo->setReadOnly(true);
        editable()->insertText(0, u"a"_s);
        editable()->deleteText(0, 5);
        editable()->replaceText(0, 5, u"b"_s);
        accessible()->setText(QAccessible::Value, u"c"_s);
        QCOMPARE(Bytes(m_memo->text()), Bytes(Cp1251(kTwoLines)));
    }
};

// Supplies a main() with a QApplication, so these tests run as a program of their own.
QTEST_MAIN(MemoAccessibleTest)

#include "MemoAccessibleTest.moc"
