// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What a screen reader and a keyboard user get from the three windows: a
// name for every edit, memo and picture-only button, names in the tag dialog
// that follow its changing captions, and Tab reaching every edit and button.

#include "Application.h"
#include "Memo.h"
#include "ProgramWindows.h"
#include "SpeedButton.h"
#include "UAbout.h"
#include "UContent.h"
#include "UPagecraft.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A widget without an accessible interface gives a null string, so the callers' comparisons and
// emptiness checks fail on it instead of crashing.
QString AccessibleText(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QString();
}

// Searches the window's whole tree of children for an object of type T with this object name. A
// missing control ends the test program through qFatal, so callers use the result without a null
// check.
template <typename T> T *Find(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// Presses Tab where the focus is and returns where it went.
QWidget *TabFrom(QWidget *focused)
{
    QTest::keyClick(focused, Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Activates a window that the caller has already opened; it does not show one itself. Keyboard
// focus belongs to the active window, so the Tab checks need this first. A failed QVERIFY returns
// only from this helper: the failure is recorded, but the calling test runs on.
void ShowActive(QWidget *window)
{
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// QtTest runs init and cleanup around each test slot, and around each data row too, so every run
// gets its own set of windows and no dialog state carries over.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<windows::ProgramWindows> m_windows;

private Q_SLOTS:
    void init()
    {
        platform::Application::SetTitle(QStringLiteral("Leafsmith"));
        m_windows = std::make_unique<windows::ProgramWindows>();
        Form1->ShowAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    // Destroys the windows before the next init builds new ones, so two sets never exist together,
    // and the last set goes while the QApplication in main still lives.
    void cleanup() { m_windows.reset(); }

    void mainWindowTextBoxesAreNamedByTheirLabels()
    {
        struct Named
        {
            QWidget *box;
            const char16_t *name;
            const char *label; // none for the output memo, which has no label
        };
        QWidget *window = &m_windows->main();
        const Named boxes[] = {
            {Find<QLineEdit>(window, "Edit1"), u"Название", "Label1"},
            {Find<QLineEdit>(window, "Edit2"), u"Автор", "Label2"},
            {Find<platform::Memo>(window, "Memo1"), u"Текст", "Label3"},
            {Find<platform::Memo>(window, "Memo2"), u"Разметка книги", nullptr},
        };
        for (const Named &box : boxes) {
            QCOMPARE(AccessibleText(box.box, QAccessible::Name), QString::fromUtf16(box.name));
            if (box.label) {
                auto *label = Find<QLabel>(window, box.label);
                // The buddy link ties the caption to this very box. The caption is compared raw,
                // so a mnemonic ampersand in it would fail the test.
                QCOMPARE(label->buddy(), box.box);
                QCOMPARE(label->text(), QString::fromUtf16(box.name));
            }
        }
    }

    void pictureButtonsHaveNameAndDescriptionButNoTooltip()
    {
        const auto buttons = m_windows->main().findChildren<platform::SpeedButton *>();
        // The fixed count also keeps the loop below from passing on an empty list.
        QCOMPARE(buttons.size(), 8);
        QStringList names;
        for (platform::SpeedButton *button : buttons) {
            const QString name = AccessibleText(button, QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(button->objectName()));
            QVERIFY2(!AccessibleText(button, QAccessible::Description).isEmpty(),
                     qPrintable(button->objectName()));
            QVERIFY2(button->toolTip().isEmpty(), qPrintable(button->objectName()));
            names << name;
        }
        // Two buttons sharing a name would leave fewer than 8 after this.
        names.removeDuplicates();
        QCOMPARE(names.size(), 8);
    }

    void tagDialogEditsAreNamedByTheCaptionsOfTheirMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("font") << 1 << QStringList{u"Имя шрифта"_s, u"Размер шрифта"_s, u"Цвет"_s};
        QTest::newRow("image") << 2
                               << QStringList{u"Имя файла"_s, u"Ширина картинки"_s,
                                              u"Высота картинки"_s};
    }

    void tagDialogEditsAreNamedByTheCaptionsOfTheirMode()
    {
        QFETCH(int, mode);
        // For mode 1 the loop opens 3 - 1 = 2 and then 1; for mode 2 it opens 1 and then 2.
        QFETCH(QStringList, names);
        // Open once with the other mode first: the names must follow the
        // captions as they change, not keep the first ones.
        for (int opened : {3 - mode, mode}) {
            if (opened == 1)
                m_windows->main().SpeedButton5Click();
            else
                m_windows->main().SpeedButton6Click();
            QVERIFY(m_windows->tagDialog().isVisible());
            // Hidden after the first pass only, so the visibility check in the second pass proves
            // that the second click opened the dialog, which then stays open for the name checks.
            if (opened != mode)
                m_windows->tagDialog().hide();
        }
        QWidget *dialog = &m_windows->tagDialog();
        QWidget *edits[] = {Find<QLineEdit>(dialog, "Edit1"), Find<QLineEdit>(dialog, "Edit2"),
                            Find<QLineEdit>(dialog, "Edit3")};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(AccessibleText(edits[i], QAccessible::Name), names[i]);
        }
    }

    void tabReachesEveryEditAndTheButtonsOfTheDialogs()
    {
        m_windows->main().SpeedButton5Click();
        QWidget *dialog = &m_windows->tagDialog();
        ShowActive(dialog);
        Find<QLineEdit>(dialog, "Edit1")->setFocus(Qt::OtherFocusReason);
        // Ending on Edit1, where the focus began, closes the circle: an extra stop anywhere in the
        // dialog would break the sequence.
        QWidget *chain[] = {Find<QLineEdit>(dialog, "Edit2"), Find<QLineEdit>(dialog, "Edit3"),
                            Find<QPushButton>(dialog, "Button1"), Find<QLineEdit>(dialog, "Edit1")};
        for (QWidget *next : chain) {
            QCOMPARE(TabFrom(QApplication::focusWidget()), next);
        }
        m_windows->tagDialog().hide();

        m_windows->main().SpeedButton7Click();
        QWidget *about = &m_windows->aboutBox();
        ShowActive(about);
        auto *ok = Find<QPushButton>(about, "Button1");
        // The OK button is the About box's only stop: Tab lands on it and
        // stays there.
        QCOMPARE(QApplication::focusWidget(), ok);
        QCOMPARE(TabFrom(ok), ok);
    }
};

// The QApplication has to exist before any widget and outlive them all. The exit code is qExec's
// result, nonzero when a test failed.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
