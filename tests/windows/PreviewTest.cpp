// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The book preview on the real windows, offscreen: what the rendered document
// holds, how it follows the output memo, and the window's own behaviour.

#include "Memo.h"
#include "MemoFileDrop.h"
#include "PreviewDocument.h"
#include "PreviewRenderer.h"
#include "SpeedButton.h"
#include "TestSupport.h"
#include "TextBuffer.h"
#include "UPreview.h"
#include "WindowsFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// Most tests put a book's bytes into the main window's output memo, wait until the preview reports
// itself up to date, and read its text document back. The free helpers turn that document into
// lines, emphasis runs or a dump, so that checks don't depend on how lines are grouped into blocks
// or runs into fragments. Each test gets a new set of windows from init and gives it up in
// cleanup. Rendering isn't finished when the text is set, so a check on the document has to come
// after the wait for upToDate. The decoding test instead drives a renderer and a counting document
// of its own, without the memo.
const char *const kHeader =
    "<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > \"<BR>";

QTextDocument &Shown(TForm4 &preview)
{
    // This is the browser's own document and not a copy, so a test can connect to its signals and
    // ask it for picture resources.
    return *preview.browser()->document();
}

// The picture the preview shows for a book that starts with an image.
QImage ShownPicture(TForm4 &preview)
{
    // Takes the first fragment of the first block, so the book must begin with the image tag. The
    // format's name is the key under which the document keeps the picture; asking for that
    // resource gives either the decoded file or the frame drawn in its place.
    QTextDocument &document = Shown(preview);
    const QTextImageFormat format =
        document.begin().begin().fragment().charFormat().toImageFormat();
    return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}

// A line of the book as the preview shows it. The preview keeps several
// lines in one block, each but the last ending in a line separator.
struct Line
{
    QString text;
    // Where the line begins in the preview's document.
    int position = 0;
    // Only the horizontal part, so that it compares directly with values such as Qt::AlignLeft.
    Qt::Alignment alignment;
};

std::vector<Line> Lines(const QTextDocument &document)
{
    std::vector<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int position = block.position();
        // Splitting an empty block still gives one empty text, so an empty line is listed and the
        // numbering of the lines after it holds.
        for (const QString &text : block.text().split(QChar::LineSeparator)) {
            lines.push_back(
                Line{text, position, block.blockFormat().alignment() & Qt::AlignHorizontal_Mask});
            // The extra one steps over the line separator. In a block at 10 that holds "ab", a
            // separator and "cd", the lines begin at 10 and at 10 + 2 + 1 = 13.
            position += int(text.size()) + 1;
        }
    }
    return lines;
}

// The text of line `number`, looking no further than needed.
QString LineText(const QTextDocument &document, int number)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QStringList texts = block.text().split(QChar::LineSeparator);
        if (number < texts.size()) {
            return texts[number];
        }
        number -= int(texts.size());
    }
    return QString();
}

// The format of a line's first character.
QTextCharFormat FormatOf(const QTextDocument &document, const Line &line)
{
    // The cursor's constructor wants a document it could change; here it only reads.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // A cursor reports the format of the character before it, so it has to stand one past the
    // line's start. The line must therefore have at least one character.
    cursor.setPosition(line.position + 1);
    return cursor.charFormat();
}

// The emphasis of a character format as letters: B bold, I italic, U
// underlined, S struck out.
QString Emphasis(const QTextCharFormat &format)
{
    QString letters;
    // Compares with "at least bold", so heavier weights count as bold too.
    if (format.fontWeight() >= QFont::Bold) {
        letters += u'B';
    }
    if (format.fontItalic()) {
        letters += u'I';
    }
    if (format.fontUnderline()) {
        letters += u'U';
    }
    if (format.fontStrikeOut()) {
        letters += u'S';
    }
    return letters;
}

// The document's text as runs of one emphasis, "text:letters"; a line
// break ends a run.
QStringList EmphasisRuns(const QTextDocument &document)
{
    QStringList runs;
    QString run;
    QString runLetters;
    // An empty run adds nothing, so two breaks in a row or a break at the start of a block leave
    // no entry. The letters are kept when the text is cleared: for "<B>x<BR>y" the second run goes
    // on as bold and the result is "x:B", "y:B".
    const auto endRun = [&] {
        if (!run.isEmpty()) {
            runs << run + u':' + runLetters;
        }
        run.clear();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString letters = Emphasis(it.fragment().charFormat());
            // Goes by character because one fragment may hold several lines, and neighbouring
            // fragments may differ in something other than emphasis. In "<B><FONT
            // COLOR=red>x</B>y</FONT>z" the y is red and the z is not, yet both have no letters
            // and come out as the single run "yz:".
            for (const QChar c : it.fragment().text()) {
                if (c == QChar::LineSeparator) {
                    endRun();
                    continue;
                }
                if (letters != runLetters) {
                    endRun();
                    runLetters = letters;
                }
                run += c;
            }
        }
        endRun();
    }
    return runs;
}

