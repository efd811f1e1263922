// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Memo.h"

#include "Cp1251.h"
#include "TestSupport.h"
#include "TextEntry.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

using platform::Memo;

namespace {

// The lines the bytes make: a CR LF pair ends a line, a lone CR or LF does
// not.
std::size_t ExpectedLines(const std::string &bytes)
{
    // Counting starts at 1 because a text without a break, even an empty one, is still one line;
    // two CR LF pairs make three lines.
    std::size_t lines = 1;
    // The search goes on two bytes further, behind the pair just counted.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
         at = bytes.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// A plain literal ends at its first NUL when it becomes a std::string, so a row with a NUL must
// build its string with an explicit length.
void AddBytesRow(const char *name, const std::string &bytes)
{
    QTest::newRow(name) << Bytes(bytes);
}

} // namespace

// Tests the memo as a byte container, as an editor and as a widget. The program's side goes
// through calls such as setText(), insert() and append(), the user's side through key, drop, input
// method and menu events, and both are judged by the bytes that text() gives back. Each test
// starts with a new memo beside a line edit in an unshown window; those that need focus or keys
// show it first.
class MemoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void setTextReadsBackEveryByteString_data();
    void setTextReadsBackEveryByteString();
    void setTextOfTheSameTextKeepsTheCaret();
    void clearEmptiesTheTextAndItsHistory();
    void offsetsCountALineBreakAsTwoBytes();
    void selectionIsReportedStartFirstWhateverItsDirection();
    void setSelLengthSelectsForwardFromTheStart();
    void addLinePutsTheLineAndCrLfAtTheEnd_data();
    void addLinePutsTheLineAndCrLfAtTheEnd();
    void appendsEqualOneSetText();
    void appendsAreShownAtOnce();
    void appendsLeaveTheCaretWhereItWas();
    void insertEqualsThePureInsertion_data();
    void insertEqualsThePureInsertion();
    void insertIsUndoneInOneStep();
    void undoAndRedoKeepLoneBreakMarks();
    void caretAndSelectionStayWhileUnfocused();
    void userInputIsFilteredToWindows1251_data();
    void userInputIsFilteredToWindows1251();
    void filteredTypingAndPastingAreUndoneInOneStep();
    void shiftEnterTypesALineBreak();
    void revisionChangesWithEveryChange();
    void widgetIsSetUpAsAMemo();
    void textFromElsewhereIsFiltered_data();
    void textFromElsewhereIsFiltered();
    void copyThenPasteGivesBackTheSelectedBytes_data();
    void copyThenPasteGivesBackTheSelectedBytes();
    void cutThenPasteGivesBackTheText();
    void editsOverALongWholeTextAreUndoneStepByStep_data();
    void editsOverALongWholeTextAreUndoneStepByStep();
    void fileDropHandlerTurnsFilesIntoText();
    void contextMenuShowsTheMemosOwnActionsLast();
    void viewFollowsEveryEdit();
    void resumedUndoStepSwapsTheWholeText();
    void anUndoOnlyStepNeverRedoesTheTextItLeft();
    void pausedUndoKeepsTheUsersStepsWhenTheProgramMadeNoEdit();

private:
    // Owns both controls through Qt's parent relation; the raw pointers below are valid from
    // init() until cleanup() resets this one.
    std::unique_ptr<QWidget> m_window;
    // The same object as m_memo, used where a test acts on it as a widget, such as sending keys or
    // calling undo().
    Memo *m_widget = nullptr;
    // Gives the focus somewhere to go, for the tests of an unfocused memo and of the Tab key.
    QLineEdit *m_otherControl = nullptr;
    Memo *m_memo = nullptr;
};

// The layout belongs to the window, and adding the controls to it makes them the window's
// children, so no separate deletion is needed.
void MemoTest::init()
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(m_window.get());
    m_memo = new Memo;
    m_widget = m_memo;
    m_otherControl = new QLineEdit;
    layout->addWidget(m_widget);
    layout->addWidget(m_otherControl);
}

// Deleting the window deletes both controls. The clipboard is shared by the whole process, so it
// is emptied to keep one test's copy out of the next.
void MemoTest::cleanup()
{
    m_window.reset();
    QGuiApplication::clipboard()->clear();
}

void MemoTest::setTextReadsBackEveryByteString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    AddBytesRow("empty", "");
    AddBytesRow("plain", "Hello");
    AddBytesRow("CR LF", "a\r\nb");
    AddBytesRow("only CR LF", "\r\n");
    AddBytesRow("empty lines", "\r\n\r\n");
    AddBytesRow("lone CR", "a\rb");
    AddBytesRow("lone LF", "a\nb");
    // LF followed by CR is no pair, so this text is a single line.
    AddBytesRow("LF then CR", "a\n\rb");
    AddBytesRow("CR at the end", "abc\r");
    AddBytesRow("LF at the start", "\nabc");
    // Only the middle two bytes form a break: a lone CR, a CR LF and a lone LF make two lines.
    AddBytesRow("CR CR LF LF", "\r\r\n\n");
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is
    // one.
    AddBytesRow("no-break space", "a\xA0"
                                  "b");
    AddBytesRow("unassigned 0x98", "\x98");
    // The length of 4 keeps the NUL and what follows it.
    AddBytesRow("NUL and tab", std::string("a\0\tb", 4));
    AddBytesRow("Cyrillic", "\xCC\xEE\xFF \xEA\xED\xE8\xE3\xE0");
    AddBytesRow("all 256 bytes", AllBytes());
}

