// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookText.h"
#include "Memo.h"
#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QFile>

#include <memory>

using namespace std::string_literals;
using testsupport::ReadFile;

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsDesignContents();
    void layoutFollowsTheClientArea_data();
    void layoutFollowsTheClientArea();
    void maximiseThenRestoreKeepsTheTallestButton();
    void generateGivesTheBookText_data();
    void generateGivesTheBookText();
    void generateOnAnEmptySourceShowsTheMessageOnly();
    void generateCarriesALoneCrAndAnUnwritableCharacterTypedIn();
    void generateStartedDuringARunReplacesThatRun();
    void closingTheWindowDuringARunEndsIt();
    void fixedTagButtonsInsertAtTheOutputCaret_data();
    void fixedTagButtonsInsertAtTheOutputCaret();
    void tagButtonsLeaveTheFocusInTheSourceMemo();
    void insertionIsUndoneLikeTyping();
    void fontAndImageButtonsSetContentModeAndShowTheDialog();
    void aboutButtonShowsTheAboutBox();
    void saveWritesTheOutputUnderTheChosenName();
    void saveAsksBeforeReplacingAnExistingFile();
    void saveFailureShowsTheErrorBoxAndKeepsTheOldFile();
    void saveCancelledWritesNothing();

private:
    static void showAndWait(QWidget &window);
};

// Clicks, focus changes and layout checks need a window that is really on screen, so this runs the
// event loop until the window is exposed.
void MainWindowTest::showAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void MainWindowTest::opensWithItsDesignContents()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);

    QCOMPARE(window.windowTitle(), QStringLiteral("Leafsmith"));
    QCOMPARE(window.size(), QSize(963, 525));
    // The form's texts are windows-1251 bytes, so the expected Cyrillic is converted first. The
    // line edit found as a widget gives Unicode, and is compared below without conversion.
    QCOMPARE(window.Edit1.text(), Cp1251("Моя книга"));
    QCOMPARE(window.Edit2.text(), Cp1251("Джон Доу"));
    QCOMPARE(window.Memo1.text(), ""s);
    QCOMPARE(window.Memo2.text(), ""s);
    // The mode stays 0 until the font or the image button sets it to 1 or 2.
    QCOMPARE(window.ContentMode(), 0);
    QCOMPARE(Find<QLineEdit>(window, "Edit1")->geometry(), QRect(64, 8, 313, 21));
    QCOMPARE(Find<QLineEdit>(window, "Edit2")->geometry(), QRect(64, 40, 313, 21));
    QCOMPARE(Find<platform::SpeedButton>(window, "SpeedButton8")->geometry(),
             QRect(415, 17, 32, 32));
    QCOMPARE(Find<platform::SpeedButton>(window, "SpeedButton7")->geometry(),
             QRect(607, 17, 32, 32));

    // The keyboard starts in the title, its text selected.
    QTRY_COMPARE(QApplication::focusWidget(), Find<QLineEdit>(window, "Edit1"));
    QCOMPARE(Find<QLineEdit>(window, "Edit1")->selectedText(), QStringLiteral("Моя книга"));

    // Tab walks title, author, source, output; the toolbar never takes it.
    QWidget *expected[] = {Find<QLineEdit>(window, "Edit2"), Find<platform::Memo>(window, "Memo1"),
                           Find<platform::Memo>(window, "Memo2"), Find<QLineEdit>(window, "Edit1")};
    // Each Tab goes to whichever widget has the focus now. The fourth must come back to the title,
    // so an extra stop anywhere in the ring would fail, as would a memo that took the Tab as text.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// For a client height h the output memo is |h - 68| high and the source memo |h - 100|. The button
