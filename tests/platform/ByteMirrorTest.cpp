// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The byte mirror on a bare text document, with no widget: every route by
// which the document changes leaves the mirror equal to a conversion of the
// whole document.

#include "ByteMirror.h"
#include "DocumentEdit.h"
#include "MemoText.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

std::string Converted(const QTextDocument &document)
{
    return platform::memo_text::fromDocument(document.toRawText());
}

} // namespace

class ByteMirrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void followsEditsItWasNotToldOf_data();
    void followsEditsItWasNotToldOf();
    void holdsAppendsAheadOfTheDocument();
    void aWholeTextSwapsWithoutACopy();
    void aCancelledWholeTextBringsBackTheOldOne();
    void anEditOtherThanTheOneAnnouncedIsStillFollowed();

private:
    void setDocumentText(const std::string &bytes);

    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<platform::ByteMirror> m_mirror;
};

void ByteMirrorTest::init()
{
    m_document = std::make_unique<QTextDocument>();
    m_document->setDocumentLayout(new QPlainTextDocumentLayout(m_document.get()));
    m_mirror = std::make_unique<platform::ByteMirror>(*m_document);
}

void ByteMirrorTest::cleanup()
{
    m_mirror.reset();
    m_document.reset();
}

void ByteMirrorTest::setDocumentText(const std::string &bytes)
{
    QTextCursor cursor(m_document.get());
    cursor.select(QTextCursor::Document);
    cursor.insertText(platform::memo_text::toDocument(bytes));
}

void ByteMirrorTest::followsEditsItWasNotToldOf_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("typed at the start") << 0 << 0 << QStringLiteral("x");
    QTest::newRow("a line broken") << 3 << 0 << QStringLiteral("\n");
    QTest::newRow("a line break removed") << 5 << 1 << QString();
    QTest::newRow("across a lone CR") << 8 << 3 << QStringLiteral("yz");
    QTest::newRow("everything") << 0 << 14 << QStringLiteral("new");
}

void ByteMirrorTest::followsEditsItWasNotToldOf()
{
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    setDocumentText("abc\r\nd\r\nef\rgh\nij");
    QCOMPARE(m_mirror->bytes(), "abc\r\nd\r\nef\rgh\nij"s);

    const std::uint64_t revision = m_mirror->revision();
    QTextCursor cursor(m_document.get());
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    QCOMPARE(m_mirror->bytes(), Converted(*m_document));
    QVERIFY(m_mirror->revision() != revision);

    m_document->undo();
    QCOMPARE(m_mirror->bytes(), "abc\r\nd\r\nef\rgh\nij"s);
}

void ByteMirrorTest::holdsAppendsAheadOfTheDocument()
{
    setDocumentText("book\r");
    m_mirror->appendAhead("\nnext");
    m_mirror->appendAhead(" line\r");
    QCOMPARE(m_mirror->bytes(), "book\r\nnext line\r"s);
    QCOMPARE(m_mirror->ahead(), "\nnext line\r");
    QCOMPARE(Converted(*m_document), "book\r"s);

    // The lone CR in the document pairs up with the LF that comes in.
    platform::document_edit::TakeInAhead(*m_document, *m_mirror);
    QCOMPARE(m_mirror->ahead(), "");
    QCOMPARE(Converted(*m_document), "book\r\nnext line\r"s);
    QCOMPARE(m_mirror->bytes(), "book\r\nnext line\r"s);

    // A user's edit after it is followed as any other.
    QTextCursor(m_document.get()).insertText(QStringLiteral(">"));
    QCOMPARE(m_mirror->bytes(), ">book\r\nnext line\r"s);
}

void ByteMirrorTest::aWholeTextSwapsWithoutACopy()
{
    setDocumentText("old\r\ntext");
    const std::string old = m_mirror->expectWholeText("new\r\ntext\n");
    QCOMPARE(old, "old\r\ntext"s);
    // The mirror holds the new text before the document has it.
    QCOMPARE(m_mirror->bytes(), "new\r\ntext\n"s);
    setDocumentText("new\r\ntext\n");
    m_mirror->endExpectation();
    QCOMPARE(m_mirror->bytes(), "new\r\ntext\n"s);
    QCOMPARE(Converted(*m_document), "new\r\ntext\n"s);
}

void ByteMirrorTest::aCancelledWholeTextBringsBackTheOldOne()
{
    setDocumentText("kept");
    std::string old = m_mirror->expectWholeText("never shown");
    const std::string handedBack = m_mirror->cancelWholeText(std::move(old));
    QCOMPARE(handedBack, "never shown"s);
    QCOMPARE(m_mirror->bytes(), "kept"s);
}

void ByteMirrorTest::anEditOtherThanTheOneAnnouncedIsStillFollowed()
{
    setDocumentText("abc");
    // Announced as a whole new text of another length, but the document
    // only gets a character typed: the mirror converts it at its next read.
    m_mirror->expectWholeText("something else");
    QTextCursor(m_document.get()).insertText(QStringLiteral("z"));
    m_mirror->endExpectation();
    QCOMPARE(m_mirror->bytes(), Converted(*m_document));
    QCOMPARE(m_mirror->bytes(), "zabc"s);
}

std::unique_ptr<QObject> MakeByteMirrorTest()
{
    return std::make_unique<ByteMirrorTest>();
}

#include "ByteMirrorTest.moc"