void MemoTest::setTextReadsBackEveryByteString()
{
    QFETCH(QByteArray, bytes);
    const std::string text = Std(bytes);
    m_memo->setText(text);
    QCOMPARE(Bytes(m_memo->text()), bytes);
    // The length is in bytes, so a CR LF counts as two and a lone CR or LF as one.
    QCOMPARE(m_memo->length(), std::int32_t(text.size()));
    QCOMPARE(m_memo->selStart(), 0);
    QCOMPARE(m_memo->selLength(), 0);
    QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(text));
}

void MemoTest::setTextOfTheSameTextKeepsTheCaret()
{
    m_memo->setText("abc\r\ndef");
    // Offset 6 is between "d" and "e" of the second line. Setting equal text is no change and
    // leaves the caret there, while one different letter sends it back to 0.
    m_memo->setSelStart(6);
    m_memo->setText("abc\r\ndef");
    QCOMPARE(m_memo->selStart(), 6);
    m_memo->setText("abc\r\ndeg");
    QCOMPARE(m_memo->selStart(), 0);
}

void MemoTest::clearEmptiesTheTextAndItsHistory()
{
    m_memo->setText("abc\r\nx");
    m_memo->append("def");
    // An append alone can be undone; this makes sure there is a history for clear() to drop.
    QVERIFY(m_memo->isUndoAvailable());
    m_memo->setSelStart(4);
    m_memo->clear();
    QCOMPARE(Bytes(m_memo->text()), QByteArray());
    QCOMPARE(m_memo->length(), 0);
    QCOMPARE(m_memo->buffer().lineCount(), std::size_t(1));
    QCOMPARE(m_memo->selStart(), 0);
    QVERIFY(!m_memo->isUndoAvailable());
}

void MemoTest::offsetsCountALineBreakAsTwoBytes()
{
    // Offsets 3 and 10 stand between a CR and its LF: the caret goes in front
    // of the break.
    const std::string text = "ab\r\ncd\ref\r\n\ngh";
    m_memo->setText(text);
    QCOMPARE(m_memo->length(), std::int32_t(text.size()));
    // The loop includes the offset equal to the size, which is the place behind the last byte.
    for (std::int32_t offset = 0; offset <= std::int32_t(text.size()); ++offset) {
        // The text has 14 bytes with pairs at 2 and 9, so 3 becomes 2 and 10 becomes 9. The places
        // around the lone CR at 6 and the lone LF at 11 are ordinary ones.
        const bool insideBreak = offset == 3 || offset == 10;
        m_memo->setSelStart(offset);
        QCOMPARE(m_memo->selStart(), insideBreak ? offset - 1 : offset);
        QCOMPARE(m_memo->selLength(), 0);
    }
    // Beyond either end the caret stops at the end.
    m_memo->setSelStart(-5);
    QCOMPARE(m_memo->selStart(), 0);
    m_memo->setSelStart(1000);
    QCOMPARE(m_memo->selStart(), std::int32_t(text.size()));

    // The start of the second line is offset 4, in front of its first byte.
    m_memo->setSelStart(4);
    QCOMPARE(m_memo->buffer().lineOf(std::size_t(m_memo->selStart())), std::size_t(1));
    QCOMPARE(m_memo->buffer().lineStart(1), std::size_t(4));
    // A selection made the other way round is put outside the breaks too.
    m_memo->setSelection(10, 3);
    // The anchor moves from 10 to 9 and the caret from 3 to 2, which leaves a selection of 7 bytes
    // with the caret at its start.
    QCOMPARE(m_memo->selStart(), 2);
    QCOMPARE(m_memo->caretPosition(), 2);
    QCOMPARE(m_memo->selLength(), 7);
}

void MemoTest::selectionIsReportedStartFirstWhateverItsDirection()
{
    m_memo->setText("one\r\ntwo\r\nthree");
    // From "t" of "three" (offset 10) back to "n" of "one" (offset 1).
    m_memo->setSelection(10, 1);
    // The first argument is the anchor and the second the caret. selStart() gives the smaller of
    // the two, so the direction shows in caretPosition() alone.
    QCOMPARE(m_memo->selStart(), 1);
    QCOMPARE(m_memo->selLength(), 9);
    QCOMPARE(m_memo->caretPosition(), 1);
    m_memo->setSelection(1, 10);
    QCOMPARE(m_memo->selStart(), 1);
    QCOMPARE(m_memo->selLength(), 9);
    QCOMPARE(m_memo->caretPosition(), 10);
}

void MemoTest::setSelLengthSelectsForwardFromTheStart()
{
    m_memo->setText("ab\r\ncd");
    m_memo->setSelStart(1);
    m_memo->setSelLength(4);
    QCOMPARE(m_memo->selStart(), 1);
    QCOMPARE(m_memo->selLength(), 4);
    // The caret goes to the far end: 1 plus 4 is 5, between "c" and "d", and the CR LF inside
    // counts as two.
    QCOMPARE(m_memo->caretPosition(), 5);
    m_memo->setSelLength(0);
    QCOMPARE(m_memo->selStart(), 1);
    QCOMPARE(m_memo->selLength(), 0);
    QCOMPARE(m_memo->caretPosition(), 1);
    m_memo->setSelLength(100);
    // The text has 6 bytes and the selection starts at 1, so at most 5 can be selected.
    QCOMPARE(m_memo->selLength(), 5);
}

void MemoTest::addLinePutsTheLineAndCrLfAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty memo") << QByteArray() << QByteArray("line") << QByteArray("line\r\n")
                                << 2;
    QTest::newRow("after CR LF") << QByteArray("x\r\n") << QByteArray("line")
                                 << QByteArray("x\r\nline\r\n") << 3;
    // An empty line is still a line: just the CR LF is added, and the memo then has three lines,
    // the last one empty.
    QTest::newRow("empty line") << QByteArray("x\r\n") << QByteArray() << QByteArray("x\r\n\r\n")
                                << 3;
    // The old CR stays lone, as the added CR pairs with the added LF. "x", CR, CR, LF is therefore
    // two lines.
    QTest::newRow("after a lone CR")
        << QByteArray("x\r") << QByteArray() << QByteArray("x\r\r\n") << 2;
}