// takes h - 20 but never shrinks, and its top is half of h - 20 less its height, a half going to
// the even neighbour. The button's height thus depends on the sizes before, which is why a row has
// a first size as well.
void MainWindowTest::layoutFollowsTheClientArea_data()
{
    QTest::addColumn<QSize>("firstSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("outputMemo");
    QTest::addColumn<int>("sourceMemoHeight");
    QTest::addColumn<int>("buttonHeight");
    QTest::addColumn<int>("buttonTop");

    const QSize design(963, 525);
    QTest::newRow("design size") << design << design << QSize(547, 457) << 425 << 505 << 0;
    // 380 - 505 = -125, and half of it, -62.5, rounds to the even -62. At 402 the half is -61.5
    // and rounds to the same -62; at 403 it is exactly -61.
    QTest::newRow("400 high, top -62.5 to even")
        << design << QSize(963, 400) << QSize(547, 332) << 300 << 505 << -62;
    QTest::newRow("402 high") << design << QSize(963, 402) << QSize(547, 334) << 302 << 505 << -62;
    QTest::newRow("403 high") << design << QSize(963, 403) << QSize(547, 335) << 303 << 505 << -61;
    QTest::newRow("404 high") << design << QSize(963, 404) << QSize(547, 336) << 304 << 505 << -60;
    // The window has this size before it is first shown, so the button was never stretched to 505
    // and keeps 185, more than the 180 the height allows. Its top is -5 / 2 = -2.5, rounded to -2.
    QTest::newRow("200 high, never taller")
        << QSize(963, 200) << QSize(963, 200) << QSize(547, 132) << 100 << 185 << -2;
    // The window ends left of the memo's edge at 416, and the width comes out as |400 - 416| = 16.
    QTest::newRow("narrower than the output memo's left")
        << design << QSize(400, 525) << QSize(16, 457) << 425 << 505 << 0;
    // Both memo heights would be negative here: 60 - 68 gives 8 and 60 - 100 gives 40. The top is
    // (40 - 505) / 2 = -232.5, rounded to -232.
    QTest::newRow("60 high") << design << QSize(963, 60) << QSize(547, 8) << 40 << 505 << -232;
}

void MainWindowTest::layoutFollowsTheClientArea()
{
    QFETCH(QSize, firstSize);
    QFETCH(QSize, size);
    QFETCH(QSize, outputMemo);
    QFETCH(int, sourceMemoHeight);
    QFETCH(int, buttonHeight);
    QFETCH(int, buttonTop);

    Windows windows;
    TForm1 &window = windows.main();
    // Set before the window is shown, so that the first layout already has this size; the second
    // resize comes once the window is on screen.
    window.resize(firstSize);
    showAndWait(window);
    window.resize(size);

    auto *output = Find<platform::Memo>(window, "Memo2");
    auto *source = Find<platform::Memo>(window, "Memo1");
    auto *generate = Find<platform::SpeedButton>(window, "SpeedButton1");
    auto *progress = Find<QProgressBar>(window, "ProgressBar1");
    // The window system may apply a resize later, so the window and the output memo are waited
    // for. The other controls are placed by the same layout and can be compared at once.
    QTRY_COMPARE(window.size(), size);
    QTRY_COMPARE(output->size(), outputMemo);
    QCOMPARE(output->pos(), QPoint(416, 48));
    QCOMPARE(source->geometry(), QRect(8, 80, 369, sourceMemoHeight));
    QCOMPARE(generate->geometry(), QRect(380, buttonTop, 35, buttonHeight));
    QCOMPARE(progress->geometry(), QRect(0, size.height() - 17, size.width(), 17));
}

void MainWindowTest::maximiseThenRestoreKeepsTheTallestButton()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    auto *generate = Find<platform::SpeedButton>(window, "SpeedButton1");
    auto *output = Find<platform::Memo>(window, "Memo2");

    window.showMaximized();
    QTRY_VERIFY(window.height() > 525);
    const int maximisedHeight = window.height();
    // The button follows the window up: with its top at 0 it fills all but the lowest 20 pixels.
    QTRY_COMPARE(generate->height(), maximisedHeight - 20);
    QCOMPARE(generate->y(), 0);
    QCOMPARE(output->height(), maximisedHeight - 68);

    window.showNormal();
    QTRY_COMPARE(window.height(), 525);
    QTRY_COMPARE(output->height(), 457);
    // Restoring does not shrink the button. Were the maximised height 1000, it would stay 980 high
    // with its top at (505 - 980) / 2 = -237.5, rounded to -238. Twice the top plus the height is
    // then 504, which is why the check below allows a difference of 1.
    QCOMPARE(generate->height(), maximisedHeight - 20);
    // Centred on the band above the margin, reaching beyond it at both ends.
    QVERIFY(qAbs(generate->y() * 2 + generate->height() - 505) <= 1);
}