// Line by line: alignment, text, and each run's format properties, so that
// two documents that show the same compare equal however their lines are
// grouped into blocks and their runs into fragments.
QString Dump(const QTextDocument &document)
{
    QString dump;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The alignment is written again after each line separator, not just once for the block.
        // Two centred lines then dump the same whether they share a block or have one each.
        const QString alignment = QString::number(int(block.blockFormat().alignment())) + u':';
        dump += alignment;
        QString run;
        QString runFormat;
        const auto endRun = [&] {
            if (!run.isEmpty()) {
                dump += u'[' + run + u'|' + runFormat + u']';
            }
            run.clear();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Whatever is to count as a difference between two previews must be part of this key.
            // The image name is in it because every picture is the same placeholder character in
            // the text, and only the name tells one from another.
            const QString formatKey = format.foreground().color().name() + u'|' +
                                      QString::number(format.fontPointSize()) + u'|' +
                                      format.fontFamilies().toStringList().join(u',') + u'|' +
                                      format.toImageFormat().name() + u'|' + Emphasis(format);
            for (const QChar c : fragment.text()) {
                if (c == QChar::LineSeparator) {
                    endRun();
                    dump += u'\n' + alignment;
                    continue;
                }
                if (formatKey != runFormat) {
                    endRun();
                    runFormat = formatKey;
                }
                run += c;
            }
        }
        endRun();
        dump += u'\n';
    }
    return dump;
}

// The preview's document, counting the pictures it decodes.
class CountingDocument : public windows::PreviewDocument
{
public:
    int decoded = 0;

protected:
    // Counts the call and then lets the base class decode as usual, so the pictures shown are real
    // ones.
    QImage decodePicture(const QString &path) override
    {
        ++decoded;
        return PreviewDocument::decodePicture(path);
    }
};

// Lays the document out and paints it, as the preview does on every repaint.
void Paint(QTextDocument &document)
{
    // Drawing makes the document ask for the pictures it shows, which is what the decoding test
    // counts. The canvas has to be large enough to reach the pictures of both sizes, 40 by 30 and
    // 20 by 10.
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    document.drawContents(&painter);
}

bool SavePicture(const QString &path, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // PNG keeps colours exactly, so a test can compare single pixels with the colour given here.
    // The result is false when the file can't be written, and callers check it.
    return picture.save(path, "PNG");
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs init before and cleanup after
// each test function, and again for each row of a data-driven one. A slot ending in _data isn't a
// test: it supplies the rows for the slot of the same name without the suffix. Private members
// outside the slots section, such as showBook, are never run as tests.
class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headerIsCentredInBlackInTheFaceGiven();
    void brBreaksTheLineAndALoneLineBreakDoesNot();
    void aLineAfterAPictureOrAnotherAlignmentShowsAsItsOwn();
    void unknownTagsAndPlainCharacters();
    void emphasisShowsAsABrowserShowsIt_data();
    void emphasisShowsAsABrowserShowsIt();
    void emphasisDrawsNoLineUnderOrThroughAPicture();
    void picturesTakeTheirSizeAndMissingOnesAFrame();
    void picturesAreLookedUpInTheBookFolder();
    void eachPictureIsDecodedOnceUntilItsFileOrFolderChanges();
    void savingTheBookMakesItsFolderThePicturesFolder();
    void changesAnywhereShowAsAFreshPreviewWould();
    void followsGenerateWhileItRuns();
    void keepsTheCaretsParagraphInView();
    void opensCentredResizableAboveTheMainWindow();
    void closingHidesItAndItComesBackWhereItWasLeft();
    void f9AndTheOutputMemosEntryOpenIt();
    void droppedFilesTellTheUserInTheProgramsBoxes();
    void aFileDroppedOntoTheSourceMemoInsertsItsText();

private:
    void showBook(const std::string &book);

    std::unique_ptr<Windows> m_windows;
    // The program's preview, owned by the main window.
    TForm4 *m_preview = nullptr;
};