// addLine() puts no break in front of the line, so text that does not end in one is simply
// continued.
void MemoTest::addLinePutsTheLineAndCrLfAtTheEnd()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, after);
    QFETCH(int, lines);
    m_memo->setText(Std(before));
    m_memo->addLine(Std(line));
    QCOMPARE(Bytes(m_memo->text()), after);
    QCOMPARE(m_memo->buffer().lineCount(), std::size_t(lines));
}

void MemoTest::appendsEqualOneSetText()
{
    // The three CR LF pairs each get split over two appends, which must still give the four lines
    // of the whole text.
    const std::string text = "Title\r\nline\rlone\nx\r\n\r\n\xC6\r";
    for (const char byte : text)
        m_memo->append(std::string(1, byte));
    QCOMPARE(Bytes(m_memo->text()), Bytes(text));
    QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(text));

    // A CR and its LF appended apart still make one line break.
    m_memo->setText("a");
    m_memo->append("\r");
    QCOMPARE(m_memo->buffer().lineCount(), std::size_t(1));
    // The LF has to join the CR from the append before it: the count goes from one line to two,
    // and the CR stops being a lone one.
    m_memo->append("\nb");
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\r\nb"));
    QCOMPARE(m_memo->buffer().lineCount(), std::size_t(2));
}

void MemoTest::appendsAreShownAtOnce()
{
    m_memo->append("ab");
    // The length must be right immediately after an append, with no other call in between.
    QCOMPARE(m_memo->length(), 2);
    m_memo->append("\r\n");
    QCOMPARE(m_memo->selStart(), 0);
    m_memo->append("c");
    // Two letters, the break and "c" make 5 bytes, so offset 5 is the end and the insertion has to
    // see the appends before it.
    m_memo->insert(5, "d");
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab\r\ncd"));

    // What was appended is on the screen, behind what was there.
    QVERIFY(ShowActive(m_window.get()));
    // Offset 5 is the "d" at the end of the second line; the append then puts "e" at 6 and "f" at
    // 7 on the same line.
    const QRect before = m_memo->characterRect(5);
    m_memo->append("ef");
    const QRect appended = m_memo->characterRect(7);
    QCOMPARE(appended.top(), before.top());
    QVERIFY(appended.left() > before.right());
    QVERIFY(m_memo->viewport()->rect().contains(appended));
    // The way back from a point must agree with the way there: the middle of the last letter gives
    // that letter's offset.
    QCOMPARE(m_memo->offsetAt(appended.center()), 7);
}

void MemoTest::appendsLeaveTheCaretWhereItWas()
{
    // After a clear the caret stands at 0, which is also the end.
    m_memo->setText("old");
    m_memo->clear();
    // Typing at the end would push the caret along; an append must not, even when the caret stands
    // exactly where the text is added.
    m_memo->append("new text");
    QCOMPARE(m_memo->selStart(), 0);

    m_memo->setText("abc");
    m_memo->setSelStart(3);
    m_memo->append("\r\ndef");
    QCOMPARE(m_memo->selStart(), 3);
    QCOMPARE(m_memo->selLength(), 0);

    m_memo->setSelStart(1);
    m_memo->setSelLength(2);
    m_memo->append("g");
    // The selection of offsets 1 to 3 also ends at the old end of the text, and it must not grow
    // over the appended letter.
    QCOMPARE(m_memo->selStart(), 1);
    QCOMPARE(m_memo->selLength(), 2);
}

// The rows are mostly about breaks that an insertion makes or tears apart, as these change the
// line count at the seams and not only inside the inserted text.
void MemoTest::insertEqualsThePureInsertion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("inserted");

    QTest::newRow("into empty") << QByteArray() << 0 << QByteArray("<BR>");
    QTest::newRow("at the end") << QByteArray("abc") << 3 << QByteArray("<BR>");
    QTest::newRow("before 0") << QByteArray("abc") << -4 << QByteArray("x");
    QTest::newRow("beyond the end") << QByteArray("abc") << 99 << QByteArray("x");
    QTest::newRow("nothing") << QByteArray("a\rb") << 1 << QByteArray();
    QTest::newRow("start of 2nd line") << QByteArray("ab\r\ncd") << 4 << QByteArray("X");
    QTest::newRow("before a break") << QByteArray("ab\r\ncd") << 2 << QByteArray("X");
    // The pair is torn apart: a lone CR, "X" and a lone LF remain, and two lines become one.
    QTest::newRow("inside CR LF") << QByteArray("ab\r\ncd") << 3 << QByteArray("X");
    // The old CR pairs with the new LF and the old LF is left alone, so there are still two lines.
    QTest::newRow("LF inside CR LF") << QByteArray("ab\r\ncd") << 3 << QByteArray("\n");
    QTest::newRow("CR inside CR LF") << QByteArray("ab\r\ncd") << 3 << QByteArray("\r");
    QTest::newRow("CR LF inside CR LF") << QByteArray("ab\r\ncd") << 3 << QByteArray("\r\n");
    // Both seams form a new pair: "a", CR LF, "x", CR LF, "b" is three lines where there were two.
    QTest::newRow("LF..CR inside CR LF") << QByteArray("a\r\nb") << 2 << QByteArray("\nx\r");
    QTest::newRow("LF after lone CR") << QByteArray("a\rb") << 2 << QByteArray("\nZ");
    QTest::newRow("CR before lone LF") << QByteArray("a\nb") << 1 << QByteArray("Z\r");
    // The first CR gets an LF of its own and the second keeps its old one, so two lines become
    // three.
    QTest::newRow("between lone CR and LF") << QByteArray("a\r\r\n") << 2 << QByteArray("\n");
    QTest::newRow("LF after CR at the end") << QByteArray("x\r") << 2 << QByteArray("\n");
    QTest::newRow("CR before LF at the start") << QByteArray("\nx") << 0 << QByteArray("\r");
    // The LF lands in front of the CR, which is the wrong order for a pair; the text stays one
    // line.
    QTest::newRow("LF alone before lone CR") << QByteArray("a\rb") << 1 << QByteArray("\n");
    QTest::newRow("CR alone after lone LF") << QByteArray("a\nb") << 2 << QByteArray("\r");
    QTest::newRow("after a break, before a lone CR")
        << QByteArray("\r\n\r") << 2 << QByteArray("\n\r");
    // Offset 11 is right behind the "A": two tags of four bytes, the break and the letter come
    // before it.
    QTest::newRow("tag into book text") << QByteArray("<BR><BR>\r\nA<BR><BR>\r\nx<BR>\r\ny") << 11
                                        << QByteArray("<DIV ALIGN=\"CENTER\">");
}

