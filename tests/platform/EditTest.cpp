#include "Edit.h"

#include "TestSupport.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using platform::Edit;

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
    void revisionChangesWithEveryChange();

private:
    std::unique_ptr<QLineEdit> m_widget;
    Edit *m_edit = nullptr;
};

void EditTest::init()
{
    m_widget = std::make_unique<QLineEdit>();
    m_edit = new Edit(m_widget.get());
}

void EditTest::cleanup()
{
    m_widget.reset();
}

void EditTest::textIsWindows1251_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("title") << QByteArray("\xCC\xEE\xFF \xEA\xED\xE8\xE3\xE0")
                           << QStringLiteral("Моя книга");
    QTest::newRow("markup") << QByteArray("<\"&>") << QStringLiteral("<\"&>");
    QTest::newRow("no-break space") << QByteArray("a\xA0") << QStringLiteral("a\u00A0");
    QTest::newRow("0x88 and 0x98") << QByteArray("\x88\x98") << QStringLiteral("\u20AC\u0098");
    QTest::newRow("empty") << QByteArray() << QString();
}

void EditTest::textIsWindows1251()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    m_edit->setText(Std(bytes));
    QCOMPARE(m_widget->text(), shown);
    QCOMPARE(Bytes(m_edit->text()), bytes);
}

void EditTest::typedTextIsFilteredKeepingTheCaret_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CJK") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << QByteArray("?");
    QTest::newRow("Cyrillic kept") << QStringLiteral("\u0416") << QByteArray("\xC6");
}

void EditTest::typedTextIsFilteredKeepingTheCaret()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QVERIFY(ShowActive(m_widget.get()));
    m_edit->setText("[]");
    m_widget->setCursorPosition(1);
    TypeText(m_widget.get(), typed);
    const QByteArray expected = "[" + bytes + "]";
    QCOMPARE(Bytes(m_edit->text()), expected);
    QCOMPARE(m_widget->cursorPosition(), int(1 + bytes.size()));
}

void EditTest::revisionChangesWithEveryChange()
{
    QVERIFY(ShowActive(m_widget.get()));
    const auto before = m_edit->revision();
    m_edit->setText("abc");
    const auto afterSet = m_edit->revision();
    QVERIFY(afterSet != before);
    QTest::keyClicks(m_widget.get(), QStringLiteral("d"));
    QVERIFY(m_edit->revision() != afterSet);
    QCOMPARE(Bytes(m_edit->text()), QByteArray("abcd"));
}

std::unique_ptr<QObject> MakeEditTest()
{
    return std::make_unique<EditTest>();
}

#include "EditTest.moc"