void PreviewTest::init()
{
    m_windows = std::make_unique<Windows>();
    // Form4 is read after the windows are built, and the check below stops the test if there is no
    // preview. The pointer doesn't own anything.
    m_preview = Form4;
    QVERIFY(m_preview);
    m_windows->main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_windows->main()));
}

void PreviewTest::cleanup()
{
    // The preview goes away with the main window, so the borrowed pointer is cleared before the
    // windows are destroyed.
    m_preview = nullptr;
    m_windows.reset();
}

void PreviewTest::showBook(const std::string &book)
{
    // The text goes in before the preview is shown, and the wait comes last, so the document is
    // complete when this returns. A test whose pictures must be found at the first rendering sets
    // the book folder before calling it.
    m_windows->main().Memo2.setText(book);
    m_preview->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));
    QTRY_VERIFY(m_preview->upToDate());
}

void PreviewTest::headerIsCentredInBlackInTheFaceGiven()
{
    showBook(std::string(kHeader) + Cp1251("Моя книга<BR><BR>\r\nДжон Доу<BR><BR>\r\nтекст"));
    const QTextDocument &document = Shown(*m_preview);
    const std::vector<Line> lines = Lines(document);
    QStringList texts;
    for (const Line &line : lines) {
        texts << line.text;
        QCOMPARE(line.alignment, Qt::AlignHCenter);
    }
    QCOMPARE(texts, (QStringList{u"\""_qs, u"Моя книга"_qs, QString(), u"Джон Доу"_qs, QString(),
                                 u"текст"_qs}));
    const QTextCharFormat title = FormatOf(document, lines[1]);
    QCOMPARE(title.foreground().color(), QColor(0, 0, 0));
    QCOMPARE(title.fontPointSize(), 12.0);
    QCOMPARE(title.fontFamilies().toStringList().value(0), QStringLiteral("Zovov Izude"));
    // This machine has no such face: the text shows in the preview's own font.
    QVERIFY(!QFontDatabase::hasFamily(QStringLiteral("Zovov Izude")));
    // QFontInfo tells which font is really used, while the format checked above only keeps the
    // name asked for. With the face absent, the title and the document's default font must resolve
    // to the same family.
    QCOMPARE(QFontInfo(title.font()).family(), QFontInfo(document.defaultFont()).family());
}

void PreviewTest::brBreaksTheLineAndALoneLineBreakDoesNot()
{
    showBook("one\r\ntwo<BR>three\rfour\nfive<br>six");
    const QTextDocument &document = Shown(*m_preview);
    QStringList texts;
    for (const Line &line : Lines(document)) {
        texts << line.text;
    }
    // CR LF, a lone CR and a lone LF each show as a single blank, and a lower-case tag breaks the
    // line like an upper-case one.
    QCOMPARE(texts, (QStringList{u"one two"_qs, u"three four five"_qs, u"six"_qs}));
}

void PreviewTest::aLineAfterAPictureOrAnotherAlignmentShowsAsItsOwn()
{
    showBook(
        "<IMG SRC=\"none.png\" WIDTH=\"20\" HEIGHT=\"10\"><BR>text<BR><DIV ALIGN=RIGHT>right<BR>"
        "more</DIV>left");
    const QTextDocument &document = Shown(*m_preview);
    const std::vector<Line> lines = Lines(document);
    QStringList texts;
    QList<Qt::Alignment> alignments;
    for (const Line &line : lines) {
        texts << line.text;
        alignments << line.alignment;
    }
    // The opening DIV comes right after a <BR> and adds no empty line, while the closing one
    // starts a new line for "left" without any <BR>.
    QCOMPARE(texts, (QStringList{QString(QChar::ObjectReplacementCharacter), u"text"_qs,
                                 u"right"_qs, u"more"_qs, u"left"_qs}));
    QCOMPARE(alignments, (QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight,
                                               Qt::AlignRight, Qt::AlignLeft}));
    // What ends the picture's line is a line break, not another picture.
    QTextCursor lineEnd(const_cast<QTextDocument *>(&document));
    // The picture is at 0 and its line break at 1, so "text" begins at 2. When both lines share a
    // block, a cursor at 2 reports the format of the break before it.
    lineEnd.setPosition(lines[1].position);
    QVERIFY(!lineEnd.charFormat().isImageFormat());
    // Dump writes an image name with every run that carries it. A count of one shows that the text
    // after the picture hasn't taken over the picture's format.
    QCOMPARE(Dump(document).count(u"none.png"), 1);
}