// The result must equal plain byte insertion. Unlike the caret, the offset given to insert() is
// not moved out of a CR LF, so the break may be torn.
void MemoTest::insertEqualsThePureInsertion()
{
    QFETCH(QByteArray, text);
    QFETCH(int, offset);
    QFETCH(QByteArray, inserted);
    // Offsets outside the text count as its nearer end, so -4 means 0 and 99 means the size.
    const std::int32_t at = std::clamp(offset, 0, int(text.size()));
    const QByteArray expected = text.left(at) + inserted + text.mid(at);

    m_memo->setText(Std(text));
    m_memo->insert(offset, Std(inserted));
    QCOMPARE(Bytes(m_memo->text()), expected);
    QCOMPARE(m_memo->length(), std::int32_t(expected.size()));
    // The lines are the ones that the whole text would give.
    QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(Std(expected)));
}

void MemoTest::insertIsUndoneInOneStep()
{
    m_memo->setText("hello\r\nworld");
    // Offset 8 is behind the "w" of the second line. The inserted text has a break and a lone CR,
    // yet all of it must go with one undo.
    m_memo->insert(8, "a\r\nb\rc");
    QCOMPARE(Bytes(m_memo->text()), QByteArray("hello\r\nwa\r\nb\rcorld"));
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("hello\r\nworld"));

    // Also when the insertion joined a lone CR into a line break.
    m_memo->setText("a\rb");
    // The inserted LF makes a break of the lone CR in front of it, so undo has to turn that break
    // back into a lone CR.
    m_memo->insert(2, "\nZ");
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\rb"));
    m_widget->redo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\r\nZb"));
}

void MemoTest::undoAndRedoKeepLoneBreakMarks()
{
    // Undo and redo bring back the program's marks; the input filter must
    // not take them for typed characters.
    m_memo->setText("ab");
    // The program may insert a lone CR, while a user's typed mark for one becomes a question mark,
    // as the filter rows show.
    m_memo->insert(1, "\r");
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab"));
    m_widget->redo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\rb"));

    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setSelStart(2);
    // The caret is behind the lone CR, so Backspace removes just that byte, and the undo from the
    // keyboard must bring it back as a CR.
    QTest::keyClick(m_widget, Qt::Key_Backspace);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab"));
    QTest::keyClick(m_widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\rb"));
}

void MemoTest::caretAndSelectionStayWhileUnfocused()
{
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText("first\r\nsecond");
    // Offset 8 is the "e" of the second word: five letters, the two bytes of the break and "s"
    // come before it.
    m_memo->setSelStart(8);
    m_memo->setSelLength(3);
    m_otherControl->setFocus();
    // Focus may change only once events are handled, so the check waits for it.
    QTRY_VERIFY(m_otherControl->hasFocus());
    QCOMPARE(m_memo->selStart(), 8);
    QCOMPARE(m_memo->selLength(), 3);
    // The program may move the caret of the unfocused memo as well.
    m_memo->setSelStart(2);
    QCOMPARE(m_memo->selStart(), 2);
    // Moving the caret from the program must not take the focus from the other control.
    QVERIFY(m_otherControl->hasFocus());
}

void MemoTest::userInputIsFilteredToWindows1251_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CJK") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    // The two UTF-16 units are one character and give one question mark, not two.
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("accented Latin") << QStringLiteral("\u00E9") << QByteArray("?");
    QTest::newRow("Cyrillic kept") << QStringLiteral("\u0416\u0451") << QByteArray("\xC6\xB8");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0") << QByteArray("\xA0");
    // This character is how the memo shows a lone CR. Typed by a user it must not turn into that
    // byte, so it is replaced like other unwritable ones.
    QTest::newRow("lone CR mark") << QStringLiteral("\u240D") << QByteArray("?");
    QTest::newRow("lone LF mark") << QStringLiteral("\u240A") << QByteArray("?");
}

void MemoTest::userInputIsFilteredToWindows1251()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();

    m_memo->setText("<>");
    m_memo->setSelStart(1);
    TypeText(m_widget, typed);
    const QByteArray afterTyping = "<" + bytes + ">";
    QCOMPARE(Bytes(m_memo->text()), afterTyping);
    // The caret follows the bytes that went in, not the UTF-16 units typed, which differ for the
    // surrogate pair.
    QCOMPARE(m_memo->selStart(), std::int32_t(1 + bytes.size()));

    // Pasting goes through the same filter.
    m_memo->setText("<>");
    m_memo->setSelStart(1);
    // The text is pasted twice with an LF between, so the paste also shows that a foreign line
    // break comes in as CR LF.
    QGuiApplication::clipboard()->setText(typed + QStringLiteral("\n") + typed);
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    const QByteArray afterPasting = "<" + bytes + "\r\n" + bytes + ">";
    QCOMPARE(Bytes(m_memo->text()), afterPasting);
    QCOMPARE(m_memo->length(), std::int32_t(afterPasting.size()));
}

