// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Edit.h"

#include "Memo.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <limits>
#include <memory>

using platform::Edit;

namespace {

// The ways a user puts text from elsewhere into an edit.
enum class Route
{
    CtrlV,
    ShiftInsert,
    ContextMenu,
    Drop,
    MiddleClick,
};

} // namespace

// Lets a QVariant carry a Route, which the "route" column of the paste test and its QFETCH need.
// It stands outside the unnamed namespace because the macro specialises one of Qt's own templates
// and must be used at global scope.
Q_DECLARE_METATYPE(Route)

class EditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void textIsWindows1251_data();
    void textIsWindows1251();
    void typedTextIsFilteredKeepingTheCaret_data();
    void typedTextIsFilteredKeepingTheCaret();
    void inputMethodTextIsFiltered();
    void pastedTextIsOneFilteredLine_data();
    void pastedTextIsOneFilteredLine();
    void aLineCopiedFromAMemoWithItsBreakPastesAsTheLine();
    void pasteIsUndoneAndKeepsTheEditsUndo();
    void holdsMoreThanQtsDefaultLimit();
    void revisionChangesWithEveryChange();

private:
    // A plain method, not a slot: QTest takes its test functions from the private slots.
    void putText(Route route, const QString &text);

    // Lives for one test function or one data row: init() makes it and cleanup() destroys it.
    std::unique_ptr<Edit> m_edit;
};

// QTest calls this before each test function and before each data row, so no text, caret or undo
// history carries over from one to the next.
void EditTest::init()
{
    m_edit = std::make_unique<Edit>();
}

void EditTest::cleanup()
{
    m_edit.reset();
    // The clipboard belongs to the application, not to the edit, so text put there by one row
    // would still be there for the next.
    QGuiApplication::clipboard()->clear();
}

void EditTest::textIsWindows1251_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // One byte stands for one character: 0xCC is U+041C, 0xEE is U+043E and 0xFF is U+044F.
    QTest::newRow("title") << QByteArray("\xCC\xEE\xFF \xEA\xED\xE8\xE3\xE0")
                           << QStringLiteral("Моя книга");
    // Markup characters pass both ways as they are; nothing is escaped or read as markup.
    QTest::newRow("markup") << QByteArray("<\"&>") << QStringLiteral("<\"&>");
    QTest::newRow("no-break space") << QByteArray("a\xA0") << QStringLiteral("a\u00A0");
    // 0x88 is the euro sign in windows-1251. 0x98 has no character there and is shown as U+0098,
    // so that the byte still comes back unchanged.
    QTest::newRow("0x88 and 0x98") << QByteArray("\x88\x98") << QStringLiteral("\u20AC\u0098");
    QTest::newRow("empty") << QByteArray() << QString();
}

void EditTest::textIsWindows1251()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    m_edit->setText(Std(bytes));
    // The qualified call reads the Unicode string that QLineEdit shows, while Edit's own text()
    // below gives bytes. Checking both proves the decoding and then the way back.
    QCOMPARE(m_edit->QLineEdit::text(), shown);
    QCOMPARE(Bytes(m_edit->text()), bytes);
}

void EditTest::typedTextIsFilteredKeepingTheCaret_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CJK") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    // The character is two UTF-16 units but must give a single '?', so the filter has to replace
    // whole code points and not units.
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << QByteArray("?");
    QTest::newRow("Cyrillic kept") << QStringLiteral("\u0416") << QByteArray("\xC6");
}

void EditTest::typedTextIsFilteredKeepingTheCaret()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QVERIFY(ShowActive(m_edit.get()));
    m_edit->setText("[]");
    // With text on both sides of the caret, the result shows that the filtered text lands between
    // the brackets and not at an end.
    m_edit->setCursorPosition(1);
    TypeText(m_edit.get(), typed);
    const QByteArray expected = "[" + bytes + "]";
    QCOMPARE(Bytes(m_edit->text()), expected);
    // Each byte is one character in the edit, so the byte count serves as a distance: three bytes
    // for the CJK row put the caret at 1 + 3 = 4, just before the "]".
    QCOMPARE(m_edit->cursorPosition(), int(1 + bytes.size()));

    // Typing, filtered or not, is one undo step.
    QTest::keyClick(m_edit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("[]"));
}

void EditTest::inputMethodTextIsFiltered()
{
    QVERIFY(ShowActive(m_edit.get()));
    m_edit->setText("<>");
    m_edit->setCursorPosition(1);
    QInputMethodEvent event;
    // Three rules in one commit: U+0416 is kept as 0xC6, U+4E2D becomes '?', and everything from
    // the line break on is dropped.
    event.setCommitString(QStringLiteral("\u0416\u4E2D\nnext line"));
    QGuiApplication::sendEvent(m_edit.get(), &event);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("<\xC6?>"));
}

