// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Find and replace through its dialog, on real memos: what is selected,
// what the dialog says, and what undo brings back.

#include "FindReplace.h"
#include "Cp1251.h"
#include "FindReplaceDialog.h"
#include "Memo.h"
#include "QtTestRun.h"
#include "WindowsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

namespace {

// Drives find and replace the way a user does, through the dialog's named boxes and buttons or the
// memos' keys, and checks the selection, the status line, the text and undo. Except for the last
// test, which goes through the program's main window, each test builds its own Editor, fills a
// memo with windows-1251 bytes, opens the dialog for that memo, sets the boxes and clicks. A
// search may go on after the click returns, so results are read only once it is no longer busy.
// Offsets and lengths count bytes, and in this encoding a Russian letter is one byte.
std::string Cp1251(const QString &text)
{
    return platform::EncodeCp1251(text);
}

// A window with two memos and find and replace for them, as the main window
// has.
struct Editor
{
    // The order of the members matters: findReplace is built from the two memos, and the memos
    // need the window as their parent. On the way out findReplace goes first, then the window,
    // which deletes the memos, so nothing here deletes them.
    Editor()
        : source(new platform::Memo(&window))
        , output(new platform::Memo(&window))
        , findReplace(window, {source, output}, nullptr)
    {
        window.resize(600, 400);
        source->setGeometry(0, 0, 300, 400);
        output->setGeometry(300, 0, 300, 400);
        window.show();
    }

    windows::FindReplaceDialog &dialog() { return findReplace.dialog(); }
    // As Ctrl+F in the memo does: the memo has the focus of its window, which
    // it gets back whenever the window is active again.
    void openFor(platform::Memo &memo, bool atReplace)
    {
        memo.setFocus();
        findReplace.open(memo, atReplace);
    }
    void setFind(const QString &text) { field("findText")->setText(text); }
    void setReplace(const QString &text) { field("replaceText")->setText(text); }
    QLineEdit *field(const char *name)
    {
        return dialog().findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // Only ticks a box and never clears one. A box ticked in a test stays ticked to its end, and
    // the next test starts with a new dialog.
    void check(const char *name)
    {
        dialog().findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(true);
    }
    // Clicks a button of the dialog and waits for the job it starts.
    void click(const char *name)
    {
        QPushButton *button = dialog().findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The wait runs the event loop, which a sliced search needs in order to go on. A test that
        // wants to see the search under way must click the button itself.
        QTRY_VERIFY(!findReplace.busy());
    }
    // Gives start and length, while setSelection takes start and end: setSelection(1, 3) reads
    // back here as (1, 2).
    std::pair<int, int> selection(const platform::Memo &memo) const
    {
        return {memo.selStart(), memo.selLength()};
    }

    QWidget window;
    platform::Memo *source;
    platform::Memo *output;
    windows::FindReplace findReplace;
};

} // namespace

// Qt Test runs the private slots as the tests, in the order they are declared. There is no init or
// cleanup, because what a test needs is local to it.
class FindReplaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsOnRoundTheEndAndBack();
    void findKeysOfTheMemoOpenTheDialogForIt();
    void noMatchIsSaidInTheDialog();
    void replaceAllIsOneUndoStepAndCounts();
    void replaceAllWithGroupsAcrossLines();
    void replaceReplacesTheSelectedMatchOnly();
    void faultyPatternsLeaveTheTextAsItWas();
    void longSearchRunsInSlicesAndStopsOnAnEdit();
    void mainWindowsMemosOpenTheDialog();
};