void MemoTest::filteredTypingAndPastingAreUndoneInOneStep()
{
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText("x");
    m_memo->setSelStart(1);
    TypeText(m_widget, QStringLiteral("a\u4E2Db"));
    QCOMPARE(Bytes(m_memo->text()), QByteArray("xa?b"));
    // The replacement by a question mark must not become a step of its own, or the first undo
    // would bring back only part of the typing.
    QTest::keyClick(m_widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("x"));

    QGuiApplication::clipboard()->setText(QStringLiteral("\u00E9t\u00E9\r\n\U0001F600"));
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("x?t?\r\n?"));
    // One old byte and six pasted ones, the break counting as two, put the caret at 7.
    QCOMPARE(m_memo->selStart(), 7);
    QTest::keyClick(m_widget, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("x"));
}

void MemoTest::shiftEnterTypesALineBreak()
{
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText("ab");
    m_memo->setSelStart(1);
    // Return with Shift and without it must give the same CR LF; the two breaks move the caret
    // from 1 to 5.
    QTest::keyClick(m_widget, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(m_widget, Qt::Key_Return);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("a\r\n\r\nb"));
    QCOMPARE(m_memo->selStart(), 5);
}

void MemoTest::revisionChangesWithEveryChange()
{
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    auto revision = m_memo->revision();
    // Compares with the revision seen last and then remembers the new one, so each call speaks of
    // what happened since the call before and may be made just once per step.
    const auto changed = [&] {
        const auto now = m_memo->revision();
        const bool differs = now != revision;
        revision = now;
        return differs;
    };

    m_memo->setText("abc");
    QVERIFY(changed());
    // Setting equal text is no change, and neither are an empty insertion or a move of the caret
    // further down; a revision that moved there would report edits that never took place.
    m_memo->setText("abc");
    QVERIFY(!changed());
    m_memo->setText("abd");
    QVERIFY(changed());
    m_memo->append("x");
    QVERIFY(changed());
    // Reading the text in between must not hide the insertion that follows from the revision.
    m_memo->text();
    m_memo->insert(0, "y");
    QVERIFY(changed());
    m_memo->insert(0, "");
    QVERIFY(!changed());
    m_memo->setSelStart(1);
    QVERIFY(!changed());
    QTest::keyClicks(m_widget, QStringLiteral("z"));
    QVERIFY(changed());
    QTest::keyClick(m_widget, Qt::Key_Backspace);
    QVERIFY(changed());
    // An undo is a change as well: the revision does not return to an earlier reading but must
    // differ from the last one.
    m_widget->undo();
    QVERIFY(changed());
    m_memo->clear();
    QVERIFY(changed());
}

void MemoTest::widgetIsSetUpAsAMemo()
{
    QCOMPARE(m_widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(m_widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Tab moves the focus on and types nothing.
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText("ab");
    QTest::keyClick(m_widget, Qt::Key_Tab);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab"));
    QTRY_VERIFY(m_otherControl->hasFocus());
}

namespace {

// The ways in which text from outside the memo can arrive; the data table stores them as int and
// the test converts them back.
enum class Route
{
    CtrlV,
    ContextMenu,
    Drop,
    InputMethod,
};

} // namespace

void MemoTest::textFromElsewhereIsFiltered_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("added");
    const struct
    {
        const char *name;
        Route route;
    } routes[] = {{"Ctrl+V", Route::CtrlV},
                  {"context menu", Route::ContextMenu},
                  {"drop", Route::Drop},
                  {"input method", Route::InputMethod}};
    // The clipboard and drop rows turn each kind of foreign break into CR LF. In the last row four
    // unwritable or kept characters give four bytes, with just the Cyrillic letter surviving.
    const struct
    {
        const char *name;
        QString text;
        QByteArray added;
    } texts[] = {
        {"LF", QStringLiteral("a\nb"), "a\r\nb"},
        {"CR LF", QStringLiteral("a\r\nb"), "a\r\nb"},
        {"lone CR", QStringLiteral("a\rb"), "a\r\nb"},
        {"line separator", QStringLiteral("a\u2028b"), "a\r\nb"},
        {"paragraph separator", QStringLiteral("a\u2029b"), "a\r\nb"},
        {"unwritable", QStringLiteral("\u4E2D\u0416\U0001F600\u240D"), "?\xC6??"},
    };
    // Combines four routes with six texts. The input method leaves out the five texts with breaks,
    // so there are 19 rows instead of 24.
    for (const auto &route : routes) {
        for (const auto &text : texts) {
            // An input method's text is typed text: its breaks are no
            // concern of the clipboard rules.
            if (route.route == Route::InputMethod && text.added.contains('\r'))
                continue;
            QTest::addRow("%s, %s", route.name, text.name)
                << int(route.route) << text.text << text.added;
        }
    }
}

void MemoTest::textFromElsewhereIsFiltered()
{
    QFETCH(int, route);
    QFETCH(QString, text);
    QFETCH(QByteArray, added);
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText("x");
    m_memo->setSelStart(1);

    switch (Route(route)) {
    case Route::CtrlV:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ContextMenu:
        QGuiApplication::clipboard()->setText(text);
        UseContextMenu(m_widget, QStringLiteral("edit-paste"));
        break;
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        const QRect end = m_widget->cursorRect();
        // The point lies 30 pixels to the right of the caret, past the end of the single letter,
        // so the drop lands behind it as the other routes do.
        QVERIFY(DropOn(m_widget, QPointF(end.center()) + QPointF(30, 0), data));
        break;
    }
    case Route::InputMethod: {
        // A commit string alone, with no text being composed before it, arrives as finished input.
        QInputMethodEvent event;
        event.setCommitString(text);
        QGuiApplication::sendEvent(m_widget, &event);
        break;
    }
    }

    QCOMPARE(Bytes(m_memo->text()), "x" + added);
    QCOMPARE(m_memo->length(), std::int32_t(1 + added.size()));
    // One step takes it back.
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("x"));
}