void PreviewTest::unknownTagsAndPlainCharacters()
{
    // A "<" followed by a blank starts no tag and stays as text, and so does an "&" that begins no
    // entity. An unknown tag disappears together with its attributes, but its content stays.
    showBook("<B>bold</B> <SPAN STYLE=\"x\">a</SPAN> < b & c \"d\" &amp;&lt;");
    QCOMPARE(Shown(*m_preview).toPlainText(), QStringLiteral("bold a < b & c \"d\" &<"));
}

void PreviewTest::emphasisShowsAsABrowserShowsIt_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QStringList>("runs");
    // A row holds the book and the runs expected from EmphasisRuns, each as "text:letters". Plain
    // text has nothing after the colon, and the letters come in the order B, I, U, S whatever the
    // order of the tags.
    const auto row = [](const char *name, const char *book, const QStringList &runs) {
        QTest::newRow(name) << QByteArray(book) << runs;
    };
    row("each tag", "a<B>b</B><I>c</I><U>d</U><S>e</S>f",
        {u"a:"_qs, u"b:B"_qs, u"c:I"_qs, u"d:U"_qs, u"e:S"_qs, u"f:"_qs});
    row("other names, any case", "<strong>a</STRONG><em>b</EM><Strike>c</strike>",
        {u"a:B"_qs, u"b:I"_qs, u"c:S"_qs});
    row("all at once", "<B><I><U><S>x</S></U></I></B>y", {u"x:BIUS"_qs, u"y:"_qs});
    row("a close tag ends its own element", "<B><I>x</B>y</I>z", {u"x:BI"_qs, u"y:I"_qs, u"z:"_qs});
    // The first close tag ends just the inner element, so y is still underlined by the outer one
    // and joins x in one run.
    row("nested of one name", "<U><U>x</U>y</U>z", {u"xy:U"_qs, u"z:"_qs});
    row("with a font closed apart", "<B><FONT COLOR=red>x</B>y</FONT>z", {u"x:B"_qs, u"yz:"_qs});
    row("across lines and blocks", "<I>a<BR>b<DIV ALIGN=CENTER>c</DIV>d</I>e",
        {u"a:I"_qs, u"b:I"_qs, u"c:I"_qs, u"d:I"_qs, u"e:"_qs});
    // A close tag with no open element of its name changes nothing: the first </B> has no effect
    // on what follows, and </U> leaves the bold on.
    row("a stray close tag", "</B>a<B>b</U>c", {u"a:"_qs, u"bc:B"_qs});
    // A browser underlines the blank inside the element, not the one before.
    row("blanks keep the style they were seen in", "a <U>b </U>c",
        {u"a :"_qs, u"b :U"_qs, u"c:"_qs});
}

void PreviewTest::emphasisShowsAsABrowserShowsIt()
{
    QFETCH(QByteArray, book);
    QFETCH(QStringList, runs);
    showBook(book.toStdString());
    QCOMPARE(EmphasisRuns(Shown(*m_preview)), runs);
}

void PreviewTest::emphasisDrawsNoLineUnderOrThroughAPicture()
{
    showBook("<U><S><B><IMG SRC=\"none.png\" WIDTH=\"20\" HEIGHT=\"10\">x");
    const QTextDocument &document = Shown(*m_preview);
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // Position 1 stands after the picture and reports its format; position 2 stands after the x.
    // The picture loses the underline and the strike-out but keeps bold, while the text beside it
    // has all three.
    cursor.setPosition(1);
    const QTextCharFormat picture = cursor.charFormat();
    QVERIFY(picture.isImageFormat());
    QCOMPARE(Emphasis(picture), u"B"_qs);
    cursor.setPosition(2);
    QCOMPARE(Emphasis(cursor.charFormat()), u"BUS"_qs);
}

