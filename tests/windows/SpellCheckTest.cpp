// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The main window's spelling, on the real window offscreen: when the
// dictionary is read, what the memos show once it is there, and the window
// without one.

#include "SpellCheck.h"
#include "BookText.h"
#include "Cp1251.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <string>

using namespace Qt::StringLiterals;

namespace {

std::string Cp(const QString &text)
{
    return platform::EncodeCp1251(text);
}

void UseDictionary(const char *base)
{
    qputenv("LEAFSMITH_SPELLING_DICTIONARY", base);
}

int RedPixels(platform::Memo &memo)
{
    const QImage image = memo.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red() > colour.green() + 60 && colour.red() > colour.blue() + 60;
        }
    }
    return red;
}

// The memo's context menu as the menu key opens it: the spelling switch's
// text and whether it can be used.
std::pair<QString, bool> SwitchInContextMenu(platform::Memo &memo)
{
    std::pair<QString, bool> found;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions()) {
            if (action->objectName() == u"spell-check"_s)
                found = {action->text(), action->isEnabled()};
        }
        menu->close();
    });
    poll.start();
    const QPoint inside(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, memo.mapToGlobal(inside));
    QApplication::sendEvent(&memo, &event);
    return found;
}

} // namespace

class SpellCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qunsetenv("LEAFSMITH_SPELLING_DICTIONARY"); }

    void theDictionaryIsReadOnceTheWindowIsShown()
    {
        UseDictionary(LEAFSMITH_SPELLING_TEST_DATA "/ru_test_utf8");
        Windows windows;
        TForm1 &window = windows.main();
        auto *spellCheck = window.findChild<windows::SpellCheck *>();
        QVERIFY(spellCheck);
        QTest::qWait(20);
        QVERIFY(!spellCheck->isSettled());
        QCOMPARE(SwitchInContextMenu(window.Memo1).second, false);

        window.Memo1.setText(Cp(u"кот сабака дом"_s));
        window.Memo2.setText(Cp(u"<font color=сабака>кот</font> котт<BR>"_s));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(spellCheck->isSettled());
        QVERIFY(spellCheck->spelling().checker());
        QCOMPARE(SwitchInContextMenu(window.Memo1),
                 std::make_pair(u"Проверять орфографию"_s, true));
        QVERIFY(RedPixels(window.Memo1) > 0);
        QVERIFY(RedPixels(window.Memo2) > 0);

        // The book's misspelt word is its text's, not the tag's value.
        window.Memo2.setText(Cp(u"<font color=сабака>кот</font> дом<BR>"_s));
        QCOMPARE(RedPixels(window.Memo2), 0);
    }

    void withoutADictionaryTheRestWorks()
    {
        UseDictionary("/nonexistent/ru_RU");
        Windows windows;
        TForm1 &window = windows.main();
        auto *spellCheck = window.findChild<windows::SpellCheck *>();
        QVERIFY(spellCheck);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(spellCheck->isSettled());
        QVERIFY(!spellCheck->spelling().checker());

        const auto [text, enabled] = SwitchInContextMenu(window.Memo1);
        QVERIFY(!enabled);
        QVERIFY2(text.contains(u"/nonexistent/ru_RU.aff"_s), qPrintable(text));
        QCOMPARE(SwitchInContextMenu(window.Memo2).second, false);

        const std::string source = Cp(u"кот сабака дом\r\n"_s);
        window.Memo1.setText(source);
        ClickGenerate(window);
        QCOMPARE(window.Memo2.text(),
                 markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source));
        QCOMPARE(RedPixels(window.Memo1), 0);
    }

    // The worker still reading while the window goes: it is waited for, and
    // its result is dropped with the window. The Russian dictionary, where
    // installed, takes long enough to be read that the window goes first.
    void closingWhileTheDictionaryIsReadIsSafe()
    {
        for (int i = 0; i < 3; ++i) {
            QPointer<windows::SpellCheck> spellCheck;
            {
                Windows windows;
                windows.main().show();
                spellCheck = windows.main().findChild<windows::SpellCheck *>();
                QVERIFY(spellCheck);
                QTRY_VERIFY(spellCheck->isReading());
            }
            QVERIFY(spellCheck.isNull());
            // Whatever the worker posted went with the window.
            QTest::qWait(20);
        }
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    SpellCheckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SpellCheckTest.moc"