// The last column is what other programs read from the clipboard, where a lone CR or LF is the
// character itself.
void MemoTest::copyThenPasteGivesBackTheSelectedBytes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("plainText");
    QTest::newRow("lone CR") << QByteArray("a\rb") << 0 << 3 << QStringLiteral("a\rb");
    QTest::newRow("lone LF") << QByteArray("a\nb") << 1 << 2 << QStringLiteral("\n");
    QTest::newRow("line and its break")
        << QByteArray("Title\r\nbody") << 0 << 7 << QStringLiteral("Title\r\n");
    // The text starts with LF and ends with CR, so pasting it behind itself forms a new pair at
    // the seam; the bytes must come out right all the same.
    QTest::newRow("mixed") << QByteArray("\n\r\r\n\r") << 0 << 5 << QStringLiteral("\n\r\r\n\r");
    QTest::newRow("all bytes") << Bytes(AllBytes()) << 0 << 256
                               << platform::DecodeCp1251(AllBytes());
}

// The memo's own copies have to keep lone CR and LF bytes, although the same characters coming
// from another program would be turned into CR LF. The clipboard therefore has to carry more than
// the plain text.
void MemoTest::copyThenPasteGivesBackTheSelectedBytes()
{
    QFETCH(QByteArray, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, plainText);
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    m_memo->setText(Std(text));
    m_memo->setSelStart(from);
    m_memo->setSelLength(to - from);
    QTest::keyClick(m_widget, Qt::Key_C, Qt::ControlModifier);
    // Other programs get the characters themselves, not the marks.
    QCOMPARE(QGuiApplication::clipboard()->text(), plainText);

    // Moving the caret also drops the selection, so the paste adds to the text instead of
    // replacing what was copied.
    m_memo->setSelStart(m_memo->length());
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), text + text.mid(from, to - from));
    QCOMPARE(m_memo->selStart(), m_memo->length());
}

void MemoTest::cutThenPasteGivesBackTheText()
{
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    const QByteArray text("one\rtwo\nthree\r\n");
    m_memo->setText(Std(text));
    m_memo->setSelStart(2);
    // The cut takes offsets 2 to 9, with the lone CR at 3 and the lone LF at 7 in it, and leaves
    // "on" and "ree" with its break.
    m_memo->setSelLength(8);
    QTest::keyClick(m_widget, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), text.left(2) + text.mid(10));
    // After the cut the caret stands at the gap, so pasting there must restore the text exactly,
    // lone bytes included.
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(m_memo->text()), text);
}

void MemoTest::editsOverALongWholeTextAreUndoneStepByStep_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QByteArray>("after");
    // Marks the rows where the removed text must also be on the clipboard, which here is just the
    // cut.
    QTest::addColumn<bool>("copies");
    QTest::addColumn<int>("steps");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    // Deleting it, typing or pasting over it is one step back.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QByteArray() << false << 1;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QByteArray() << false << 1;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << QByteArray() << true << 1;
    QTest::newRow("typing") << int(Qt::Key_Q) << none << QByteArray("q") << false << 1;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << QByteArray("pasted\r\n") << false << 1;
}

// A book of more than a megabyte, selected whole and deleted or typed over:
// undo and redo bring the whole text back and forth byte for byte.
void MemoTest::editsOverALongWholeTextAreUndoneStepByStep()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QByteArray, after);
    QFETCH(bool, copies);
    QFETCH(int, steps);
    std::string book;
    while (book.size() < 1100 * 1024)
        book += "\xC3\xEB\xE0\xE2\xE0 one<BR>\r\n";
    // Lone bytes at the end make sure that the long text is not brought back with its breaks
    // normalised.
    book += "lone\rmarks\nend";
    m_memo->setText(book);
    // Leaves an older step in the history. One undo after the big edit must stop at the text with
    // the "Z" and not run on to the text without it.
    m_memo->insert(0, "Z");
    const std::string full = "Z" + book;
    // The clipboard takes ownership of the data, hence release(). It is filled before the key
    // press, so that a cut can replace it and a paste can use it.
    QGuiApplication::clipboard()->setMimeData(
        platform::text_entry::MimeDataForBytes("pasted\r\n").release());
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    QTest::keyClick(m_widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_widget, Qt::Key(key), modifiers);

    QCOMPARE(Bytes(m_memo->text()), after);
    QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(Std(after)));
    if (copies) {
        // Reads the memo's byte form from the clipboard; the optional is empty if that form is
        // absent, so it is checked before use.
        const std::optional<std::string> copied =
            platform::text_entry::MemoBytes(*QGuiApplication::clipboard()->mimeData());
        QVERIFY(copied);
        QCOMPARE(Bytes(*copied), Bytes(full));
    }
    for (int step = 0; step < steps; ++step)
        m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), Bytes(full));
    QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(full));
    for (int step = 0; step < steps; ++step)
        m_widget->redo();
    QCOMPARE(Bytes(m_memo->text()), after);
    for (int step = 0; step < steps; ++step)
        m_widget->undo();
    // The second undo starts from a redone state, so going back has to work after a redo as well
    // as after the edit itself.
    QCOMPARE(Bytes(m_memo->text()), Bytes(full));
    // Typing goes on from the text brought back.
    m_memo->setSelStart(0);
    QTest::keyClick(m_widget, Qt::Key_W);
    QCOMPARE(Bytes(m_memo->text()), Bytes("w" + full));
}