void PreviewTest::picturesTakeTheirSizeAndMissingOnesAFrame()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(folder.filePath(QStringLiteral("red.png"))));
    // Set before the book is shown, so that the first rendering already finds red.png.
    m_preview->setBookFolder(folder.path());

    // The four pictures differ in name and size, so their formats differ and each stays a fragment
    // of its own. Pictures with equal formats side by side would merge into one fragment and the
    // count below would be off.
    showBook(
        "<IMG SRC=\"red.png\" WIDTH=\"40\" HEIGHT=\"30\"><IMG SRC=\"missing.png\" WIDTH=\"50\" "
        "HEIGHT=\"20\"><IMG SRC=\"http://example.com/red.png\" WIDTH=\"60\" HEIGHT=\"25\">"
        "<IMG SRC=\"//server/share/red.png\" WIDTH=\"70\" HEIGHT=\"26\">");
    QTextDocument &document = Shown(*m_preview);
    std::vector<QTextImageFormat> images;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        images.push_back(it.fragment().charFormat().toImageFormat());
    }
    QCOMPARE(images.size(), std::size_t(4));
    QCOMPARE(images[0].width(), 40.0);
    QCOMPARE(images[0].height(), 30.0);

    const auto picture = [&](const QTextImageFormat &format) {
        return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    };
    // The real picture, scaled by the document to the size asked for.
    QCOMPARE(picture(images[0]).size(), QSize(8, 4));
    QCOMPARE(picture(images[0]).pixelColor(0, 0), QColor(Qt::red));
    // A frame of the given size with the name inside, also for addresses
    // that are never fetched.
    for (std::size_t i = 1; i < images.size(); ++i) {
        const QImage frame = picture(images[i]);
        QCOMPARE(frame.size(), QSize(int(images[i].width()), int(images[i].height())));
        // The corner is part of the border. One pixel below the top edge, halfway across, is
        // already clear, so the border is one pixel thick and the frame isn't filled.
        QVERIFY(frame.pixelColor(0, 0).alpha() > 0);
        QCOMPARE(frame.pixelColor(frame.width() / 2, 1).alpha(), 0);
    }
    QImage shown = m_preview->browser()->viewport()->grab().toImage();
    // The file is 8 by 4 pixels, so at its own size it wouldn't reach this point. Red here means
    // that it was really drawn at about 40 by 30.
    QCOMPARE(shown.pixelColor(20, 15), QColor(Qt::red));
}

void PreviewTest::picturesAreLookedUpInTheBookFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(second.filePath(QStringLiteral("pic.png"))));
    m_preview->setBookFolder(first.path());
    showBook("<IMG SRC=\"pic.png\" WIDTH=\"10\" HEIGHT=\"10\">");
    QCOMPARE(ShownPicture(*m_preview).size(), QSize(10, 10)); // the frame

    // The text stays the same here; the new folder alone must bring the picture in. The sizes tell
    // the two results apart, since a frame takes the 10 by 10 of the tag and a decoded file keeps
    // its own 4 by 4.
    m_preview->setBookFolder(second.path());
    QTRY_VERIFY(m_preview->upToDate());
    QCOMPARE(ShownPicture(*m_preview).size(), QSize(4, 4));
    QCOMPARE(ShownPicture(*m_preview).pixelColor(0, 0), QColor(Qt::blue));
}