void FindReplaceTest::findsOnRoundTheEndAndBack()
{
    Editor editor;
    // "Глава 1\r\n" is 9 bytes, "текст\r\n" 7.
    editor.output->setText(Cp1251(QStringLiteral("Глава 1\r\nтекст\r\nглава 2")));
    editor.openFor(*editor.output, false);
    editor.setFind(QStringLiteral("ГЛАВА"));
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 5));
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(16, 5));
    // Nothing follows the match at 16, so the search goes on from the start and finds the one at 0
    // again. The step back below does the reverse, from 0 round to 16.
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 5));
    QVERIFY(editor.dialog().status().contains(QStringLiteral("с начала")));
    editor.click("findPrevious");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(16, 5));
    QVERIFY(editor.dialog().status().contains(QStringLiteral("с конца")));
    // Match case leaves only the capital one.
    editor.check("matchCase");
    // The search starts after the match selected at 16, passes the end, skips the capital one at 0
    // and comes back to 16. Were case still ignored, it would stop at 0.
    editor.setFind(QStringLiteral("глава"));
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(16, 5));
    editor.setFind(QStringLiteral("Глава"));
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 5));
    // The source memo was never searched.
    QCOMPARE(editor.selection(*editor.source), std::make_pair(0, 0));
}

void FindReplaceTest::findKeysOfTheMemoOpenTheDialogForIt()
{
    Editor editor;
    // The second word starts at 6: four letters, a comma and a space. In windows-1251 both cases
    // of Ё lie outside the unbroken run of the other Russian letters, so folding case by that
    // range alone would miss them.
    editor.source->setText(Cp1251(QStringLiteral("ёлка, Ёлка")));
    editor.output->setText(Cp1251(QStringLiteral("Ёлка")));
    // F3 before anything was looked for opens the dialog.
    editor.source->setFocus();
    QTest::keyClick(editor.source, Qt::Key_F3);
    QVERIFY(editor.dialog().isVisible());
    QCOMPARE(editor.dialog().windowTitle(), QStringLiteral("Найти и заменить"));
    QCOMPARE(editor.dialog().focusWidget(), editor.field("findText"));
    // The text stays in its box when the dialog is hidden, and the next F3 searches for it without
    // the dialog being shown again.
    editor.setFind(QStringLiteral("ЁЛКА"));
    editor.dialog().hide();
    QTest::keyClick(editor.source, Qt::Key_F3);
    QTRY_VERIFY(!editor.findReplace.busy());
    QCOMPARE(editor.selection(*editor.source), std::make_pair(0, 4));
    QTest::keyClick(editor.source, Qt::Key_F3);
    QTRY_VERIFY(!editor.findReplace.busy());
    QCOMPARE(editor.selection(*editor.source), std::make_pair(6, 4));
    QTest::keyClick(editor.source, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_VERIFY(!editor.findReplace.busy());
    QCOMPARE(editor.selection(*editor.source), std::make_pair(0, 4));
    // Ctrl+H from the other memo: the dialog now works on that one, with
    // the keyboard in the replace box.
    QTest::keyClick(editor.output, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(editor.dialog().isVisible());
    QCOMPARE(editor.findReplace.memo(), editor.output);
    QCOMPARE(editor.dialog().focusWidget(), editor.field("replaceText"));
    QTest::keyClick(editor.output, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(editor.dialog().focusWidget(), editor.field("findText"));
    // The find box still holds what was typed for the source memo; only the memo being searched
    // has changed.
    editor.click("findNext");
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 4));
    QCOMPARE(editor.source->text(), Cp1251(QStringLiteral("ёлка, Ёлка")));
}

void FindReplaceTest::noMatchIsSaidInTheDialog()
{
    Editor editor;
    editor.output->setText(Cp1251(QStringLiteral("кот котёл")));
    editor.output->setSelection(1, 3);
    editor.openFor(*editor.output, false);
    editor.check("wholeWords");
    // These letters do occur, at 4, but an "л" follows them, so they are not a whole word and the
    // search must come back empty.
    editor.setFind(QStringLiteral("котё"));
    editor.click("findNext");
    QCOMPARE(editor.dialog().status(), QStringLiteral("Не найдено: «котё»."));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The selection stays where it was.
    QCOMPARE(editor.selection(*editor.output), std::make_pair(1, 2));
}

void FindReplaceTest::replaceAllIsOneUndoStepAndCounts()
{
    Editor editor;
    // Three whole words match whatever their case. The fourth "кот" is followed by "ё", which has
    // to count as a letter, or "котёл" would be changed too and the count would be 4.
    const std::string before = Cp1251(QStringLiteral("Кот и кот.\r\nКОТ, котёл"));
    editor.output->setText(before);
    // A step of the user's before it.
    editor.output->setFocus();
    editor.output->setSelStart(editor.output->length());
    QTest::keyClicks(editor.output, QStringLiteral("!"));
    const std::string typed = editor.output->text();
    editor.openFor(*editor.output, true);
    editor.setFind(QStringLiteral("кот"));
    editor.setReplace(QStringLiteral("пёс"));
    editor.check("wholeWords");
    editor.click("replaceAll");
    // The replacement goes in as typed: "Кот" and "КОТ" both become "пёс", without taking over the
    // capitals of the match.
    QCOMPARE(editor.output->text(), Cp1251(QStringLiteral("пёс и пёс.\r\nпёс, котёл!")));
    QCOMPARE(editor.dialog().status(), QStringLiteral("Заменено совпадений: 3."));
    QVERIFY(editor.output->isUndoAvailable());
    // One undo must bring back all three words and still leave the typed "!", which shows that the
    // replacement did not merge with the step before it.
    editor.output->undo();
    QCOMPARE(editor.output->text(), typed);
    editor.output->redo();
    QCOMPARE(editor.output->text(), Cp1251(QStringLiteral("пёс и пёс.\r\nпёс, котёл!")));
}

void FindReplaceTest::replaceAllWithGroupsAcrossLines()
{
    Editor editor;
    editor.output->setText(Cp1251(QStringLiteral("Глава 1\r\nначало\r\nГлава 2\r\nконец")));
    editor.openFor(*editor.output, true);
    editor.check("regularExpression");
    // Here ^ has to match at the start of every line, not just of the text, or the second heading
    // would be missed. The match takes in the line break, so "<h>1</h>" ends up on one line with
    // "начало".
    editor.setFind(QStringLiteral("^глава (\\d+)\\r\\n"));
    editor.setReplace(QStringLiteral("<h>$1</h>"));
    editor.click("replaceAll");
    QCOMPARE(editor.output->text(), Cp1251(QStringLiteral("<h>1</h>начало\r\n<h>2</h>конец")));
    QCOMPARE(editor.dialog().status(), QStringLiteral("Заменено совпадений: 2."));
}

void FindReplaceTest::replaceReplacesTheSelectedMatchOnly()
{
    Editor editor;
    editor.output->setText(Cp1251(QStringLiteral("ab ab ab")));
    editor.openFor(*editor.output, true);
    editor.setFind(QStringLiteral("ab"));
    editor.setReplace(QStringLiteral("Ё"));
    // Nothing selected yet: the first press only finds.
    editor.click("replace");
    QCOMPARE(editor.output->text(), std::string("ab ab ab"));
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 2));
    // With the match already selected, this press replaces it and selects the next. "Ё" is one
    // byte shorter than "ab", so the match that began at 3 is now at 2.
    editor.click("replace");
    QCOMPARE(editor.output->text(), Cp1251(QStringLiteral("Ё ab ab")));
    QCOMPARE(editor.selection(*editor.output), std::make_pair(2, 2));
    editor.output->undo();
    QCOMPARE(editor.output->text(), std::string("ab ab ab"));
    // A replacement windows-1251 cannot hold is refused.
    editor.output->setSelection(0, 2);
    // The match was selected by hand, so this press goes straight to replacing instead of only
    // finding.
    editor.setReplace(QStringLiteral("☺"));
    editor.click("replace");
    QCOMPARE(editor.output->text(), std::string("ab ab ab"));
    QVERIFY(editor.dialog().status().contains(QStringLiteral("windows-1251")));
}

