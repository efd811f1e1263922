// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Undo and redo on the output memo around Generate: no step ever yields a
// part of a book.

#include "BookText.h"
#include "Memo.h"
#include "SpeedButton.h"
#include "Tags.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

using namespace std::string_literals;

namespace {

// Long enough that a run handles input many times on its way.
std::string LongSource()
{
    std::string source;
    for (int line = 0; line < kRunLines; ++line) {
        source += "a line of the book body\r\n";
    }
    return source;
}

// The lines are numbered, so one that is lost, repeated or out of place changes the text and fails
// the comparison.
std::string TwoHundredLines()
{
    std::string source;
    for (int line = 1; line <= 200; ++line) {
        source += "line " + std::to_string(line) + " of the source\r\n";
    }
    return source;
}

// The user's keys in the output memo.
void Undo(TForm1 &window)
{
    QTest::keyClick(&window.Memo2, Qt::Key_Z, Qt::ControlModifier);
}

void Redo(TForm1 &window)
{
    QTest::keyClick(&window.Memo2, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// Asks the memo's own history. Pressing the key with no step left changes nothing, so the text
// alone could not tell an empty history from a step without effect.
bool CanUndo(TForm1 &window)
{
    return window.Memo2.isUndoAvailable();
}

bool CanRedo(TForm1 &window)
{
    return window.Memo2.isRedoAvailable();
}

} // namespace

// Each test builds its own windows, sets a starting output with setText, runs Generate and then
// presses the undo and redo keys in the output memo. The text given to setText is the floor of the
// history: the tests expect no step below it.
class UndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoAfterGenerateBringsBackTheOutputBeforeIt();
    void tagInsertionsAfterGenerateAreOneStepEach();
    void aSupersededRunsSuccessorUndoesToTheOutputBeforeBoth();
    void aRunCutShortUndoesToTheOutputBeforeIt_data();
    void aRunCutShortUndoesToTheOutputBeforeIt();
    void closingTheWindowDuringARunLeavesNoStep();
    void aFailedRunKeepsTheUsersSteps();

private:
    static void show(TForm1 &window);
};

void UndoTest::show(TForm1 &window)
{
    window.show();
    // show() alone does not wait for the window system, so the helper returns only once the window
    // is exposed or the wait has failed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void UndoTest::undoAfterGenerateBringsBackTheOutputBeforeIt()
{
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("an earlier book\r\nwith a line");
    // Offset 3 is just past "an ", so the tag goes in before "earlier" and the output becomes "an
    // <BR>earlier book".
    window.Memo2.setSelStart(3);
    window.SpeedButton2Click();
    const std::string before = window.Memo2.text();
    QCOMPARE(before, "an <BR>earlier book\r\nwith a line"s);
    const std::string source = TwoHundredLines();
    window.Memo1.setText(source);

    ClickGenerate(window);
    // The expected book is composed from the same title, author and source in one call, apart from
    // the run that filled the memo.
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source);
    QCOMPARE(window.Memo2.text(), book);

    // Click into the output and undo: the whole output before Generate, the
    // hand-placed tag included, in one step.
    QTest::mouseClick(window.Memo2.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    Undo(window);
    QCOMPARE(window.Memo2.text(), before);
    // The tag placed by hand was a step of its own before Generate. Now the run is the only step
    // left, so a further undo must change nothing.
    QVERIFY(!CanUndo(window));
    Undo(window);
    QCOMPARE(window.Memo2.text(), before);

    Redo(window);
    QCOMPARE(window.Memo2.text(), book);
    // The same at the other end of the history: a second redo has nothing left to bring back.
    Redo(window);
    QCOMPARE(window.Memo2.text(), book);
}

void UndoTest::tagInsertionsAfterGenerateAreOneStepEach()
{
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("before");
    window.Memo1.setText("body\r\n");
    ClickGenerate(window);
    const std::string book = window.Memo2.text();

    // The finished run left the caret at the start of the book. The second tag is expected in
    // front of the first, so the caret must also stay ahead of a tag just inserted.
    window.SpeedButton2Click();
    window.SpeedButton3Click();
    QCOMPARE(window.Memo2.text(),
             std::string(markup::kCentredBlockTag) + std::string(markup::kLineBreakTag) + book);
    window.Memo2.setFocus();
    Undo(window);
    QCOMPARE(window.Memo2.text(), std::string(markup::kLineBreakTag) + book);
    Undo(window);
    QCOMPARE(window.Memo2.text(), book);
    // The third undo takes back the run itself, which stays one step below the two tags.
    Undo(window);
    QCOMPARE(window.Memo2.text(), "before"s);
}

void UndoTest::aSupersededRunsSuccessorUndoesToTheOutputBeforeBoth()
{
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("the output before");
    const std::string source = LongSource();
    window.Memo1.setText(source);

    window.SpeedButton1Click();
    // The first run has to be under way by the second click, or there would be nothing to
    // supersede.
    WaitUntilPartway(window);
    // A different title makes the two books differ, so a remnant of the first run would show in
    // the comparison below.
    window.Edit1.setText("second");
    ClickGenerate(window);
    const std::string book = markup::ComposeBookText("second", window.Edit2.text(), source);
    QCOMPARE(window.Memo2.text(), book);
    // The newer run finished: the caret stands at the start of its book.
    QCOMPARE(window.Memo2.selStart(), 0);

    window.Memo2.setFocus();
    Undo(window);
    QCOMPARE(window.Memo2.text(), "the output before"s);
    // One undo reached the starting text, so the superseded run left no step between the two.
    QVERIFY(!CanUndo(window));
    Redo(window);
    QCOMPARE(window.Memo2.text(), book);
}

void UndoTest::aRunCutShortUndoesToTheOutputBeforeIt_data()
{
    // The test body runs once for each row: with a single run cut short, and with a second run
    // that replaced the first before being cut short itself.
    QTest::addColumn<bool>("superseded");
    QTest::newRow("source shrank") << false;
    QTest::newRow("source shrank under a newer run") << true;
}

void UndoTest::aRunCutShortUndoesToTheOutputBeforeIt()
{
    QFETCH(bool, superseded);
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("the output\r\nbefore, tagged by hand");
    window.Memo2.setSelStart(3);
    window.SpeedButton2Click();
    const std::string before = window.Memo2.text();
    const std::string source = LongSource();
    window.Memo1.setText(source);

    window.SpeedButton1Click();
    WaitUntilPartway(window);
    if (superseded) {
        window.SpeedButton1Click();
        WaitUntilPartway(window);
    }
    // The caret is moved during the run, to a place that is neither the start nor where the tag
    // went in, so the check below can tell whether the run moved it.
    window.Memo2.setSelStart(10);
    // Each source line takes 25 bytes with its CR and LF, so four whole lines remain, far behind
    // the point the run has reached.
    window.Memo1.setText(source.substr(0, 100));
    WaitForGenerate(window);

    const std::string partial = window.Memo2.text();
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source);
    // The output must be shorter than the book and match its beginning; otherwise the run was not
    // cut short and the undo checks below would prove nothing.
    QVERIFY(partial.size() < book.size());
    QCOMPARE(partial, book.substr(0, partial.size()));
    // A run that did not finish leaves the caret where the user put it.
    QCOMPARE(window.Memo2.selStart(), 10);

    // One step back to the output from before the click, and no way forward
    // to the part of a book again.
    window.Memo2.setFocus();
    QVERIFY(CanUndo(window));
    Undo(window);
    QCOMPARE(window.Memo2.text(), before);
    // Retried while events are handled, so the redo step may also go a little after the undo and
    // not only within it.
    QTRY_VERIFY(!CanRedo(window));
    Redo(window);
    QCOMPARE(window.Memo2.text(), before);
    QVERIFY(!CanUndo(window));
}

void UndoTest::closingTheWindowDuringARunLeavesNoStep()
{
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("the output before");
    window.Memo1.setText(LongSource());

    window.SpeedButton1Click();
    WaitUntilPartway(window);
    window.close();
    // Checked straight after close(), with no waiting: the run must have ended by the time the
    // call returns.
    QVERIFY(!window.Generating());
    QVERIFY(!CanUndo(window));
    QVERIFY(!CanRedo(window));
}

void UndoTest::aFailedRunKeepsTheUsersSteps()
{
    // Declared before the windows, so it is destroyed after them.
    BoxRecorder boxes;
    Windows windows;
    TForm1 &window = windows.main();
    show(window);
    window.Memo2.setText("the output");
    // This makes the one step that the failed run must leave in place.
    window.SpeedButton4Click();

    // An empty source: the run fails before it touches the output.
    ClickGenerate(window);
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    window.Memo2.setFocus();
    Undo(window);
    QCOMPARE(window.Memo2.text(), "the output"s);
    // The undo took back the user's insertion, and the failed run added no step of its own.
    QVERIFY(!CanUndo(window));
}

std::unique_ptr<QObject> MakeUndoTest()
{
    return std::make_unique<UndoTest>();
}

#include "UndoTest.moc"