// The expected bytes leave out the fixed header, which the test puts in front.
void MainWindowTest::generateGivesTheBookText_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("author");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expectedAfterHeader");

    // An empty title and an empty author still write their two breaks and line end. The source has
    // no CR, so it passes through unchanged.
    QTest::newRow("no line breaks") << QByteArray() << QByteArray() << QByteArray("xyz")
                                    << QByteArray("<BR><BR>\r\n<BR><BR>\r\nxyz");
    QTest::newRow("two lines") << QByteArray("T") << QByteArray("A") << QByteArray("x\r\ny\r\n")
                               << QByteArray("T<BR><BR>\r\nA<BR><BR>\r\nx<BR>\r\ny<BR>\r\n");
    // The CR alone decides where a break goes: the LF between x and y is copied as it is, while
    // the CR before z gets its tag.
    QTest::newRow("lone LF and lone CR")
        << QByteArray("T") << QByteArray("A") << QByteArray("x\ny\rz")
        << QByteArray("T<BR><BR>\r\nA<BR><BR>\r\nx\ny<BR>\rz");
}

void MainWindowTest::generateGivesTheBookText()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, author);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expectedAfterHeader);

    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    window.Edit1.setText(title.toStdString());
    window.Edit2.setText(author.toStdString());
    window.Memo1.setText(source.toStdString());
    // Text left from before must be gone after the run, not stay in front of the book.
    window.Memo2.setText("typed over, to be replaced");

    ClickGenerate(window);

    const std::string expected =
        std::string(markup::kHeaderLiteral) + expectedAfterHeader.toStdString();
    QCOMPARE(window.Memo2.text(), expected);
    // The book is appended piece by piece, yet the caret must end at the start, where the reader
    // begins.
    QCOMPARE(window.Memo2.selStart(), 0);
    QCOMPARE(window.ProgressBar1.min(), 0);
    // The range ends at the last index and the position at the full length, one beyond it. For the
    // 3 bytes of "xyz" the maximum is 2 and the position 3.
    QCOMPARE(window.ProgressBar1.max(), source.size() - 1);
    QCOMPARE(window.ProgressBar1.position(), source.size());
}

void MainWindowTest::generateOnAnEmptySourceShowsTheMessageOnly()
{
    Windows windows;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    showAndWait(window);
    // The output and both progress values are set to something recognisable, so that a run which
    // clears or resets them before it finds the source empty is caught.
    window.Memo2.setText("earlier output");
    window.ProgressBar1.setMax(7);
    window.ProgressBar1.setPosition(3);

    ClickGenerate(window);

    QCOMPARE(boxes.boxes().size(), 1u);
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Message);
    QCOMPARE(boxes.boxes()[0].caption, QStringLiteral("Leafsmith"));
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("Ой! Похоже обрабатывать нчего."));
    QCOMPARE(window.Memo2.text(), "earlier output"s);
    QCOMPARE(window.ProgressBar1.max(), 7);
    QCOMPARE(window.ProgressBar1.position(), 3);
}

void MainWindowTest::generateCarriesALoneCrAndAnUnwritableCharacterTypedIn()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    window.Edit1.setText("T");
    window.Edit2.setText("A");
    window.Memo1.setText("a\rb");
    auto *source = Find<platform::Memo>(window, "Memo1");
    source->setFocus();
    // Typed text goes in at the caret, so the caret is moved behind the "b" first.
    source->setSelStart(source->length());
    // U+4E2D has no windows-1251 byte: it enters the memo as '?'.
    TypeText(source, QStringLiteral("\u4E2Dя"));
    QCOMPARE(window.Memo1.text(), "a\rb?"s + Cp1251("я"));

    ClickGenerate(window);

    // The lone CR gets its break like any other, and the "?" is carried as an ordinary byte.
    QCOMPARE(window.Memo2.text(), std::string(markup::kHeaderLiteral) +
                                      "T<BR><BR>\r\nA<BR><BR>\r\na<BR>\rb?" + Cp1251("я"));
}