void MemoTest::fileDropHandlerTurnsFilesIntoText()
{
    QMimeData files;
    // One URL names a local file and the other does not; a handler is to be given just the local
    // one.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/book.txt")),
                   QUrl(QStringLiteral("https://example.org/not-local"))});
    m_memo->setText("ab");

    // Without a handler the drop is the URLs' text, as any text.
    QVERIFY(DropOn(m_widget, QPointF(200, 5), files));
    QVERIFY(m_memo->text().find("book.txt") != std::string::npos);
    m_memo->setText("ab");

    QList<QUrl> handed;
    // The handler captures this by reference, so assigning it later changes what the next drop
    // gets.
    std::optional<std::string> answer = "X\r\nY";
    m_memo->setFileDropHandler([&](const QList<QUrl> &urls) {
        handed = urls;
        return answer;
    });
    m_memo->setSelStart(1);
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    // The clipboard takes ownership of its data, so it needs an object from the heap and cannot be
    // given the local one.
    auto *copy = new QMimeData;
    copy->setUrls(files.urls());
    QGuiApplication::clipboard()->setMimeData(copy);
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    // Pasting files goes through the same handler as dropping them, but puts the answer at the
    // caret, here between "a" and "b".
    QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(handed, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/book.txt"))});
    QCOMPARE(Bytes(m_memo->text()), QByteArray("aX\r\nYb"));
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("ab"));

    // A drop goes in where it lands; nothing inserts nothing.
    QVERIFY(DropOn(m_widget, QPointF(300, 5), files));
    // The point is to the right of the two letters on the first line, so the answer goes behind
    // them, although the caret stood elsewhere.
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abX\r\nY"));
    answer = std::nullopt;
    // The drop is still taken when the handler answers with nothing; it must not fall back to
    // inserting the URLs' text.
    QVERIFY(DropOn(m_widget, QPointF(300, 5), files));
    QCOMPARE(Bytes(m_memo->text()), QByteArray("abX\r\nY"));
}

void MemoTest::contextMenuShowsTheMemosOwnActionsLast()
{
    QVERIFY(ShowActive(m_window.get()));
    auto *own = new QAction(QStringLiteral("Own entry"), m_widget);
    // The menu entries are reported and chosen by object name, so the action needs one to be
    // found.
    own->setObjectName(QStringLiteral("own-entry"));
    bool triggered = false;
    connect(own, &QAction::triggered, this, [&] { triggered = true; });
    m_widget->addAction(own);

    const QStringList entries = UseContextMenu(m_widget, QStringLiteral("own-entry"));
    QVERIFY(triggered);
    QVERIFY(entries.size() > 2);
    QCOMPARE(entries.last(), QStringLiteral("own-entry"));
    QVERIFY(entries.indexOf(QStringLiteral("edit-paste")) >= 0);
    // The memo's standard entries must still be there, in front of the added one.
    QVERIFY(entries.indexOf(QStringLiteral("edit-paste")) < entries.size() - 1);
}

