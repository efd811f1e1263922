// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What a screen reader hears of a memo's changes, with Qt's bridge for screen
// readers switched on as on a desktop (see with_accessibility_bus.sh): the
// text that came and went, the caret and the selection, in the order they
// happened.

#include "Cp1251.h"
#include "Memo.h"
#include "QtTestRun.h"
#include "Widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using platform::Memo;
using namespace Qt::StringLiterals;

namespace {

// One event as a screen reader gets it, reduced to what it says.
struct Heard
{
    QAccessible::Event type;
    // Where the text changed, or where the caret is.
    int position = -1;
    QString inserted;
    // The removed text is gone when the event is sent; its length remains.
    int removed = 0;
    int selectionStart = -1;
    int selectionEnd = -1;

    friend bool operator==(const Heard &, const Heard &) = default;
};

char *toString(const Heard &heard)
{
    return qstrdup(qPrintable(u"{type 0x%1, position %2, inserted \"%3\", removed %4, "
                              u"selection %5..%6}"_s.arg(int(heard.type), 0, 16)
                                  .arg(heard.position)
                                  .arg(heard.inserted)
                                  .arg(heard.removed)
                                  .arg(heard.selectionStart)
                                  .arg(heard.selectionEnd)));
}

Heard Inserted(int position, const QString &text)
{
    return {QAccessible::TextInserted, position, text, 0, -1, -1};
}

Heard Removed(int position, int length)
{
    return {QAccessible::TextRemoved, position, {}, length, -1, -1};
}

Heard Updated(int position, int removed, const QString &inserted)
{
    return {QAccessible::TextUpdated, position, inserted, removed, -1, -1};
}

Heard CaretAt(int position)
{
    return {QAccessible::TextCaretMoved, position, {}, 0, -1, -1};
}

// A selection event says where the caret is and what is selected.
Heard Selected(int caret, int start, int end)
{
    return {QAccessible::TextSelectionChanged, caret, {}, 0, start, end};
}

QObject *g_listenedTo = nullptr;
std::vector<Heard> g_heard;

void Listen(QAccessibleEvent *event)
{
    if (event->object() != g_listenedTo)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        g_heard.push_back(Inserted(inserted->changePosition(), inserted->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        g_heard.push_back(Removed(removed->changePosition(), int(removed->textRemoved().size())));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
        g_heard.push_back(Updated(updated->changePosition(), int(updated->textRemoved().size()),
                                  updated->textInserted()));
        break;
    }
    case QAccessible::TextCaretMoved:
        g_heard.push_back(
            CaretAt(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition()));
        break;
    case QAccessible::TextSelectionChanged: {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        g_heard.push_back(Selected(selection->cursorPosition(), selection->selectionStart(),
                                   selection->selectionEnd()));
        break;
    }
    default:
        break;
    }
}

} // namespace

class MemoAccessibleEventsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Memo> m_memo;

    // What was heard while the action ran.
    std::vector<Heard> heardDuring(const std::function<void()> &action)
    {
        g_heard.clear();
        action();
        return std::exchange(g_heard, {});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The bridge comes on once it has reached the accessibility bus.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            QSKIP("Qt's bridge for screen readers did not come on: no accessibility bus");
        QAccessible::installUpdateHandler(Listen);
    }

    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void init()
    {
        m_memo = std::make_unique<Memo>();
        g_listenedTo = m_memo.get();
        m_memo->resize(320, 200);
        QVERIFY(testsupport::ShowActive(m_memo.get()));
    }

    void cleanup()
    {
        g_listenedTo = nullptr;
        m_memo.reset();
    }

    void typingTellsOfTheCharacterAndTheCaret()
    {
        m_memo->setText("ab");
        m_memo->setSelStart(1);
        const auto heard = heardDuring([&] { testsupport::TypeText(m_memo.get(), u"ж"_s); });
        // No selection before or after: nothing to say about one.
        QCOMPARE(heard, (std::vector<Heard>{Inserted(1, u"ж"_s), CaretAt(2)}));
    }

    void deletingTheSelectionTellsHowMuchWent()
    {
        m_memo->setText("a\r\nbcd");
        m_memo->setSelection(0, 4);
        const auto heard = heardDuring([&] { QTest::keyClick(m_memo.get(), Qt::Key_Backspace); });
        QCOMPARE(heard, (std::vector<Heard>{Removed(0, 4), CaretAt(0), Selected(0, 0, 0)}));
    }

    void selectingTellsOfTheRangeAndTheCaret()
    {
        m_memo->setText("abcdef");
        const auto heard = heardDuring([&] { m_memo->setSelection(5, 2); });
        QCOMPARE(heard, (std::vector<Heard>{CaretAt(2), Selected(2, 2, 5)}));
    }

    void aWholeNewTextIsOneUpdate()
    {
        m_memo->setText("old");
        const auto heard =
            heardDuring([&] { m_memo->setText(platform::EncodeCp1251(u"новое"_s)); });
        QCOMPARE(heard.front(), Updated(0, 3, u"новое"_s));
    }

    void anEditThroughTheInterfaceIsHeardAsItLanded()
    {
        m_memo->setText("ab");
        QAccessibleEditableTextInterface *editable =
            QAccessible::queryAccessibleInterface(m_memo.get())->editableTextInterface();
        QVERIFY(editable);
        const auto heard = heardDuring([&] { editable->insertText(1, u"ā\n"_s); });
        QCOMPARE(heard.front(), Inserted(1, u"?\r\n"_s));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    MemoAccessibleEventsTest test;
    return testsupport::RunQtTests({&test}, argc, argv);
}

#include "MemoAccessibleEventsTest.moc"