void FindReplaceTest::faultyPatternsLeaveTheTextAsItWas()
{
    Editor editor;
    const std::string text = Cp1251(QStringLiteral("Глава (1)"));
    editor.output->setText(text);
    // Comparing the text alone would not notice an edit that was made and then taken back; the
    // revision is compared as well.
    const auto revision = editor.output->revision();
    editor.openFor(*editor.output, true);
    editor.setReplace(QStringLiteral("x"));
    editor.click("replaceAll");
    QCOMPARE(editor.dialog().status(), QStringLiteral("Введите, что искать."));
    editor.check("regularExpression");
    // The group is never closed, which shows only at the end of the pattern: after two characters,
    // the place named is 3, counting from 1.
    editor.setFind(QStringLiteral("(1"));
    editor.click("replaceAll");
    QVERIFY2(editor.dialog().status().startsWith(
                 QStringLiteral("Ошибка в регулярном выражении у символа 3")),
             qPrintable(editor.dialog().status()));
    // This pattern is sound but has a single group, so the fault is now in the replacement, which
    // asks for a second.
    editor.setFind(QStringLiteral("(1)"));
    editor.setReplace(QStringLiteral("$2"));
    editor.click("replaceAll");
    QVERIFY2(editor.dialog().status().startsWith(QStringLiteral("Ошибка в тексте замены")),
             qPrintable(editor.dialog().status()));
    QCOMPARE(editor.output->text(), text);
    QCOMPARE(editor.output->revision(), revision);
    QVERIFY(!editor.output->isUndoAvailable());
}