// A second Generate drops the run in progress and starts over. Changing the title in between shows
// which run wrote the book: a leftover piece of the first one would break the comparison.
void MainWindowTest::generateStartedDuringARunReplacesThatRun()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    // Long enough that the run handles input several times on its way.
    std::string source;
    for (int line = 0; line < kRunLines; ++line) {
        source += "a line of the book body\r\n";
    }
    window.Edit1.setText("first");
    window.Memo1.setText(source);

    // A plain click returns with the run still going, where ClickGenerate would wait for its end.
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton1"), Qt::LeftButton);
    WaitUntilPartway(window);
    // Makes sure that the run is unfinished; otherwise the second click would only start a fresh
    // run after a completed one.
    QVERIFY(window.ProgressBar1.position() < static_cast<int>(source.size()));
    window.Edit1.setText("second");
    ClickGenerate(window);

    // The author was not touched, so the design text is expected there.
    QCOMPARE(window.Memo2.text(), markup::ComposeBookText("second", Cp1251("Джон Доу"), source));
    QCOMPARE(window.ProgressBar1.position(), static_cast<int>(source.size()));
}

// Closing must stop the run, leave what was written so far in the memo, and hide the other windows
// as well.
void MainWindowTest::closingTheWindowDuringARunEndsIt()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    // Opened only so that the close has a second window to take down; its visibility is checked at
    // the end.
    windows.aboutBox().Show();
    std::string source;
    for (int line = 0; line < kRunLines; ++line) {
        source += "a line of the book body\r\n";
    }
    window.Memo1.setText(source);

    window.SpeedButton1Click();
    WaitUntilPartway(window);
    window.close();
    // Nothing goes on after the close, even with the event loop running.
    const std::string atClose = window.Memo2.text();
    // The wait runs the event loop, so a slice still scheduled after the close would add bytes and
    // change the text.
    QTest::qWait(50);
    QCOMPARE(window.Memo2.text(), atClose);
    QVERIFY(!window.Generating());

    // The run stopped where the close came, well before the end, and took
    // the small windows with it.
    const std::string full =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source);
    const std::string output = window.Memo2.text();
    // A shorter output shows that the run was cut off. The prefix check after it shows that the
    // part written is the true beginning of the book, with nothing lost or repeated.
    QVERIFY(output.size() < full.size());
    QCOMPARE(output, full.substr(0, output.size()));
    QVERIFY(window.ProgressBar1.position() < static_cast<int>(source.size()));
    QVERIFY(!window.isVisible());
    QVERIFY(!windows.aboutBox().isVisible());
}

void MainWindowTest::fixedTagButtonsInsertAtTheOutputCaret_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("line break into empty")
        << "SpeedButton2" << QByteArray() << 0 << QByteArray("<BR>");
    QTest::newRow("centred at the end")
        << "SpeedButton3" << QByteArray("ab") << 2 << QByteArray("ab<DIV ALIGN=\"CENTER\">");
    // The caret counts CR and LF as one position each, so 4 is the start of the second line in
    // "ab\r\ncd".
    QTest::newRow("left after a line break") << "SpeedButton4" << QByteArray("ab\r\ncd") << 4
                                             << QByteArray("ab\r\n<DIV ALIGN=\"LEFT\">cd");
}

void MainWindowTest::fixedTagButtonsInsertAtTheOutputCaret()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, text);
    QFETCH(int, caret);
    QFETCH(QByteArray, expected);

    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    window.Memo2.setText(text.toStdString());
    window.Memo2.setSelStart(caret);

    QTest::mouseClick(Find<platform::SpeedButton>(window, button.toLatin1().constData()),
                      Qt::LeftButton);

    QCOMPARE(window.Memo2.text(), expected.toStdString());
    // The tag goes in behind the caret, which stays where it was. Pressing several buttons in a
    // row therefore puts the latest tag first.
    QCOMPARE(window.Memo2.selStart(), caret);
    QCOMPARE(window.Memo2.selLength(), 0);
}

void MainWindowTest::tagButtonsLeaveTheFocusInTheSourceMemo()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    window.Memo2.setText("0123456789");
    window.Memo2.setSelStart(5);
    // Selects "5678", to show that a tag neither replaces the selected text nor leaves it
    // selected: all ten digits are still there at the end.
    window.Memo2.setSelLength(4);
    auto *source = Find<platform::Memo>(window, "Memo1");
    source->setFocus();
    QTest::keyClicks(source, QStringLiteral("abc"));

    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton2"), Qt::LeftButton);
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton3"), Qt::LeftButton);

    // The toolbar must not take the keyboard, so a writer can press a button and go on typing in
    // the source, with its caret still behind the three letters.
    QCOMPARE(QApplication::focusWidget(), source);
    QCOMPARE(window.Memo1.selStart(), 3);
    // The second tag goes in front of the first; the selection stays behind.
    QCOMPARE(window.Memo2.text(), "01234<DIV ALIGN=\"CENTER\"><BR>56789"s);
    QCOMPARE(window.Memo2.selStart(), 5);
    QCOMPARE(window.Memo2.selLength(), 0);
}

