// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Application.h"

#include "Memo.h"
#include "SaveDialog.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace Application = platform::Application;
using Application::BoxKind;
using Application::BoxRequest;

class ApplicationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void errorBoxTextEndsInAFullStop_data();
    void errorBoxTextEndsInAFullStop();
    void dispatchShowsAnEscapingExceptionInTheErrorBox_data();
    void dispatchShowsAnEscapingExceptionInTheErrorBox();
    void dispatchShowsNothingWhenTheHandlerSucceeds();
    void onClickRunsTheHandlerThroughDispatch();
    void showMessageCarriesTheTitleAndTheDecodedText();
    void askYesNoReturnsTheAnswer();
    void askYesNoTakesEnterAndEscapeForNo_data();
    void askYesNoTakesEnterAndEscapeForNo();
    void aShownBoxCountsAsModalUntilClosed();
    void saveDialogProposesTheLastChosenName();
    void saveDialogWithoutADesktopIsQtsOwn();

private:
    // Requests in the order they were made, filled by the hook from init().
    std::vector<BoxRequest> m_boxes;
    bool m_answer = false;
};

// QtTest calls this before each test function, and before each row of a data-driven one.
void ApplicationTest::init()
{
    // One object serves all the tests, so boxes of the previous one would still be here. m_answer
    // is not reset: a test that depends on it sets it first.
    m_boxes.clear();
    Application::SetTitle(QStringLiteral("Leafsmith"));
    // The hook reads m_answer at the time of the call, so a test can change the answer between two
    // questions.
    Application::SetBoxHook([this](const BoxRequest &request) {
        m_boxes.push_back(request);
        return m_answer;
    });
}

void ApplicationTest::cleanup()
{
    Application::SetBoxHook({});
    platform::SaveDialog::SetStandIn({});
}

// A full stop is added after a letter, a digit or a slash. The rows ending in other punctuation or
// a blank stay as they are, and an empty message stays empty.
void ApplicationTest::errorBoxTextEndsInAFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("letter") << QStringLiteral("abc") << QStringLiteral("abc.");
    QTest::newRow("full stop") << QStringLiteral("x.") << QStringLiteral("x.");
    QTest::newRow("exclamation") << QStringLiteral("x!") << QStringLiteral("x!");
    QTest::newRow("blank") << QStringLiteral("x ") << QStringLiteral("x ");
    QTest::newRow("comma") << QStringLiteral("x,") << QStringLiteral("x,");
    QTest::newRow("slash") << QStringLiteral("x/") << QStringLiteral("x/.");
    QTest::newRow("digit") << QStringLiteral("error 5") << QStringLiteral("error 5.");
    QTest::newRow("quote") << QStringLiteral("file \"a\"") << QStringLiteral("file \"a\"");
    QTest::newRow("Cyrillic") << QStringLiteral("Ошибка") << QStringLiteral("Ошибка.");
}

void ApplicationTest::errorBoxTextEndsInAFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Application::ErrorBoxText(message), shown);
}

// `kind` picks the exception to throw. An empty `text` means that the wording is not fixed by the
// test, only its form.
void ApplicationTest::dispatchShowsAnEscapingExceptionInTheErrorBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("std::exception") << 0 << QStringLiteral("Stream write error.");
    QTest::newRow("UTF-8 message") << 1 << QStringLiteral("Файл занят.");
    QTest::newRow("not a std::exception") << 2 << QString();
}

void ApplicationTest::dispatchShowsAnEscapingExceptionInTheErrorBox()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // Without this flag, a handler that never ran could not be told from one whose exception was
    // lost.
    bool ranToTheThrow = false;
    Application::Dispatch([&] {
        ranToTheThrow = true;
        switch (kind) {
        case 0:
            throw std::runtime_error("Stream write error");
        case 1:
            throw std::invalid_argument("Файл занят");
        default:
            // An int has no what(), so there is no message to take from it.
            throw 42;
        }
    });
    QVERIFY(ranToTheThrow);
    QCOMPARE(m_boxes.size(), std::size_t(1));
    QCOMPARE(m_boxes[0].kind, BoxKind::Error);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Leafsmith"));
    if (text.isEmpty()) {
        // Some fixed text, in the error box's form.
        QVERIFY(!m_boxes[0].text.isEmpty());
        // The fallback text keeps the same rule as a message: it ends in a full stop.
        QVERIFY(m_boxes[0].text.endsWith(u'.'));
    } else {
        QCOMPARE(m_boxes[0].text, text);
    }
}

