#include "Application.h"

#include "Memo.h"
#include "SaveDialog.h"
#include "TestSupport.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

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
    void processMessagesHandlesWaitingEventsAndAppends();
    void saveDialogProposesTheLastChosenName();

private:
    std::vector<BoxRequest> m_boxes;
    bool m_answer = false;
};

void ApplicationTest::init()
{
    m_boxes.clear();
    Application::SetTitle(QStringLiteral("Leafsmith"));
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
    bool ranToTheThrow = false;
    Application::Dispatch([&] {
        ranToTheThrow = true;
        switch (kind) {
        case 0:
            throw std::runtime_error("Stream write error");
        case 1:
            throw std::invalid_argument("Файл занят");
        default:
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
    QCOMPARE(m_boxes.size(), std::size_t(2));
    QCOMPARE(m_boxes[1].kind, BoxKind::Question);
    QCOMPARE(m_boxes[1].text, QStringLiteral("Replace?"));
}

void ApplicationTest::processMessagesHandlesWaitingEventsAndAppends()
{
    platform::Memo memo;
    memo.append("gathered");
    bool handled = false;
    QMetaObject::invokeMethod(
        this, [&] { handled = true; }, Qt::QueuedConnection);

    Application::ProcessMessages();
    QVERIFY(handled);
    QCOMPARE(memo.document()->toRawText(), QStringLiteral("gathered"));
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
    QCOMPARE(dialog.fileName(), QStringLiteral("/tmp/book"));
    QCOMPARE(proposed, (std::vector<QString>{QString(), QStringLiteral("/tmp/book")}));
}

std::unique_ptr<QObject> MakeApplicationTest()
{
    return std::make_unique<ApplicationTest>();
}

#include "ApplicationTest.moc"