// Puts the text in by the route's own source and gesture and leaves the checking to the caller.
// The edit must be shown and active first, or keys and mouse would not reach it.
void EditTest::putText(Route route, const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (route) {
    case Route::CtrlV:
        clipboard->setText(text);
        QTest::keyClick(m_edit.get(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        clipboard->setText(text);
        QTest::keyClick(m_edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::ContextMenu:
        clipboard->setText(text);
        UseContextMenu(m_edit.get(), QStringLiteral("edit-paste"));
        break;
    case Route::Drop: {
        // A drop brings its own data and leaves the clipboard alone.
        QMimeData data;
        data.setText(text);
        // At the far right: behind the text.
        QVERIFY(DropOn(m_edit.get(), QPointF(m_edit->width() - 2, 5), data));
        break;
    }
    case Route::MiddleClick:
        // A middle click pastes from the selection clipboard, which is separate from the one the
        // shortcuts and the menu use.
        clipboard->setText(text, QClipboard::Selection);
        QTest::mouseClick(m_edit.get(), Qt::MiddleButton, {}, QPoint(m_edit->width() - 2, 5));
        break;
    }
}

void EditTest::pastedTextIsOneFilteredLine_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("text");
    // What the edit should gain behind the "x" it already holds.
    QTest::addColumn<QByteArray>("added");

    const struct
    {
        const char *name;
        Route route;
    } routes[] = {{"Ctrl+V", Route::CtrlV},
                  {"Shift+Insert", Route::ShiftInsert},
                  {"context menu", Route::ContextMenu},
                  {"drop", Route::Drop},
                  {"middle click", Route::MiddleClick}};
    const struct
    {
        const char *name;
        QString text;
        QByteArray added;
    } texts[] = {
        {"CR LF", QStringLiteral("Title\r\n<BR><BR>"), "Title"},
        {"LF", QStringLiteral("a\nb"), "a"},
        {"lone CR", QStringLiteral("a\rb"), "a"},
        {"line separator", QStringLiteral("a\u2028b"), "a"},
        {"paragraph separator", QStringLiteral("a\u2029b"), "a"},
        {"unwritable", QStringLiteral("\u4E2D\u0416\U0001F600"), "?\xC6?"},
        {"one line", QStringLiteral("plain <\"&> text"), "plain <\"&> text"},
    };
    // Pairs each of the five routes with each of the seven texts, 35 rows in all, so that no way
    // in can miss the filter. The names join to read like "Ctrl+V, CR LF".
    for (const auto &route : routes) {
        for (const auto &text : texts) {
            QTest::addRow("%s, %s", route.name, text.name)
                << route.route << text.text << text.added;
        }
    }
}

void EditTest::pastedTextIsOneFilteredLine()
{
    QFETCH(Route, route);
    QFETCH(QString, text);
    QFETCH(QByteArray, added);
    // Skips the current row only; the other routes still run.
    if (route == Route::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform keeps no selection clipboard for a middle click to paste");
    QVERIFY(ShowActive(m_edit.get()));
    m_edit->setText("x");
    // The keyboard and menu routes insert at the caret, so it has to stand behind the "x" for the
    // same result as the drop and the click at the far right.
    m_edit->setCursorPosition(1);

    putText(route, text);

    QCOMPARE(Bytes(m_edit->text()), "x" + added);
}

void EditTest::aLineCopiedFromAMemoWithItsBreakPastesAsTheLine()
{
    // A title copied from the source text together with its line break.
    platform::Memo memo;
    memo.setText("My title\r\nbody");
    memo.setSelStart(0);
    // "My title" is 8 characters and CR and LF count one each, so 10 takes in the whole break.
    memo.setSelLength(10);
    memo.copy();
    m_edit->setText("");
    QVERIFY(ShowActive(m_edit.get()));
    QTest::keyClick(m_edit.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("My title"));
}

void EditTest::pasteIsUndoneAndKeepsTheEditsUndo()
{
    QVERIFY(ShowActive(m_edit.get()));
    m_edit->setText("");
    QTest::keyClicks(m_edit.get(), QStringLiteral("ab"));
    // Pasting over a selection removes "ab" and inserts the new text. One undo must reverse both,
    // and the redo must bring back the filtered text, not the clipboard's two lines.
    m_edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\r\nline"));
    QTest::keyClick(m_edit.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("pasted"));
    QTest::keyClick(m_edit.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("ab"));
    QTest::keyClick(m_edit.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("pasted"));
}

void EditTest::holdsMoreThanQtsDefaultLimit()
{
    // QLineEdit stops at 32767 characters by default; the lengths below, 100000 set and 70000
    // pasted, both lie beyond that.
    QCOMPARE(m_edit->maxLength(), std::numeric_limits<int>::max());
    const std::string longTitle(100000, 'x');
    m_edit->setText(longTitle);
    QCOMPARE(m_edit->text().size(), longTitle.size());

    QVERIFY(ShowActive(m_edit.get()));
    m_edit->setText("");
    QGuiApplication::clipboard()->setText(QString(70000, u'y'));
    QTest::keyClick(m_edit.get(), Qt::Key_V, Qt::ControlModifier);
    // Typing has to go on working past the old limit too, not just setText() and paste.
    QTest::keyClicks(m_edit.get(), QStringLiteral("z"));
    QCOMPARE(m_edit->text(), std::string(70000, 'y') + "z");
}

void EditTest::revisionChangesWithEveryChange()
{
    QVERIFY(ShowActive(m_edit.get()));
    // Revisions are compared for being different only; the test relies on no order or step between
    // them.
    const auto before = m_edit->revision();
    m_edit->setText("abc");
    const auto afterSet = m_edit->revision();
    QVERIFY(afterSet != before);
    QTest::keyClicks(m_edit.get(), QStringLiteral("d"));
    QVERIFY(m_edit->revision() != afterSet);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("abcd"));
}

// Hands the test out as a plain QObject, which is all QTest needs to run it, so the class can stay
// private to its source file. The caller owns the result.
std::unique_ptr<QObject> MakeEditTest()
{
    return std::make_unique<EditTest>();
}

#include "EditTest.moc"