void FindReplaceTest::longSearchRunsInSlicesAndStopsOnAnEdit()
{
    Editor editor;
    // One step of a quarter MiB per slice: the search of 4 MiB takes many
    // trips through the event loop.
    editor.findReplace.setSliceMilliseconds(0);
    std::string text;
    // Each line is 62 letters and a line break, 64 bytes, so the loop ends at exactly 4 MiB.
    while (text.size() < (std::size_t(4) << 20))
        text += std::string(62, 'x') + "\r\n";
    // Five bytes replace five, so the size stays the same and the word starts 10 bytes before the
    // end. The search has to cross nearly the whole text to reach it.
    text.replace(text.size() - 10, 5, Cp1251(QStringLiteral("ёлка")) + " ");
    editor.output->setText(text);
    editor.openFor(*editor.output, false);
    editor.setFind(QStringLiteral("Ёлка"));
    QPushButton *findNext = editor.dialog().findChild<QPushButton *>(QStringLiteral("findNext"));
    // Clicked directly, since the editor's own click would wait for the end and the busy state
    // could not be seen.
    QTest::mouseClick(findNext, Qt::LeftButton);
    QVERIFY(editor.findReplace.busy());
    QCOMPARE(editor.dialog().status(), QStringLiteral("Поиск…"));
    QTRY_VERIFY(!editor.findReplace.busy());
    QCOMPARE(editor.selection(*editor.output), std::make_pair(int(text.size()) - 10, 4));

    // An edit while it runs stops it, and nothing is selected by it.
    editor.output->setSelStart(0);
    // With the caret back at the start, the only match is again almost 4 MiB away, so the search
    // is still running when the edit comes.
    QTest::mouseClick(findNext, Qt::LeftButton);
    QVERIFY(editor.findReplace.busy());
    // The inserted byte moves everything after it by one, so an offset found in the old text would
    // select the wrong place.
    editor.output->insert(0, "y");
    QTRY_VERIFY(!editor.findReplace.busy());
    QCOMPARE(editor.dialog().status(), QStringLiteral("Текст изменился, поиск прерван."));
    QCOMPARE(editor.selection(*editor.output), std::make_pair(0, 0));
}

void FindReplaceTest::mainWindowsMemosOpenTheDialog()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    window.Memo2.setText(Cp1251(QStringLiteral("<BR>Глава")));
    window.Memo2.setFocus();
    QTest::keyClick(&window.Memo2, Qt::Key_F, Qt::ControlModifier);
    auto *dialog = window.findChild<windows::FindReplaceDialog *>();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    dialog->findChild<QLineEdit *>(QStringLiteral("findText"))->setText(QStringLiteral("глава"));
    QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("findText")), Qt::Key_Return);
    // Return only starts the search, so the length is waited for. The match starts at 4, after the
    // four bytes of "<BR>".
    QTRY_COMPARE(window.Memo2.selLength(), 5);
    QCOMPARE(window.Memo2.selStart(), 4);
}

// The tests show real widgets, so the QApplication has to exist before they run and outlive them.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    FindReplaceTest test;
    return testsupport::RunQtTests({&test}, argc, argv);
}

#include "FindReplaceTest.moc"