void MemoTest::viewFollowsEveryEdit()
{
    // The memo keeps the layouts of the lines it shows across edits; after
    // every kind of edit it must show what a memo given the whole text
    // shows.
    QVERIFY(ShowActive(m_window.get()));
    m_widget->setFocus();
    // The seed is fixed and the generator's sequence is laid down by the standard, so a failing
    // step comes up again on the next run.
    std::mt19937 random(20240611);
    const auto pick = [&](int count) {
        // The unsigned remainder is from 0 to count - 1, and count must not be 0. Callers pass the
        // length plus one, which is valid for an empty memo and includes the end.
        return int(random() % unsigned(count));
    };
    // Lone CR and LF bytes are pieces of their own, so random places keep forming breaks and
    // tearing them apart.
    const std::string pieces[] = {"a", "\r", "\n", "\r\n", "<BR>", "\xC6\xE8", "xy\r\nz\r"};
    m_memo->setText("start\r\nof\rthe\ntext");
    for (int step = 0; step < 400; ++step) {
        const std::int32_t length = m_memo->length();
        const std::string &piece = pieces[pick(int(std::size(pieces)))];
        // Values 0 to 9 are drawn; 8 has no case of its own and ends in the default branch, the
        // cut.
        switch (pick(10)) {
        case 0:
            m_memo->insert(pick(length + 1), piece);
            break;
        case 9:
            // Room made ahead of appends changes nothing of the text.
            m_memo->expectLength(std::size_t(length) + std::size_t(pick(64)));
            // The expected length may be less than what the append needs, as the drawn room can be
            // smaller than the piece; it is a hint and no limit.
            m_memo->append(piece);
            break;
        case 1:
            m_memo->append(piece);
            break;
        case 2:
            m_memo->setSelStart(pick(length + 1));
            TypeText(m_widget, pick(2) ? QStringLiteral("q") : QStringLiteral("\u4E2D"));
            break;
        case 3:
            m_memo->setSelStart(pick(length + 1));
            QTest::keyClick(m_widget, pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case 4:
            m_memo->setSelStart(pick(length + 1));
            QTest::keyClick(m_widget, Qt::Key_Return);
            break;
        case 5:
            // There may be nothing to undo or redo at this point, which must then leave the memo
            // consistent.
            m_widget->undo();
            break;
        case 6:
            m_widget->redo();
            break;
        case 7: {
            m_memo->setSelStart(pick(length + 1));
            // The length can be drawn as 0, so this covers both plain pasting and pasting over up
            // to 7 bytes.
            m_memo->setSelLength(pick(8));
            QGuiApplication::clipboard()->setMimeData(
                platform::text_entry::MimeDataForBytes(piece).release());
            QTest::keyClick(m_widget, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        default:
            m_memo->setSelStart(pick(length + 1));
            m_memo->setSelLength(pick(6));
            QTest::keyClick(m_widget, Qt::Key_X, Qt::ControlModifier);
            break;
        }
        // The text read back is the reference for what follows: the length, the lines and the
        // fresh memo are all compared with it.
        const std::string reported = m_memo->text();
        QCOMPARE(m_memo->length(), std::int32_t(reported.size()));
        QCOMPARE(m_memo->buffer().lineCount(), ExpectedLines(reported));
        // Never between a CR and its LF.
        const auto caret = std::size_t(m_memo->caretPosition());
        QVERIFY(caret == 0 || caret >= reported.size() ||
                !(reported[caret - 1] == '\r' && reported[caret] == '\n'));
        if (step % 10 == 0) {
            // The fresh memo does not get the focus, so the edited one must give it up for the two
            // pictures to be comparable.
            m_otherControl->setFocus();
            QScrollBar *bar = m_memo->verticalScrollBar();
            // Scrolling to the end and back makes the memo show other lines in between and puts it
            // at the top, where the fresh memo starts.
            bar->setValue(bar->maximum());
            bar->setValue(0);
            // Drawn in the same window, so in the same colours.
            Memo fresh(m_window.get());
            // The same size makes both memos wrap their lines at the same places.
            fresh.setGeometry(m_memo->geometry());
            fresh.setText(reported);
            fresh.show();
            if (m_memo->viewport()->grab().toImage() != fresh.viewport()->grab().toImage())
                QFAIL(qPrintable(QStringLiteral("step %1: the view differs for %2")
                                     .arg(step)
                                     .arg(QString::fromLatin1(Bytes(reported).toHex()))));
            // The next steps send keys to the edited memo, so it gets the focus back.
            m_widget->setFocus();
        }
    }
}

void MemoTest::resumedUndoStepSwapsTheWholeText()
{
    m_memo->setText("before");
    // Adds a step of the ordinary kind before the pause; the checks below show that it is gone
    // once the resumed step exists.
    m_memo->insert(6, " tag");
    m_memo->pauseUndo();
    m_memo->clear();
    // The many small appends stand for a text that arrives in pieces; they must end up as one
    // step.
    for (const char byte : std::string("the\rbook\r\n"))
        m_memo->append(std::string(1, byte));
    // Closes the paused span and leaves one step that leads from the text at pauseUndo() to the
    // present one and back.
    m_memo->resumeUndo(Memo::UndoStep::UndoAndRedo);
    Memo *document = m_memo;
    QCOMPARE(Bytes(m_memo->text()), QByteArray("the\rbook\r\n"));
    QVERIFY(document->isUndoAvailable());
    QVERIFY(!document->isRedoAvailable());

    // The step's own edits are not recorded: one undo, one redo.
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("before tag"));
    // The step has taken the place of the older history, so the text before the first insertion
    // cannot be reached.
    QVERIFY(!document->isUndoAvailable());
    QVERIFY(document->isRedoAvailable());
    m_widget->redo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("the\rbook\r\n"));
    QVERIFY(document->isUndoAvailable());
    QVERIFY(!document->isRedoAvailable());
    QCOMPARE(m_memo->buffer().lineCount(), std::size_t(2));

    // Steps taken after it undo first, then the step itself.
    m_memo->insert(0, "<BR>");
    // The insertion after the resumed step is undone as an ordinary edit; the next undo swaps the
    // whole text.
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("the\rbook\r\n"));
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("before tag"));
    QVERIFY(!document->isUndoAvailable());
}

void MemoTest::anUndoOnlyStepNeverRedoesTheTextItLeft()
{
    m_memo->setText("the earlier book");
    m_memo->pauseUndo();
    m_memo->clear();
    m_memo->append("a book cut sh");
    // The text left behind is incomplete, and this kind of step allows going back to the earlier
    // text but not forward again.
    m_memo->resumeUndo(Memo::UndoStep::UndoOnly);
    Memo *document = m_memo;
    QVERIFY(document->isUndoAvailable());

    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("the earlier book"));
    // A redo asked for at once changes nothing; then none is offered.
    m_widget->redo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("the earlier book"));
    // The check keeps the event loop running until it holds, so the history may be dropped some
    // time after undo() has returned.
    QTRY_VERIFY(!document->isRedoAvailable());
    QTRY_VERIFY(!document->isUndoAvailable());
}

void MemoTest::pausedUndoKeepsTheUsersStepsWhenTheProgramMadeNoEdit()
{
    m_memo->setText("text");
    m_memo->insert(0, "<BR>");
    m_memo->pauseUndo();
    // With no edit since the pause there is nothing to make a step of, so the insertion made
    // before it must remain the one to undo.
    m_memo->resumeUndo(Memo::UndoStep::UndoAndRedo);
    m_widget->undo();
    QCOMPARE(Bytes(m_memo->text()), QByteArray("text"));
    QVERIFY(!m_memo->isUndoAvailable());

    // Without a step asked for, a paused program edit leaves none.
    m_memo->insert(0, "<BR>");
    m_memo->pauseUndo();
    m_memo->append("more");
    // The text keeps the append, but the history is emptied, the insertion made before the pause
    // included.
    m_memo->resumeUndo(Memo::UndoStep::None);
    QCOMPARE(Bytes(m_memo->text()), QByteArray("<BR>textmore"));
    QVERIFY(!m_memo->isUndoAvailable());
}

// The class is declared in this source alone, so the runner gets it as a plain QObject; Qt Test
// finds the test functions through the meta-object.
std::unique_ptr<QObject> MakeMemoTest()
{
    return std::make_unique<MemoTest>();
}

#include "MemoTest.moc"
