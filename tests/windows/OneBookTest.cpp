// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// One chapter, whichever way it comes in: dropped as a file or pasted into
// the window and generated there, or given to leafsmith-markup, it makes the
// same book, byte for byte.

#include "TestSupport.h"
#include "ToolProcess.h"
#include "WindowsFixture.h"

#include "BookText.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

namespace {

// "Глава" and its lines, ended every way a text from outside may end them:
// a lone CR, a lone LF, CR LF, U+2028, U+2029, and some of them in a row.
const char kChapter[] = "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0\r"
                        "one\n"
                        "two\r\n"
                        "three\xE2\x80\xA8"
                        "four\xE2\x80\xA9"
                        "\xD1\x91\r\r\n\n\r"
                        "end";

// Two lines each: the title and the author keep their first.
const char kTitle[] = "\xD0\x9C\xD0\xBE\xD1\x8F \xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0\n"
                      "subtitle";
const char kAuthor[] = "\xD0\x90\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80\r\nsecond line";

QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

} // namespace

class OneBookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theWindowAndTheCommandLineMakeTheSameBook_data();
    void theWindowAndTheCommandLineMakeTheSameBook();

private:
    // Pastes the text into the control as the user does, with Ctrl+V.
    static void paste(QWidget *control, const QString &text);
    void dropFile(const QString &path);

    std::unique_ptr<Windows> m_windows;
};

void OneBookTest::init()
{
    m_windows = std::make_unique<Windows>();
    QVERIFY(testsupport::ShowActive(&m_windows->main()));
}

void OneBookTest::cleanup()
{
    m_windows.reset();
}

void OneBookTest::paste(QWidget *control, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
}

void OneBookTest::dropFile(const QString &path)
{
    TForm1 &window = m_windows->main();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget *viewport = window.Memo1.viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

void OneBookTest::theWindowAndTheCommandLineMakeTheSameBook_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("a dropped file") << true;
    QTest::newRow("a paste") << false;
}

void OneBookTest::theWindowAndTheCommandLineMakeTheSameBook()
{
    QFETCH(bool, dropped);

    const tooltest::ToolRun run =
        tooltest::RunTool({"generate", "--title", kTitle, "--author", kAuthor}, kChapter);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, std::string());

    TForm1 &window = m_windows->main();
    // Pasted into emptied fields, over the names the window starts with.
    window.Edit1.setText("");
    window.Edit2.setText("");
    paste(Find<QWidget>(window, "Edit1"), QString::fromUtf8(kTitle));
    paste(Find<QWidget>(window, "Edit2"), QString::fromUtf8(kAuthor));
    QTemporaryDir folder;
    if (dropped) {
        const QString path = folder.filePath(QStringLiteral("chapter.txt"));
        tooltest::WriteBytes(path, kChapter);
        dropFile(path);
    } else {
        paste(Find<QWidget>(window, "Memo1"), QString::fromUtf8(kChapter));
    }
    ClickGenerate(window);

    QCOMPARE(Bytes(window.Memo2.text()), Bytes(run.out));
    // And that book is the right one: the first lines of the title and the
    // author, then nine line breaks, each "<BR>" and CR LF.
    const std::string book = markup::ComposeBookText(Cp1251("Моя книга"), Cp1251("Автор"), {}) +
                             Cp1251("Глава<BR>\r\none<BR>\r\ntwo<BR>\r\nthree<BR>\r\nfour<BR>\r\nё"
                                    "<BR>\r\n<BR>\r\n<BR>\r\n<BR>\r\nend");
    QCOMPARE(Bytes(run.out), Bytes(book));
}

QTEST_MAIN(OneBookTest)

#include "OneBookTest.moc"