void MainWindowTest::insertionIsUndoneLikeTyping()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    window.Memo2.setText("ab\r\ncd");
    window.Memo2.setSelStart(1);
    window.SpeedButton2Click();
    QCOMPARE(window.Memo2.text(), "a<BR>b\r\ncd"s);

    // One undo has to take back the whole tag. Were it inserted letter by letter as separate
    // steps, part of "<BR>" would remain.
    Find<platform::Memo>(window, "Memo2")->undo();

    QCOMPARE(window.Memo2.text(), "ab\r\ncd"s);
}

void MainWindowTest::fontAndImageButtonsSetContentModeAndShowTheDialog()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);

    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton5"), Qt::LeftButton);
    QCOMPARE(window.ContentMode(), 1);
    QVERIFY(windows.tagDialog().isVisible());

    // The dialog is still open from the first button, so this also checks that the mode changes
    // while it is showing.
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton6"), Qt::LeftButton);
    QCOMPARE(window.ContentMode(), 2);
    QVERIFY(windows.tagDialog().isVisible());
}

void MainWindowTest::aboutButtonShowsTheAboutBox()
{
    Windows windows;
    TForm1 &window = windows.main();
    showAndWait(window);
    // Hidden before the click, so that the click alone accounts for the box being visible after
    // it.
    QVERIFY(!windows.aboutBox().isVisible());

    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton7"), Qt::LeftButton);

    QVERIFY(windows.aboutBox().isVisible());
}

namespace {

// The file closes when the function returns, which flushes it, so the caller can read or replace
// it at once. The byte count catches a short write.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

void MainWindowTest::saveWritesTheOutputUnderTheChosenName()
{
    Windows windows;
    SaveDialogStandIn dialog;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    showAndWait(window);
    QTemporaryDir folder;
    // Cyrillic and a CR LF together show that the bytes reach the file as the memo holds them,
    // without a change of encoding or line ends.
    const std::string book = Cp1251("Глава\r\nпервая");
    window.Memo2.setText(book);
    window.Memo2.setSelStart(3);

    // The answer has to be in place before the click that opens the dialog. A name without an
    // extension gets ".txt".
    dialog.willAnswer(folder.filePath(QStringLiteral("book")));
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton8"), Qt::LeftButton);
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("book.txt"))).toStdString(), book);

    // A name picked with its ".txt" is written as it is, and the dialog
    // proposes the name chosen last.
    dialog.willAnswer(folder.filePath(QStringLiteral("other.TXT")));
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton8"), Qt::LeftButton);
    QCOMPARE(ReadFile(folder.filePath(QStringLiteral("other.TXT"))).toStdString(), book);
    // The extension is recognised in capitals too, so no second one is added.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("other.TXT.txt"))));
    // The dialog proposes the name as it was chosen, "book", not the "book.txt" that was written.
    QCOMPARE(dialog.proposedNames().back(), folder.filePath(QStringLiteral("book")));

    QVERIFY(boxes.boxes().empty());
    // Saving only reads the memo: neither its text nor its caret moves.
    QCOMPARE(window.Memo2.text(), book);
    QCOMPARE(window.Memo2.selStart(), 3);
}

void MainWindowTest::saveAsksBeforeReplacingAnExistingFile()
{
    Windows windows;
    SaveDialogStandIn dialog;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    showAndWait(window);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("book.txt"));
    WriteFile(target, "the book saved before");
    window.Memo2.setText("the new book");
    dialog.willAnswer(target);

    // Refusing comes first, while the old file is still there to be kept; accepting then replaces
    // that same file.
    boxes.answerQuestionsWith(false);
    window.SpeedButton8Click();
    QCOMPARE(ReadFile(target), QByteArray("the book saved before"));

    boxes.answerQuestionsWith(true);
    window.SpeedButton8Click();
    QCOMPARE(ReadFile(target), QByteArray("the new book"));

    // One question for each save and nothing else: neither the refusal nor the replacement brings
    // up a further box.
    QCOMPARE(boxes.boxes().size(), 2u);
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Question);
    QCOMPARE(boxes.boxes()[0].caption, QStringLiteral("Leafsmith"));
    QCOMPARE(boxes.boxes()[0].text,
             QStringLiteral("Файл \"%1\" уже существует. Заменить?").arg(target));
}