void PreviewTest::eachPictureIsDecodedOnceUntilItsFileOrFolderChanges()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString firstPicture = first.filePath(QStringLiteral("pic.png"));
    QVERIFY(SavePicture(firstPicture, QSize(8, 4), Qt::red));
    QVERIFY(SavePicture(second.filePath(QStringLiteral("pic.png")), QSize(5, 5), Qt::blue));

    CountingDocument document;
    document.setBookFolder(first.path());
    windows::PreviewRenderer renderer(document);
    // The same picture twice at one size, and once at another.
    text::TextBuffer source;
    source.append("<IMG SRC=\"pic.png\" WIDTH=40 HEIGHT=30>"
                  "<IMG SRC=\"pic.png\" WIDTH=40 HEIGHT=30><BR>"
                  "<IMG SRC=\"pic.png\" WIDTH=20 HEIGHT=10>");
    // Each call works for a limited time and returns true once the whole source is rendered, so it
    // is repeated until then.
    while (!renderer.render(source, std::chrono::milliseconds(100))) {
    }
    // The document keeps pictures by source and size together, and the name must be built just as
    // the renderer builds it. This one is the 40 by 30 entry, used twice in the book.
    const QString name = windows::PreviewDocument::pictureName(QStringLiteral("pic.png"), 40, 30);
    const auto shown = [&] {
        return document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    for (int paint = 0; paint < 3; ++paint) {
        Paint(document);
    }
    QCOMPARE(shown().size(), QSize(8, 4));
    // Three tags and three paints, but two decodings: one for each pair of name and size. The
    // second 40 by 30 tag and the later paints use what is already there.
    QCOMPARE(document.decoded, 2);

    // Another picture under the same name: read again, once for each size.
    QVERIFY(SavePicture(firstPicture, QSize(9, 4), Qt::green));
    Paint(document);
    Paint(document);
    QCOMPARE(shown().size(), QSize(9, 4));
    QCOMPARE(shown().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(document.decoded, 4);

    // The same name in another folder is another picture.
    document.setBookFolder(second.path());
    Paint(document);
    QCOMPARE(shown().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(document.decoded, 6);
    // Setting the folder that is already set must not throw the decoded pictures away, so the
    // count stays at 6.
    document.setBookFolder(second.path());
    Paint(document);
    QCOMPARE(document.decoded, 6);

    // A picture that goes shows as a frame, and one that comes is read.
    QVERIFY(QFile::remove(second.filePath(QStringLiteral("pic.png"))));
    // From here on the test asks for the 40 by 30 entry alone and doesn't paint. The frame for the
    // missing file isn't a decoding, and the new file is decoded for one size, so the count goes
    // from 6 to 7 and not to 8.
    QCOMPARE(shown().size(), QSize(40, 30));
    QVERIFY(SavePicture(second.filePath(QStringLiteral("pic.png")), QSize(3, 3), Qt::yellow));
    QCOMPARE(shown().size(), QSize(3, 3));
    QCOMPARE(document.decoded, 7);
}

void PreviewTest::savingTheBookMakesItsFolderThePicturesFolder()
{
    QTemporaryDir folder;
    QImage green(6, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(folder.filePath(QStringLiteral("pic.png"))));
    showBook("<IMG SRC=\"pic.png\">");
    // Before the save the picture isn't found, so this makes sure that the green seen at the end
    // comes from the change of folder.
    QVERIFY(ShownPicture(*m_preview).pixelColor(0, 0) != QColor(Qt::green));

    BoxRecorder boxes;
    SaveDialogStandIn dialog;
    // The answer has no extension; the program adds it, and the file looked for below is book.txt.
    dialog.willAnswer(folder.filePath(QStringLiteral("book")));
    QTest::mouseClick(Find<platform::SpeedButton>(m_windows->main(), "SpeedButton8"),
                      Qt::LeftButton);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("book.txt"))));
    QTRY_VERIFY(m_preview->upToDate());
    QCOMPARE(ShownPicture(*m_preview).size(), QSize(6, 3));
    QCOMPARE(ShownPicture(*m_preview).pixelColor(0, 0), QColor(Qt::green));
}

// Edits anywhere, also inside tags and across slice ends, leave the preview
// exactly as a preview opened fresh on the same text.
void PreviewTest::changesAnywhereShowAsAFreshPreviewWould()
{
    std::string book = kHeader;
    for (int line = 0; line < 3000; ++line) {
        book += "line " + std::to_string(line) + " <FONT SIZE=" + std::to_string(line % 7 + 1) +
                ">x</FONT> &amp;<BR>\r\n";
        if (line % 300 == 0) {
            book += line % 600 == 0 ? "<B><U>" : "</B>";
        }
        if (line % 400 == 0) {
            book += "<DIV ALIGN=\"RIGHT\">";
        }
    }
    showBook(book);
    platform::Memo *memo = &m_windows->main().Memo2;
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    const char *const insertions[] = {"<BR>",
                                      "<",
                                      ">",
                                      "<DIV ALIGN=LEFT>",
                                      "</DIV>",
                                      "&",
                                      "<FONT COLOR=red>",
                                      "x",
                                      "\r\n",
                                      "<B>",
                                      "</B>",
                                      "<I>",
                                      "</U>"};
    for (int edit = 0; edit < 25; ++edit) {
        const std::int32_t length = memo->length();
        // The upper bound isn't included, so the extra one lets an edit fall at the very end of
        // the text.
        const auto at = std::int32_t(random.bounded(length + 1));
        if (random.bounded(3) == 0) {
            // Selects from 0 to 11 bytes, cut off at the end of the text. This may take half a tag
            // or split a CR LF, which is the kind of edit the test is after.
            memo->setSelection(at, std::min(length, at + std::int32_t(random.bounded(12))));
            QTest::keyClick(memo, Qt::Key_Delete);
        } else {
            memo->insert(at, insertions[random.bounded(int(std::size(insertions)))]);
        }
        // Waiting after each edit makes the preview take the edits in one by one, each on top of
        // the result of the last, instead of rendering them together.
        QTRY_VERIFY(m_preview->upToDate());
    }
    TForm4 fresh(&m_windows->main(), memo);
    fresh.Show();
    QTRY_VERIFY(fresh.upToDate());
    // The edited document and the fresh one may divide the same lines into blocks differently, so
    // their dumps are compared and not their blocks.
    QCOMPARE(Dump(Shown(*m_preview)), Dump(Shown(fresh)));
}

