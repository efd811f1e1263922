// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Large books in the real window: one of 32 MiB comes out whole while the
// window answers input all through the run, and one of 256 MiB goes through
// all a writer does with a book.

#include "BookText.h"
#include "Memo.h"
#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

class LargeBookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void generatesA32MiBBookAndKeepsAnswering();
    void a256MiBBookGoesThroughGenerateTypingUndoAndSave();
};

namespace {

constexpr std::size_t kBookSource = std::size_t{32} * 1024 * 1024;

std::string MakeSource(std::size_t bytes)
{
    return testsupport::RepeatLine(Cp1251("Глава") + " one line of a very long book body\r\n",
                                   bytes);
}

} // namespace

void LargeBookTest::generatesA32MiBBookAndKeepsAnswering()
{
    Windows windows;
    BoxRecorder boxes;
    TForm1 &window = windows.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const std::string source = MakeSource(kBookSource);
    window.Memo1.setText(source);
    const std::string title = window.Edit1.text();
    const std::string author = window.Edit2.text();

    // Every tick stands for the user: it posts a key press for the author
    // edit, which only an event loop that keeps running will deliver. The
    // run reads the author before its first byte, so the typing shows in the
    // edit but not in the book.
    QLineEdit *authorEdit = Find<QLineEdit>(window, "Edit2");
    authorEdit->setFocus();
    authorEdit->end(false);
    int ticksDuringRun = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &window, [&] {
        ++ticksDuringRun;
        QCoreApplication::postEvent(authorEdit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X,
                                                              Qt::NoModifier, QStringLiteral("x")));
    });
    ticker.start();

    ClickGenerate(window);

    ticker.stop();
    QCoreApplication::processEvents();

    QVERIFY(boxes.boxes().empty());
    QCOMPARE(window.Memo2.length(),
             static_cast<std::int32_t>(markup::BookTextLength(title, author, source)));
    QVERIFY(window.Memo2.text() == markup::ComposeBookText(title, author, source));
    QCOMPARE(window.ProgressBar1.position(), static_cast<int>(source.size()));

    // How long the window went without handling input is the window
    // benchmark's measure; here it is enough that input was handled during
    // the run, every time, and in order.
    QVERIFY(ticksDuringRun > 1);
    QCOMPARE(window.Edit2.text(), author + std::string(std::size_t(ticksDuringRun), 'x'));
}

void LargeBookTest::a256MiBBookGoesThroughGenerateTypingUndoAndSave()
{
    Windows windows;
    BoxRecorder boxes;
    SaveDialogStandIn dialog;
    TForm1 &window = windows.main();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const std::string source = MakeSource(std::size_t{256} * 1024 * 1024);
    window.Memo1.setText(source);
    ClickGenerate(window);
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source);
    QVERIFY(window.Memo2.text() == book);

    // To the end, as the writer goes to add a last line.
    platform::Memo *memo = Find<platform::Memo>(window, "Memo2");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(memo->selStart(), memo->length());
    QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
    QTest::keyClicks(memo, QStringLiteral("The end."));
    QVERIFY(window.Memo2.text() == book + "The end.");
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.Memo2.text() == book);

    QTemporaryDir folder;
    dialog.willAnswer(folder.filePath(QStringLiteral("book")));
    window.SpeedButton8Click();
    QVERIFY(boxes.boxes().empty());
    const QByteArray saved = testsupport::ReadFile(folder.filePath(QStringLiteral("book.txt")));
    QCOMPARE(std::size_t(saved.size()), book.size());
    QVERIFY(std::string_view(saved.constData(), std::size_t(saved.size())) == book);
}

std::unique_ptr<QObject> MakeLargeBookTest()
{
    return std::make_unique<LargeBookTest>();
}

#include "LargeBookTest.moc"