void MainWindowTest::saveFailureShowsTheErrorBoxAndKeepsTheOldFile()
{
    Windows windows;
    SaveDialogStandIn dialog;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    showAndWait(window);
    QTemporaryDir folder;
    window.Memo2.setText("the new book");

    // The folder does not exist, so the file cannot either. No question about replacing comes
    // first, and the error is the only box.
    const QString missing = folder.filePath(QStringLiteral("no-such-folder/book"));
    dialog.willAnswer(missing);
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton8"), Qt::LeftButton);

    QCOMPARE(boxes.boxes().size(), 1u);
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Error);
    QCOMPARE(boxes.boxes()[0].caption, QStringLiteral("Leafsmith"));
    // The system's words lose their full stop, the error box adds one back.
    QCOMPARE(
        boxes.boxes()[0].text,
        QStringLiteral("Cannot create file \"%1.txt\". No such file or directory.").arg(missing));

    // A read-only book keeps what it holds, for root as for anyone.
    const QString readOnly = folder.filePath(QStringLiteral("kept.txt"));
    WriteFile(readOnly, "the book saved before");
    // With no write permission left, creating the file has to fail although the path exists.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The file exists, so the save asks first. Only a yes takes it on to the attempt to write,
    // which is the part under test.
    boxes.answerQuestionsWith(true);
    dialog.willAnswer(readOnly);
    QTest::mouseClick(Find<platform::SpeedButton>(window, "SpeedButton8"), Qt::LeftButton);

    // The question was recorded before the error, so the last box is the one to look at.
    QCOMPARE(boxes.boxes().back().kind, platform::Application::BoxKind::Error);
    // Only the beginning is compared, up to the path. The reason that follows is left open and
    // printed if the check fails.
    QVERIFY2(boxes.boxes().back().text.startsWith(
                 QStringLiteral("Cannot create file \"%1\". ").arg(readOnly)),
             qPrintable(boxes.boxes().back().text));
    QCOMPARE(ReadFile(readOnly), QByteArray("the book saved before"));
    QCOMPARE(window.Memo2.text(), "the new book"s);
}

// The user goes to the folder, types a name there and cancels. The folder is
// the one the dialog opens in, because the last book was saved there, so a
// save that went ahead anyway would land in it.
void MainWindowTest::saveCancelledWritesNothing()
{
    Windows windows;
    SaveDialogStandIn dialog;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    showAndWait(window);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString earlier = folder.filePath(QStringLiteral("earlier.txt"));
    window.Memo2.setText("the earlier book");
    dialog.willAnswer(earlier);
    window.SpeedButton8Click();
    QCOMPARE(ReadFile(earlier), QByteArray("the earlier book"));
    // The earlier save was needed only to make the dialog remember this folder. With its file
    // removed the folder is empty, and whatever turns up later comes from the cancelled save.
    QVERIFY(QFile::remove(earlier));
    window.Memo2.setText("the book");

    dialog.willPickThenCancel(folder.filePath(QStringLiteral("chosen")));
    window.SpeedButton8Click();

    // Two proposals show that the dialog opened for the second save as well, so the empty folder
    // is the result of the cancel and not of a save that never asked.
    QCOMPARE(dialog.proposedNames().size(), 2u);
    QCOMPARE(dialog.proposedNames().back(), earlier);
    // Hidden entries are listed too, so a temporary file left behind would also be found.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // Cancelling is not a failure and must pass without a box.
    QVERIFY(boxes.boxes().empty());
    QCOMPARE(window.Memo2.text(), "the book"s);
}

// Hands the test over as a plain QObject that the caller owns, so the class itself can stay in
// this file.
std::unique_ptr<QObject> MakeMainWindowTest()
{
    return std::make_unique<MainWindowTest>();
}

#include "MainWindowTest.moc"