void PreviewTest::followsGenerateWhileItRuns()
{
    TForm1 &window = m_windows->main();
    std::string source;
    // Long enough that the run lasts several of the preview's looks at it.
    for (int line = 0; line < 200000; ++line) {
        source += "line " + std::to_string(line) + "\r\n";
    }
    window.Memo1.setText(source);
    m_preview->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview));

    // Seen while the run goes on: the preview changes and shows a part of
    // the book, its start.
    int partlyShown = 0;
    bool running = false;
    QObject::connect(&Shown(*m_preview), &QTextDocument::contentsChanged, m_preview, [&] {
        if (running && LineText(Shown(*m_preview), 1) == u"Моя книга") {
            ++partlyShown;
        }
    });
    running = true;
    ClickGenerate(window);
    running = false;

    QVERIFY(partlyShown > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_preview->upToDate(), 120000);
    const QTextDocument &document = Shown(*m_preview);
    const std::vector<Line> lines = Lines(document);
    QCOMPARE(lines[1].text, QStringLiteral("Моя книга"));
    // The source ends with a line break, so the book's last line is empty and the last text is the
    // one before it.
    QCOMPARE(lines[lines.size() - 2].text, QStringLiteral("line 199999"));
}

void PreviewTest::keepsTheCaretsParagraphInView()
{
    std::string book;
    for (int line = 0; line < 2000; ++line) {
        book += "paragraph " + std::to_string(line) + "<BR>\r\n";
    }
    showBook(book);
    QTextBrowser *browser = m_preview->browser();
    const auto inView = [&](int lineNumber) {
        // The rectangle of the line's first row on the screen.
        const QTextDocument &document = *browser->document();
        const int position = Lines(document)[std::size_t(lineNumber)].position;
        const QTextBlock block = document.findBlock(position);
        const QRectF blockBox = document.documentLayout()->blockBoundingRect(block);
        // One block may hold many lines of the book and be far taller than the window, so the
        // block's own rectangle says too little. The layout finds the row by a position counted
        // from the block's start, and a row that isn't laid out yet counts as not in view.
        const QTextLine row = block.layout()->lineForTextPosition(position - block.position());
        if (!row.isValid()) {
            return false;
        }
        // A row's rectangle is relative to its block. Moved by the block's corner it is in
        // document coordinates, the same ones the scroll bar's value is compared in.
        const QRectF box = row.rect().translated(blockBox.topLeft());
        const int top = browser->verticalScrollBar()->value();
        return box.top() >= top && box.bottom() <= top + browser->viewport()->height();
    };
    QVERIFY(inView(0));

    TForm1 &window = m_windows->main();
    const std::string before = book.substr(0, book.find("paragraph 1500"));
    window.Memo2.setSelStart(std::int32_t(before.size()));
    QTRY_VERIFY(inView(1500));

    // Typing there keeps it in view while the text changes.
    window.Memo2.insert(std::int32_t(before.size()), "new words ");
    QTRY_VERIFY(m_preview->upToDate());
    QVERIFY(inView(1500));
    QVERIFY(LineText(*browser->document(), 1500).startsWith(u"new words"));
}

void PreviewTest::opensCentredResizableAboveTheMainWindow()
{
    TForm4 &preview = *m_preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("Просмотр книги"));
    // The preview has a parent widget and still is a window of its own; both are needed for the
    // transient parent checked at the end.
    QCOMPARE(preview.parentWidget(), &m_windows->main());
    QVERIFY(preview.isWindow());
    QCOMPARE(preview.size(), QSize(480, 600));
    QVERIFY(preview.minimumSize() != preview.maximumSize());
    QVERIFY(preview.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    preview.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QRect screen = preview.screen()->availableGeometry();
    // Centred as the window was before the frame was known: within the frame.
    const int frame = preview.frameGeometry().width() - preview.width();
    // Centring that was worked out without the frame is off by no more than the frame's width, so
    // that much is allowed. Just the horizontal centre is checked.
    QVERIFY(std::abs(preview.frameGeometry().center().x() - screen.center().x()) <= frame);
    QCOMPARE(preview.windowHandle()->transientParent(), m_windows->main().windowHandle());
}

