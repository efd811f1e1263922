// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace std::string_literals;

// Drives the tag dialog from the main window: SpeedButton5 opens it for a FONT tag, SpeedButton6
// for an IMG tag, and Button1 puts the tag into Memo2. Both modes share the same three edits, so
// the tests type into those, click, and read back Memo2, the labels and the dialog's visibility.
// Each test builds its own Windows. The two table-driven tests get one row per run from their
// _data methods, which QTest calls first.
class TagDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheCaptionsOfItsMode_data();
    void opensWithTheCaptionsOfItsMode();
    void okInsertsTheTagAtTheCaretAndHides_data();
    void okInsertsTheTagAtTheCaretAndHides();
    void theModeAtTheClickDecidesTheTag();
    void textsCarryOverToTheOtherTag();
    void closeBoxInsertsNothingAndKeepsTheTexts();
    void comesBackWhereItWasLeft();
    void enterAndEscapeInAnEditDoNothing();

private:
    static void clickToolButton(TForm1 &window, const char *name)
    {
        QTest::mouseClick(Find<platform::SpeedButton>(window, name), Qt::LeftButton);
    }
    static QString caption(TForm2 &dialog, const char *label)
    {
        return Find<QLabel>(dialog, label)->text();
    }
};

void TagDialogTest::opensWithTheCaptionsOfItsMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("captions");
    // Captions stand in label order, Label1 to Label3, since the test compares them by index.
    QTest::newRow("font") << "SpeedButton5"
                          << QStringList{QStringLiteral("Имя шрифта"),
                                         QStringLiteral("Размер шрифта"), QStringLiteral("Цвет")};
    QTest::newRow("image") << "SpeedButton6"
                           << QStringList{QStringLiteral("Имя файла"),
                                          QStringLiteral("Ширина картинки"),
                                          QStringLiteral("Высота картинки")};
}

void TagDialogTest::opensWithTheCaptionsOfItsMode()
{
    QFETCH(QString, button);
    QFETCH(QStringList, captions);

    Windows windows;
    windows.main().show();
    TForm2 &dialog = windows.tagDialog();
    // Title, size and button text are checked before any tool button is clicked, as they belong to
    // neither mode.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Добавить"));
    QCOMPARE(dialog.size(), QSize(430, 184));
    QCOMPARE(Find<QLineEdit>(dialog, "Edit3")->geometry(), QRect(8, 123, 409, 21));
    // The escapes are the Cyrillic letters О and К; the Latin "OK" looks the same but would fail
    // the comparison.
    QCOMPARE(Find<QPushButton>(dialog, "Button1")->text(), QStringLiteral("\u041E\u041A"));

    // The temporary from toLatin1() lives until the whole call ends, so the pointer stays valid
    // for the lookup by name.
    clickToolButton(windows.main(), button.toLatin1().constData());

    QVERIFY(dialog.isVisible());
    QCOMPARE(caption(dialog, "Label1"), captions[0]);
    QCOMPARE(caption(dialog, "Label2"), captions[1]);
    QCOMPARE(caption(dialog, "Label3"), captions[2]);
    // Focus may arrive only through the event loop after the dialog shows, hence the retry.
    QTRY_COMPARE(QApplication::focusWidget(), Find<QLineEdit>(dialog, "Edit1"));
}

void TagDialogTest::okInsertsTheTagAtTheCaretAndHides_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("tag");
    // Values go to Edit1, Edit2 and Edit3 in that order, but the tag takes them backwards: Edit3
    // is COLOR, Edit2 SIZE, Edit1 FACE. The spaces around the font name must survive untrimmed.
    QTest::newRow("font") << "SpeedButton5"
                          << QStringList{QStringLiteral(" Times New Roman "), QStringLiteral("4"),
                                         QStringLiteral("FF0000")}
                          << QByteArray(
                                 R"(<FONT COLOR="FF0000" SIZE="4" FACE=" Times New Roman " >)");
    // Typed quotes are not escaped, so "50" with its quotes gives HEIGHT=""50"". The expected tag
    // goes through Cp1251 because the memo's text is compared as Windows-1251 bytes, not UTF-8.
    QTest::newRow("image")
        << "SpeedButton6"
        << QStringList{QStringLiteral("обложка.png"), QStringLiteral("100"),
                       QStringLiteral("\"50\"")}
        << QByteArray(Cp1251(R"(<IMG SRC="обложка.png" WIDTH="100" HEIGHT=""50"">)").c_str());
    // Empty edits keep their attributes with empty quotes. The list still needs three entries,
    // because the test indexes values[0] to values[2].
    QTest::newRow("font, three empty values") << "SpeedButton5" << QStringList{{}, {}, {}}
                                              << QByteArray(R"(<FONT COLOR="" SIZE="" FACE="" >)");
}