void ApplicationTest::dispatchShowsNothingWhenTheHandlerSucceeds()
{
    int runs = 0;
    Application::Dispatch([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(m_boxes.empty());
}

// The first click succeeds and the second throws, so one button shows both outcomes. No event loop
// runs between click() and the checks, so the handler has to run inside click().
void ApplicationTest::onClickRunsTheHandlerThroughDispatch()
{
    QPushButton button;
    int clicks = 0;
    Application::OnClick(&button, [&] {
        ++clicks;
        if (clicks == 2)
            throw std::runtime_error("second");
    });
    button.click();
    QCOMPARE(clicks, 1);
    QVERIFY(m_boxes.empty());
    button.click();
    QCOMPARE(clicks, 2);
    QCOMPARE(m_boxes.size(), std::size_t(1));
    // The text has passed through the error box's rule: "second" became "second.".
    QCOMPARE(m_boxes[0].text, QStringLiteral("second."));
}

void ApplicationTest::showMessageCarriesTheTitleAndTheDecodedText()
{
    // "Ой! Похоже обрабатывать нчего." in windows-1251.
    Application::ShowMessage("\xCE\xE9! \xCF\xEE\xF5\xEE\xE6\xE5 \xEE\xE1\xF0\xE0\xE1\xE0\xF2\xFB"
                             "\xE2\xE0\xF2\xFC \xED\xF7\xE5\xE3\xEE.");
    QCOMPARE(m_boxes.size(), std::size_t(1));
    QCOMPARE(m_boxes[0].kind, BoxKind::Message);
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Leafsmith"));
    QCOMPARE(m_boxes[0].text, QStringLiteral("Ой! Похоже обрабатывать нчего."));
}

void ApplicationTest::askYesNoReturnsTheAnswer()
{
    m_answer = true;
    QVERIFY(Application::AskYesNo(QStringLiteral("Replace?")));
    m_answer = false;
    QVERIFY(!Application::AskYesNo(QStringLiteral("Replace?")));
    // Both questions were recorded, the one answered No included.
    QCOMPARE(m_boxes.size(), std::size_t(2));
    QCOMPARE(m_boxes[1].kind, BoxKind::Question);
    QCOMPARE(m_boxes[1].text, QStringLiteral("Replace?"));
}

// Each row uses either a key or a button, and the other column is 0. Return and Enter giving false
// means that No is the default button.
void ApplicationTest::askYesNoTakesEnterAndEscapeForNo_data()
{
    QTest::addColumn<int>("key");     // pressed in the box, or 0 for a click
    QTest::addColumn<int>("clicked"); // the button clicked when no key is
    QTest::addColumn<bool>("answer");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("Yes") << 0 << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << 0 << int(QMessageBox::No) << false;
}

// The real box, as the user meets it: keys go where the keyboard focus is.
void ApplicationTest::askYesNoTakesEnterAndEscapeForNo()
{
    QFETCH(int, key);
    QFETCH(int, clicked);
    QFETCH(bool, answer);
    // Takes out the hook set by init(), so that a real box opens.
    Application::SetBoxHook({});

    QString seen;
    QTimer answering;
    // The timer repeats because the box may not be up at the first tick; such ticks find no box
    // and return.
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the box is answered, so that no later tick answers again.
        answering.stop();
        seen = box->text();
        if (key != 0) {
            // The key goes to the focused button, as from a keyboard; the box itself is the
            // fallback when nothing in it has the focus.
            QWidget *focus = box->focusWidget();
            QTest::keyClick(focus ? focus : box, Qt::Key(key));
        } else {
            box->button(QMessageBox::StandardButton(clicked))->click();
        }
        // A box that the key did not close must not hang the test.
        if (box->isVisible()) {
            // The added words make the comparison of `seen` at the end fail, so a box that ignored
            // the key is reported even if reject() happens to give the expected answer.
            seen += QStringLiteral(" (left open)");
            box->reject();
        }
    });
    // Must start before AskYesNo(), which does not return until the box is closed.
    answering.start();

    const QString question = QStringLiteral("Файл \"/books/book.txt\" уже существует. Заменить?");
    QCOMPARE(Application::AskYesNo(question), answer);
    QCOMPARE(seen, question);
}

void ApplicationTest::aShownBoxCountsAsModalUntilClosed()
{
    // A real box, as the user sees it.
    Application::SetBoxHook({});
    QVERIFY(!Application::ModalOpen());
    bool openWhileShown = false;
    // Queued now, it runs only once ShowMessage() is processing events.
    QTimer::singleShot(0, this, [&] {
        openWhileShown = Application::ModalOpen();
        // The box may not be the active modal widget yet, so this waits for it before closing it.
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QApplication::activeModalWidget()->close();
    });
    Application::ShowMessage("box");
    QVERIFY(openWhileShown);
    QVERIFY(!Application::ModalOpen());
}