void PreviewTest::closingHidesItAndItComesBackWhereItWasLeft()
{
    TForm4 &preview = *m_preview;
    preview.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.move(preview.pos() + QPoint(37, 23));
    preview.resize(300, 400);
    // Read back from the window instead of computed, so the later comparison uses the position the
    // window really took.
    const QPoint left = preview.pos();

    QVERIFY(preview.close());
    QVERIFY(preview.isHidden());
    // The change comes while the preview is hidden, so showing it again must also bring its
    // document up to date.
    m_windows->main().Memo2.setText("changed while hidden");

    preview.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.pos(), left);
    QCOMPARE(preview.size(), QSize(300, 400));
    QTRY_VERIFY(preview.upToDate());
    QCOMPARE(Shown(preview).toPlainText(), QStringLiteral("changed while hidden"));
}

void PreviewTest::f9AndTheOutputMemosEntryOpenIt()
{
    TForm1 &window = m_windows->main();
    // Keyboard focus takes effect only in the active window, so the test waits for that before
    // giving the memo the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform::Memo *source = Find<platform::Memo>(window, "Memo1");
    source->setFocus();
    QVERIFY(m_preview->isHidden());
    QTest::keyClick(source, Qt::Key_F9);
    QVERIFY(m_preview->isVisible());
    // Nothing typed into the memo that had the focus.
    QCOMPARE(window.Memo1.text(), std::string());

    QVERIFY(m_preview->close());
    QAction *entry = nullptr;
    // Looks the entry up by its visible text among the memo's actions, so renaming it makes the
    // check below fail. It is triggered directly, without opening the menu.
    for (QAction *action : window.Memo2.actions()) {
        if (action->text() == u"Просмотр книги") {
            entry = action;
        }
    }
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(m_preview->isVisible());
}

void PreviewTest::droppedFilesTellTheUserInTheProgramsBoxes()
{
    BoxRecorder boxes;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("глава.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xD0\xAF \xE4\xB8\xAD\xE4\xB8\xAD\n");
    file.close();

    const std::optional<std::string> text =
        windows::TextOfDroppedFiles({QUrl::fromLocalFile(path)});
    QVERIFY(text);
    // The Cyrillic letter becomes the one byte DF, each of the two Chinese characters becomes a
    // question mark, and the lone LF becomes CR LF.
    QCOMPARE(QByteArray::fromStdString(*text), QByteArray("\xDF ??\r\n"));
    // Told after the text is inserted, once the event loop runs.
    QVERIFY(boxes.boxes().empty());
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].caption, QStringLiteral("Leafsmith"));
    // The number counts characters that had no counterpart, two here, and not the six bytes they
    // take in the file.
    QVERIFY(boxes.boxes()[0].text.endsWith(u": 2."));

    // A folder gives no text at all, which is different from the empty text of an empty file.
    QVERIFY(!windows::TextOfDroppedFiles({QUrl::fromLocalFile(folder.path())}));
    // The refusal too, after the drop has returned.
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(2));
    QCOMPARE(boxes.boxes()[1].kind, platform::Application::BoxKind::Error);
    QCOMPARE(boxes.boxes()[1].caption, QStringLiteral("Leafsmith"));
    QVERIFY(boxes.boxes()[1].text.contains(folder.path()));
    QVERIFY(boxes.boxes()[1].text.contains(u"папка"));
}

void PreviewTest::aFileDroppedOntoTheSourceMemoInsertsItsText()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chapter.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0\none");
    file.close();

    TForm1 &window = m_windows->main();
    window.Memo1.setText("ab");
    QMimeData data;
    // The address is given as raw text/uri-list data, encoded and ended by CR LF as that format
    // requires, and not through setUrls.
    data.setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    QWidget *viewport = window.Memo1.viewport();
    const QPointF at = window.Memo1.cursorRect().center();
    // The events go to the viewport, the child widget that receives drag and drop in a scrolling
    // view. The enter event has to come before the drop, as in a real drag.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    // The file's text, not its path; the drop point is the start.
    QCOMPARE(QByteArray::fromStdString(window.Memo1.text()),
             QByteArray("\xC3\xEB\xE0\xE2\xE0\r\noneab"));
}

// Supplies main with a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PreviewTest)

#include "PreviewTest.moc"