void TagDialogTest::okInsertsTheTagAtTheCaretAndHides()
{
    QFETCH(QString, button);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, tag);

    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    window.Memo2.setText("ab\r\ncd");
    // Offsets count \r and \n separately: a is 0, b 1, \r 2, \n 3, so 4 is the start of the second
    // line, just before "cd".
    window.Memo2.setSelStart(4);
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, button.toLatin1().constData());
    Find<QLineEdit>(dialog, "Edit1")->setText(values[0]);
    Find<QLineEdit>(dialog, "Edit2")->setText(values[1]);
    Find<QLineEdit>(dialog, "Edit3")->setText(values[2]);

    QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);

    QCOMPARE(window.Memo2.text(), "ab\r\n" + tag.toStdString() + "cd");
    // The caret stays at 4, in front of the inserted tag rather than behind it.
    QCOMPARE(window.Memo2.selStart(), 4);
    QVERIFY(!dialog.isVisible());
}

void TagDialogTest::theModeAtTheClickDecidesTheTag()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, "SpeedButton5");
    Find<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("f"));
    Find<QLineEdit>(dialog, "Edit2")->setText(QStringLiteral("w"));
    Find<QLineEdit>(dialog, "Edit3")->setText(QStringLiteral("h"));

    // Pressed while the dialog is open: the mode changes, the captions don't.
    clickToolButton(window, "SpeedButton6");
    QCOMPARE(window.ContentMode(), 2);
    QCOMPARE(caption(dialog, "Label1"), QStringLiteral("Имя шрифта"));

    QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    // What was typed under the font captions now fills the image attributes: Edit1 becomes SRC,
    // Edit2 WIDTH, Edit3 HEIGHT.
    QCOMPARE(window.Memo2.text(), R"(<IMG SRC="f" WIDTH="w" HEIGHT="h">)"s);

    // And the other way round.
    window.Memo2.setText("");
    // The OK click hid the dialog, so this click opens it afresh with the image captions; the next
    // one, with it already open, changes only the mode.
    clickToolButton(window, "SpeedButton6");
    clickToolButton(window, "SpeedButton5");
    QCOMPARE(caption(dialog, "Label1"), QStringLiteral("Имя файла"));
    QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(window.Memo2.text(), R"(<FONT COLOR="h" SIZE="w" FACE="f" >)"s);
}

void TagDialogTest::textsCarryOverToTheOtherTag()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, "SpeedButton5");
    Find<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("Arial"));
    Find<QLineEdit>(dialog, "Edit2")->setText(QStringLiteral("3"));
    Find<QLineEdit>(dialog, "Edit3")->setText(QStringLiteral("00FF00"));
    QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    // Emptied so that the last comparison sees the second tag alone.
    window.Memo2.setText("");

    clickToolButton(window, "SpeedButton6");

    QCOMPARE(caption(dialog, "Label1"), QStringLiteral("Имя файла"));
    QCOMPARE(Find<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("Arial"));
    // Nothing was typed since the font tag, so this tag can only come from the texts left in the
    // edits.
    QTest::mouseClick(Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(window.Memo2.text(), R"(<IMG SRC="Arial" WIDTH="3" HEIGHT="00FF00">)"s);
}

void TagDialogTest::closeBoxInsertsNothingAndKeepsTheTexts()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, "SpeedButton5");
    Find<QLineEdit>(dialog, "Edit2")->setText(QStringLiteral("kept"));

    // close() takes the same path as the title bar's close box and returns true when the close was
    // accepted.
    QVERIFY(dialog.close());

    QVERIFY(!dialog.isVisible());
    QCOMPARE(window.Memo2.text(), ""s);
    clickToolButton(window, "SpeedButton5");
    QCOMPARE(Find<QLineEdit>(dialog, "Edit2")->text(), QStringLiteral("kept"));
}

void TagDialogTest::comesBackWhereItWasLeft()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, "SpeedButton5");
    // The position is read only once the dialog is exposed, since showing it can still move it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint moved = dialog.pos() + QPoint(37, 23);

    dialog.move(moved);
    dialog.hide();
    // Reopened with the other button, so the kept position must not depend on the mode.
    clickToolButton(window, "SpeedButton6");

    QTRY_COMPARE(dialog.pos(), moved);
}

void TagDialogTest::enterAndEscapeInAnEditDoNothing()
{
    Windows windows;
    TForm1 &window = windows.main();
    window.show();
    TForm2 &dialog = windows.tagDialog();
    clickToolButton(window, "SpeedButton5");
    auto *edit = Find<QLineEdit>(dialog, "Edit1");
    // A stock QDialog would take Return as a press of its default button and Escape as a
    // rejection, even with the focus in an edit.
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);

    QVERIFY(dialog.isVisible());
    // An empty memo shows that Return did not press Button1, which would have inserted a tag even
    // with empty edits.
    QCOMPARE(window.Memo2.text(), ""s);
}

std::unique_ptr<QObject> MakeTagDialogTest()
{
    return std::make_unique<TagDialogTest>();
}

#include "TagDialogTest.moc"