void ApplicationTest::saveDialogProposesTheLastChosenName()
{
    std::vector<QString> proposed;
    std::optional<QString> answer = QStringLiteral("/tmp/book");
    platform::SaveDialog::SetStandIn([&](const QString &name) {
        proposed.push_back(name);
        return answer;
    });
    platform::SaveDialog dialog(nullptr, QStringLiteral("Text file (*.txt)"));
    QVERIFY(dialog.execute());
    QCOMPARE(dialog.fileName(), QStringLiteral("/tmp/book"));
    answer = std::nullopt;
    QVERIFY(!dialog.execute());
    // The cancelled run keeps the earlier name.
    QCOMPARE(dialog.fileName(), QStringLiteral("/tmp/book"));
    // The first run had no name to propose; the second was offered the one chosen in the first.
    QCOMPARE(proposed, (std::vector<QString>{QString(), QStringLiteral("/tmp/book")}));
}

// Where the platform offers no dialog of its own (here the offscreen one),
// Qt's widget dialog shows, as set up for the book; the user types a name.
void ApplicationTest::saveDialogWithoutADesktopIsQtsOwn()
{
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("book.txt"));
    {
        // The inner scope closes the file, leaving an empty book on disk before the dialog opens.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString filter = QStringLiteral("Текстовый файл (*.txt)");
    platform::SaveDialog dialog(nullptr, filter);

    struct Seen
    {
        QStringList filters;
        QStringList proposed;
        // Starts as true, so the check below passes only if the timer really read the option from
        // a shown dialog.
        bool desktopDialogForbidden = true;
        bool leftOpen = false;
        bool asked = false;
    };
    Seen seen;
    // Qt's own question about an existing file would block the answering
    // below; this says No to it and notes it.
    QTimer questionWatch;
    questionWatch.setInterval(10);
    QObject::connect(&questionWatch, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen.asked = true;
            box->reject();
        }
    });
    questionWatch.start();
    // Answers the dialog that comes next: `typed` in its name field and
    // Enter, or Escape for an empty `typed`.
    auto answerNextDialog = [&](const QString &typed) {
        // Each call makes its own timer, which deletes itself once it has met a dialog.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        // `timer` and `typed` are captured by value because they are gone when answerNextDialog
        // returns, before the first tick.
        QObject::connect(timer, &QTimer::timeout, this, [&, timer, typed] {
            auto *shown = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            // Deletion is deferred to the event loop, since this code is running from the timer's
            // own signal.
            timer->deleteLater();
            timer->stop();
            seen.filters = shown->nameFilters();
            seen.proposed = shown->selectedFiles();
            seen.desktopDialogForbidden = shown->testOption(QFileDialog::DontUseNativeDialog);
            // This is the object name Qt gives the name field in its widget dialog.
            auto *name = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                shown->reject();
            } else if (typed.isEmpty()) {
                QTest::keyClick(name, Qt::Key_Escape);
            } else {
                // Set rather than typed: the completer's list would take
                // the Enter.
                name->setText(typed);
                QTest::keyClick(name, Qt::Key_Return);
            }
            // Refused or asked about, the name would keep it open.
            seen.leftOpen = !name || shown->isVisible();
            // Closes a dialog that is still open, so that execute() returns and the test fails on
            // `leftOpen` instead of hanging.
            if (seen.leftOpen)
                shown->reject();
        });
        timer->start();
    };

    // A name of an existing file is taken as it stands: no question, and no
    // extension added.
    answerNextDialog(existing);
    QVERIFY(dialog.execute());
    QVERIFY(!seen.asked);
    QVERIFY(!seen.leftOpen);
    QCOMPARE(seen.filters, QStringList{filter});
    // The widget dialog came up without the option that forces it, so a platform with its own
    // dialog may still use that.
    QVERIFY(!seen.desktopDialogForbidden);
    QCOMPARE(dialog.fileName(), existing);

    // The next time it proposes that name; Escape cancels and keeps it.
    answerNextDialog(QString());
    QVERIFY(!dialog.execute());
    QVERIFY(!seen.leftOpen);
    // `seen` was overwritten by the second dialog, so this is what that one proposed.
    QCOMPARE(seen.proposed, QStringList{existing});
    QCOMPARE(dialog.fileName(), existing);
}

// Hands the test out as a plain QObject, because the class is declared only in this source file.
// The caller owns it.
std::unique_ptr<QObject> MakeApplicationTest()
{
    return std::make_unique<ApplicationTest>();
}

#include "ApplicationTest.moc"
