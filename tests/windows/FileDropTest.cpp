// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Text files dropped from a file manager onto the main window's memos: a
// chapter in any Russian encoding onto the source, a book saved earlier
// onto the output, to go on tagging it.

#include "Memo.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

using namespace std::string_literals;

namespace {

QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

// Drops the files onto the memo at the byte offset, through the viewport's
// own drag and drop events, as a file manager's drag ends there.
void DropFiles(platform::Memo &memo, std::int32_t offset, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData data;
    data.setUrls(urls);
    // The caret is put at the offset only to find the point on the screen.
    memo.setSelStart(offset);
    const QPoint at = memo.cursorRect().center();
    memo.setSelStart(0);
    QWidget *viewport = memo.viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

void Undo(platform::Memo &memo)
{
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
}

void Redo(platform::Memo &memo)
{
    QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// "Глава первая" and a line of its text, in KOI8-R, as iconv writes it.
const QByteArray kKoi8RChapter("\xE7\xCC\xC1\xD7\xC1 \xD0\xC5\xD2\xD7\xC1\xD1\n"
                               "\xEF\xCE \xD7\xC5\xD2\xCE\xD5\xCC\xD3\xD1 \xC4\xCF\xCD\xCF\xCA.");
// The same in windows-1251, its line break CR LF.
const QByteArray kCp1251Chapter("\xC3\xEB\xE0\xE2\xE0 \xEF\xE5\xF0\xE2\xE0\xFF\r\n"
                                "\xCE\xED \xE2\xE5\xF0\xED\xF3\xEB\xF1\xFF \xE4\xEE\xEC\xEE\xE9.");

} // namespace

class FileDropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aChapterInKoi8RGoesIntoTheSourceAndItsEncodingIsNamed();
    void aSavedBookGoesIntoTheOutputAtTheDropPointAsOneUndoStep();
    void theOutputTakesWhatWindows1251CannotHoldAsItTakesAPaste();
    void aFileNoEncodingReadsInsertsNothingInEitherMemo_data();
    void aFileNoEncodingReadsInsertsNothingInEitherMemo();

private:
    QString write(const QString &name, const QByteArray &bytes);

    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void FileDropTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_windows = std::make_unique<Windows>();
    QVERIFY(testsupport::ShowActive(&m_windows->main()));
}

void FileDropTest::cleanup()
{
    m_windows.reset();
    m_folder.reset();
}

QString FileDropTest::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test file");
    return path;
}

void FileDropTest::aChapterInKoi8RGoesIntoTheSourceAndItsEncodingIsNamed()
{
    BoxRecorder boxes;
    TForm1 &window = m_windows->main();
    window.Memo1.setText("ab");
    const QString path = write(QStringLiteral("глава.txt"), kKoi8RChapter);

    DropFiles(window.Memo1, 1, {path});

    QCOMPARE(Bytes(window.Memo1.text()), "a" + kCp1251Chapter + "b");
    // The encoding is named once the drop is over, in the program's box.
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Message);
    QCOMPARE(boxes.boxes()[0].text,
             QStringLiteral("Файл \u00AB%1\u00BB прочитан в кодировке KOI8-R.").arg(path));
}

void FileDropTest::aSavedBookGoesIntoTheOutputAtTheDropPointAsOneUndoStep()
{
    BoxRecorder boxes;
    TForm1 &window = m_windows->main();
    platform::Memo &output = window.Memo2;
    output.setText("first line\r\nsecond line");
    // A step of the user's own before the drop.
    output.setFocus();
    output.setSelStart(output.length());
    QTest::keyClick(&output, Qt::Key_Period);
    const std::string typed = "first line\r\nsecond line."s;
    QCOMPARE(output.text(), typed);
    // A book as Save writes it: windows-1251, CR LF.
    const QByteArray book = R"(<DIV ALIGN="CENTER">)" + kCp1251Chapter + "<BR>\r\n";
    const QString path = write(QStringLiteral("book.txt"), book);

    DropFiles(output, 12, {path});

    const std::string dropped = "first line\r\n" + book.toStdString() + "second line.";
    QCOMPARE(output.text(), dropped);
    // A book in windows-1251 is in the memo's own encoding: nothing to say
    // once the drop is over.
    QTest::qWait(100);
    QVERIFY(boxes.boxes().empty());

    // One Ctrl+Z takes the whole book out, and only the book.
    Undo(output);
    QCOMPARE(output.text(), typed);
    Redo(output);
    QCOMPARE(output.text(), dropped);
    Undo(output);
    Undo(output);
    QCOMPARE(output.text(), "first line\r\nsecond line"s);
}

void FileDropTest::theOutputTakesWhatWindows1251CannotHoldAsItTakesAPaste()
{
    BoxRecorder boxes;
    TForm1 &window = m_windows->main();
    platform::Memo &output = window.Memo2;
    // "Цена: 5 €, 中" with a lone LF: the euro sign is in windows-1251, the
    // ideograph is not.
    const QByteArray utf8("\xD0\xA6\xD0\xB5\xD0\xBD\xD0\xB0: 5 \xE2\x82\xAC,\n\xE4\xB8\xAD");
    const QString path = write(QStringLiteral("note.txt"), utf8);

    output.setFocus();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
    QTest::keyClick(&output, Qt::Key_V, Qt::ControlModifier);
    const std::string pasted = output.text();
    QCOMPARE(Bytes(pasted), QByteArray("\xD6\xE5\xED\xE0: 5 \x88,\r\n?"));
    output.clear();

    DropFiles(output, 0, {path});

    QCOMPARE(output.text(), pasted);
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QVERIFY2(boxes.boxes()[0].text.endsWith(u": 1."), qPrintable(boxes.boxes()[0].text));
}

void FileDropTest::aFileNoEncodingReadsInsertsNothingInEitherMemo_data()
{
    QTest::addColumn<bool>("output");
    QTest::newRow("the source") << false;
    QTest::newRow("the output") << true;
}

void FileDropTest::aFileNoEncodingReadsInsertsNothingInEitherMemo()
{
    QFETCH(bool, output);

    BoxRecorder boxes;
    TForm1 &window = m_windows->main();
    platform::Memo &memo = output ? window.Memo2 : window.Memo1;
    memo.setText("kept");
    const QString chapter = write(QStringLiteral("chapter.txt"), kKoi8RChapter);
    const QString picture =
        write(QStringLiteral("cover.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));

    DropFiles(memo, 2, {chapter, picture});

    QCOMPARE(memo.text(), "kept"s);
    QVERIFY(!memo.isUndoAvailable());
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Error);
    QVERIFY2(boxes.boxes()[0].text.startsWith(
                 QStringLiteral("Файл \u00AB%1\u00BB не вставлен: ").arg(picture)),
             qPrintable(boxes.boxes()[0].text));
}

std::unique_ptr<QObject> MakeFileDropTest()
{
    return std::make_unique<FileDropTest>();
}

#include "FileDropTest.moc"
