// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The book saved as FB2 or EPUB from the preview window, offscreen: the
// details dialog the user sees first, then the file written through the
// save dialog (a stand-in) as Save writes a book.

#include "AtomicBookFile.h"
#include "BookExport.h"
#include "BookExporter.h"
#include "ExportDialog.h"
#include "ExportMessages.h"
#include "TestSupport.h"
#include "UPagecraft.h"
#include "UPreview.h"
#include "WindowsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <string>

namespace {

// The header as Generate writes it, then the title and author lines.
const char *const kHeader =
    "<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > \"<BR>";

// Builds a whole book from the header, the title line, the author line and a left-aligned body.
// The tests rely on these two lines being read back as "Моя книга" and "Джон Доу". Cyrillic text
// goes through Cp1251; the markup around it is plain ASCII and is joined on as it is.
std::string Book(const char *body)
{
    return std::string(kHeader) + Cp1251("Моя книга<BR><BR>\r\nДжон Доу<BR><BR>\r\n") +
           "<DIV ALIGN=\"LEFT\">" + Cp1251(body);
}

// Looks the button up by role and not by its text, so the check of its label stays independent.
// Gives null when there is no such button, and callers use the result without testing it.
QAbstractButton *OkButton(windows::ExportDialog &dialog)
{
    for (QAbstractButton *button : dialog.buttons()->buttons()) {
        if (dialog.buttons()->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            return button;
        }
    }
    return nullptr;
}

// The counterpart of OkButton, going by the reject role. Clicking it is how the tests leave the
// details without exporting.
QAbstractButton *CancelButton(windows::ExportDialog &dialog)
{
    for (QAbstractButton *button : dialog.buttons()->buttons()) {
        if (dialog.buttons()->buttonRole(button) == QDialogButtonBox::RejectRole) {
            return button;
        }
    }
    return nullptr;
}

// An unreadable or absent file and an empty one both give an empty array, so a caller that needs
// the file to exist has to check for content.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// The file system as a disk that fills up while the file is written: it
// fails as the atomic book file fails, with the system's error number.
class FailingWriter final : public markup::BookWriter
{
public:
    explicit FailingWriter(int systemError)
        : m_systemError(systemError)
    {}
    // Answering that no file exists keeps the question about replacing out of the way, so the
    // export goes straight on to write.
    bool exists(const markup::FileName &) const override { return false; }
    // Ignores the text and throws at the writing stage, carrying the given error number and the
    // path. The message shown to the user is built from these.
    void write(const markup::FileName &path, markup::TextView) override
    {
        throw platform::BookFileError(platform::BookFileError::Stage::Writing, "Stream write error",
                                      m_systemError, path);
    }

private:
    int m_systemError;
};

// Writes a small but genuine PNG, naming the format explicitly instead of leaving it to the
// suffix. The result is false if the file could not be saved, so callers wrap it in QVERIFY.
bool SavePicture(const QString &path)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    return picture.save(path, "PNG");
}

} // namespace

// Each test opens the details with openDetails, edits or accepts them, waits with waitForExport,
// and then looks at three places: the boxes shown, the names proposed to the save dialog, and the
// files in the folder. The windows are built anew for every test and data row, while the temporary
// folder is one object that cleanup empties in between.
class ExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theActionsAreInThePreviewsMenu();
    void detailsShowTheHeaderAndTheDefaults();
    void detailsRefuseAnEmptyTitleOrABadLanguage();
    void detailsListTheChaptersFound_data();
    void detailsListTheChaptersFound();
    void exportWritesTheFileThroughTheSaveDialog_data();
    void exportWritesTheFileThroughTheSaveDialog();
    void anExistingFileIsReplacedOnlyAfterYes();
    void aMissingPictureIsNamedAndNothingIsWritten();
    void aFileThatCannotBeMadeShowsSavesMessage();
    void aFullDiskNamesTheFileInRussian_data();
    void aFullDiskNamesTheFileInRussian();
    void theFirstExportProposesTheTitleAsItsName_data();
    void theFirstExportProposesTheTitleAsItsName();
    void laterExportsProposeTheNameLastChosen();
    void cancellingTheDetailsAsksForNoName();
    void genreAndLanguageStayForTheNextExport();
    void theBookIsMadeOnAWorkerFromTheTextAsAccepted();
    void aChangeWhileTheDetailsAreOpenIsInTheFile();
    void cancellingALongExportLeavesNoFile();
    void aPictureOfAKindTheFormatDoesNotTakeIsNamedWithItsKind();
    void everyFailureIsSaidInRussian();

private:
    // Runs the event loop until the export being made has finished.
    void waitForExport();
    // Puts the book in the output memo and opens the details for `action`.
    windows::ExportDialog *openDetails(const std::string &book, QAction *action);

    std::unique_ptr<Windows> m_windows;
    // Borrowed, not owned: it points to a window that belongs to m_windows and is valid only
    // between init and cleanup.
    TForm4 *m_preview = nullptr;
    QTemporaryDir m_folder;
};

// Qt Test runs this before each test function and each data row. A failed QVERIFY here keeps the
// test itself from running.
void ExportTest::init()
{
    QVERIFY(m_folder.isValid());
    m_windows = std::make_unique<Windows>();
    // Form4 is read only after the windows are built, since building them is what sets it for this
    // test.
    m_preview = Form4;
    QVERIFY(m_preview);
    // Pictures named in a book are looked up here and proposed file names start here, which keeps
    // the tests inside the temporary folder.
    m_preview->setBookFolder(m_folder.path());
}

void ExportTest::cleanup()
{
    // The borrowed pointer is dropped before the windows it points into are destroyed.
    m_preview = nullptr;
    m_windows.reset();
    // This removes the folder itself along with its files, so the next line has to make it again
    // under the same path for the following test.
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());
}

// A null job is the sign that the export has ended, whether it succeeded, failed or was cancelled.
// Polling keeps the event loop running, which the save dialog and the message boxes depend on. On
// a timeout the macro records the failure and leaves only this helper; the calling test goes on.
void ExportTest::waitForExport()
{
    QTRY_VERIFY_WITH_TIMEOUT(m_preview->exporter()->job() == nullptr, 60000);
}

// The memo is filled before the action is triggered, because the details take title, author and
// chapters from it. The trigger returns with the dialog still open, so the test can go on to work
// its fields and buttons.
windows::ExportDialog *ExportTest::openDetails(const std::string &book, QAction *action)
{
    m_windows->main().Memo2.setText(book);
    m_preview->Show();
    action->trigger();
    windows::ExportDialog *dialog = m_preview->exporter()->detailsDialog();
    // A dialog that exists but is not shown counts as not opened, so the callers' single null
    // check covers both cases.
    if (dialog != nullptr && !dialog->isVisible()) {
        return nullptr;
    }
    return dialog;
}

void ExportTest::theActionsAreInThePreviewsMenu()
{
    const QMenuBar *menuBar = m_preview->findChild<QMenuBar *>();
    QVERIFY(menuBar);
    QStringList entries;
    for (const QAction *menu : menuBar->actions()) {
        // Each entry of the bar has to be a drop-down menu; a bare action there would have no
        // entries to collect.
        QVERIFY(menu->menu());
        for (const QAction *entry : menu->menu()->actions()) {
            entries << entry->text();
        }
    }
    // The whole list is compared, so an extra entry or another order fails as well as a missing
    // one.
    QCOMPARE(entries, (QStringList{u"Сохранить как FB2…"_qs, u"Сохранить как EPUB…"_qs}));
    QCOMPARE(m_preview->fb2Action()->text(), u"Сохранить как FB2…"_qs);
    QCOMPARE(m_preview->epubAction()->text(), u"Сохранить как EPUB…"_qs);
    // Nothing of it in the main window: every menu bar is the preview's.
    for (const QMenuBar *bar : m_windows->main().findChildren<QMenuBar *>()) {
        QCOMPARE(bar->window(), static_cast<QWidget *>(m_preview));
    }
}

// Walks through the dialog as it first appears, then through what it hands on after edits, and
// last opens it for EPUB to see the other window title.
void ExportTest::detailsShowTheHeaderAndTheDefaults()
{
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"Сохранить как FB2"_qs);
    QCOMPARE(dialog->titleEdit()->text(), u"Моя книга"_qs);
    QCOMPARE(dialog->authorEdit()->text(), u"Джон Доу"_qs);
    QCOMPARE(dialog->languageEdit()->text(), u"ru"_qs);
    // With an author, there is nothing for a nickname to stand in for.
    QVERIFY(!dialog->nicknameEdit()->isEnabled());
    // Clearing the author has to enable the nickname at once, without the dialog being accepted or
    // reopened.
    dialog->authorEdit()->clear();
    QVERIFY(dialog->nicknameEdit()->isEnabled());

    // Every genre by its Russian name, the default one chosen.
    const auto genres = bookexport::Genres();
    QCOMPARE(dialog->genreBox()->count(), int(genres.size()));
    for (std::size_t i = 0; i < genres.size(); ++i) {
        // The texts must follow the order of Genres(). Each name is passed with its size, so
        // nothing depends on a terminating zero.
        QCOMPARE(dialog->genreBox()->itemText(int(i)),
                 QString::fromUtf8(genres[i].russianName.data(),
                                   qsizetype(genres[i].russianName.size())));
    }
    // The item text is the Russian name, while the item data holds the genre's code. The code is
    // compared with the one in a default-made Metadata, so changing that default does not break
    // the test.
    QCOMPARE(dialog->genreBox()->currentData().toString(),
             QString::fromStdString(bookexport::Metadata{}.genre));
    QVERIFY(OkButton(*dialog)->isEnabled());
    QCOMPARE(OkButton(*dialog)->text(), u"ОК"_qs);
    QCOMPARE(CancelButton(*dialog)->text(), u"Отмена"_qs);

    // What the dialog hands on is what it shows, trimmed.
    dialog->titleEdit()->setText(u"  Другая книга "_qs);
    dialog->nicknameEdit()->setText(u"Д. Д."_qs);
    // The last genre is picked so that the code handed on below must be that of genres.back(),
    // which shows that a row in the box and an entry in the list still correspond.
    dialog->genreBox()->setCurrentIndex(dialog->genreBox()->count() - 1);
    const bookexport::Metadata metadata = dialog->metadata();
    QCOMPARE(QString::fromStdString(metadata.title), u"Другая книга"_qs);
    // The author was cleared above and must come through as empty, not as the name read from the
    // book.
    QCOMPARE(QString::fromStdString(metadata.author), QString());
    QCOMPARE(QString::fromStdString(metadata.nickname), u"Д. Д."_qs);
    QCOMPARE(metadata.genre, std::string(genres.back().code));
    QCOMPARE(metadata.language, std::string("ru"));
    CancelButton(*dialog)->click();

    dialog = openDetails(Book("текст<BR>"), m_preview->epubAction());
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), u"Сохранить как EPUB"_qs);
    CancelButton(*dialog)->click();
}

void ExportTest::detailsRefuseAnEmptyTitleOrABadLanguage()
{
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    QAbstractButton *ok = OkButton(*dialog);
    // A title of spaces alone is empty once trimmed, so it must disable the button just as no
    // title would.
    dialog->titleEdit()->setText(u"   "_qs);
    QVERIFY(!ok->isEnabled());
    // A valid title goes back in, so in the loops below the language alone decides whether the
    // button is enabled.
    dialog->titleEdit()->setText(u"Т"_qs);
    QVERIFY(ok->isEnabled());
    // Nothing at all, a single letter, and a hyphen with no part after it: none of these is a
    // language tag that can be accepted.
    for (const QString &language : {u""_qs, u"r"_qs, u"ru-"_qs}) {
        dialog->languageEdit()->setText(language);
        QVERIFY2(!ok->isEnabled(), qPrintable(language));
    }
    // The field still holds "ru-" here, so the first round also shows that the button comes back
    // after a bad value. The last value has a region part.
    for (const QString &language : {u"en"_qs, u"uk"_qs, u"en-GB"_qs}) {
        dialog->languageEdit()->setText(language);
        QVERIFY2(ok->isEnabled(), qPrintable(language));
    }
    CancelButton(*dialog)->click();
}

void ExportTest::detailsListTheChaptersFound_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("listed");
    // The introduction stands before the first centred line and is not listed. Neither are the
    // title and author, although the book's header is centred too: the count stays at 2.
    QTest::newRow("two chapters")
        << u"Вступление.<BR>\r\n<DIV ALIGN=\"CENTER\">Глава 1</DIV><BR>\r\nТекст первой.<BR>"
           "\r\n<DIV ALIGN=\"CENTER\">Глава 2</DIV><BR>\r\nТекст второй.<BR>"_qs
        << u"Найдено глав: 2"_qs << QStringList{u"1. Глава 1"_qs, u"2. Глава 2"_qs};
    // With no centred line in the body the note changes its wording and the list is empty, which
    // the test also expects to hide it.
    QTest::newRow("none") << u"Просто текст.<BR>\r\nИ ещё строка.<BR>"_qs
                          << u"Глав не найдено: книга будет одним разделом."_qs << QStringList{};
}

// The chapters are shown in the details, before a name is asked for, and a
// book in which none is found says so.
void ExportTest::detailsListTheChaptersFound()
{
    QFETCH(QString, body);
    QFETCH(QString, note);
    QFETCH(QStringList, listed);
    SaveDialogStandIn saveDialog;
    // No answer means a cancelled save dialog. It should not be reached at all here; the check for
    // proposed names below shows that.
    saveDialog.willAnswer(std::nullopt);
    windows::ExportDialog *dialog =
        openDetails(Book(body.toStdString().c_str()), m_preview->fb2Action());
    QVERIFY(dialog);
    // The note may be filled in after the dialog has opened, so it is polled. Once it matches, the
    // list is read without further waiting.
    QTRY_COMPARE(dialog->chapterNote()->text(), note);
    QStringList shown;
    for (int row = 0; row < dialog->chapterList()->count(); ++row) {
        shown << dialog->chapterList()->item(row)->text();
    }
    QCOMPARE(shown, listed);
    QCOMPARE(dialog->chapterList()->isVisible(), !listed.isEmpty());
    QVERIFY(saveDialog.proposedNames().empty());
    CancelButton(*dialog)->click();
}

void ExportTest::exportWritesTheFileThroughTheSaveDialog_data()
{
    QTest::addColumn<bool>("fictionBook");
    // One flag chooses the action, the expected suffix and the checks on the contents, so both
    // formats go through the same steps.
    QTest::newRow("FB2") << true;
    QTest::newRow("EPUB") << false;
}

void ExportTest::exportWritesTheFileThroughTheSaveDialog()
{
    QFETCH(bool, fictionBook);
    // The picture has to be in the book's folder before the export starts, since a missing one
    // would stop it.
    QVERIFY(SavePicture(m_folder.filePath(u"рисунок.png"_qs)));
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    // The name is given without a suffix: "книга" has to become "книга.fb2" or "книга.epub"
    // according to the action used.
    saveDialog.willAnswer(m_folder.filePath(u"книга"_qs));
    windows::ExportDialog *dialog =
        openDetails(Book("Первая строка<BR>\r\n<IMG SRC=\"рисунок.png\"><BR>\r\nВторая<BR>"),
                    fictionBook ? m_preview->fb2Action() : m_preview->epubAction());
    QVERIFY(dialog);
    // The title now differs from the one in the book's header, so the file shows whether the
    // dialog's value was used.
    dialog->titleEdit()->setText(u"Другое название"_qs);
    OkButton(*dialog)->click();
    waitForExport();

    QCOMPARE(saveDialog.proposedNames().size(), std::size_t(1));
    // On failure the text of the first box is printed. The inner condition is needed because
    // front() must not be called on an empty list.
    QVERIFY2(boxes.boxes().empty(),
             qPrintable(boxes.boxes().empty() ? QString() : boxes.boxes().front().text));
    const QString written = m_folder.filePath(fictionBook ? u"книга.fb2"_qs : u"книга.epub"_qs);
    const QByteArray bytes = ReadFile(written);
    QVERIFY2(!bytes.isEmpty(), qPrintable(written));
    // Nothing else beside it: no file of another name, no leftover.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QFileInfo(written).fileName(), u"рисунок.png"_qs}));
    if (fictionBook) {
        QVERIFY(bytes.startsWith("<?xml"));
        // The source literal is UTF-16 and the file is UTF-8, so the expected text is converted
        // before the bytes are searched.
        QVERIFY(bytes.contains(u"<book-title>Другое название</book-title>"_qs.toUtf8()));
        QVERIFY(bytes.contains(u"Первая строка"_qs.toUtf8()));
        QVERIFY(bytes.contains(u"Вторая"_qs.toUtf8()));
        // FB2 carries pictures inside the XML as binary elements, so this stands for the embedded
        // PNG.
        QVERIFY(bytes.contains("<binary"));
    } else {
        // A ZIP whose first entry is the stored media type.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // In a ZIP the entry's name is followed directly by its data when there is no extra field.
        // Finding name and media type run together therefore shows that the entry is neither
        // compressed nor padded with such a field.
        QVERIFY(bytes.contains("mimetypeapplication/epub+zip"));
    }
}

// Exports twice to the same path: first with the question left unconfirmed, then with it answered
// yes.
void ExportTest::anExistingFileIsReplacedOnlyAfterYes()
{
    const QString path = m_folder.filePath(u"book.fb2"_qs);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    // Picked from the list, as the dialog shows it.
    saveDialog.willAnswer(path);
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Question);
    QCOMPARE(boxes.boxes()[0].text,
             u"Файл \"%1\" уже существует. Заменить?"_qs.arg(QDir::toNativeSeparators(path)));
    // Without a yes the old contents must be there to the byte, so the file may not be emptied or
    // replaced before the question is answered.
    QCOMPARE(ReadFile(path), QByteArray("old"));

    boxes.answerQuestionsWith(true);
    dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    // The recorder keeps its boxes from the first export, so 2 means one more question and no
    // error box.
    QCOMPARE(boxes.boxes().size(), std::size_t(2));
    QVERIFY(ReadFile(path).startsWith("<?xml"));
}

// Puts a picture that exists between two that do not. One message has to name both missing ones,
// so the search may not stop at the first, and it must leave out the one that was found.
void ExportTest::aMissingPictureIsNamedAndNothingIsWritten()
{
    QVERIFY(SavePicture(m_folder.filePath(u"есть.png"_qs)));
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog =
        openDetails(Book("<IMG SRC=\"нет.png\"><BR><IMG SRC=\"есть.png\"><BR>"
                         "<IMG SRC=\"lost.jpg\"><BR>"),
                    m_preview->epubAction());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Error);
    const QString message = boxes.boxes()[0].text;
    QVERIFY2(message.contains(u"\"нет.png\""_qs) && message.contains(u"\"lost.jpg\""_qs),
             qPrintable(message));
    QVERIFY2(!message.contains(u"есть.png"_qs), qPrintable(message));
    // Stopped before a name was asked for; nothing written.
    QVERIFY(saveDialog.proposedNames().empty());
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"есть.png"_qs});
}

void ExportTest::aFileThatCannotBeMadeShowsSavesMessage()
{
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    // The folder in this path does not exist, so creating the file fails after the name has been
    // chosen.
    const QString path = m_folder.filePath(u"no such folder/book.fb2"_qs);
    saveDialog.willAnswer(path);
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Error);
    // Only the beginning is compared, because what follows the path may differ from one system to
    // another.
    QVERIFY2(boxes.boxes()[0].text.startsWith(u"Cannot create file \"%1\". "_qs.arg(path)),
             qPrintable(boxes.boxes()[0].text));
    QVERIFY(!QFileInfo::exists(path));
}

void ExportTest::aFullDiskNamesTheFileInRussian_data()
{
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("said");
    // Here %1 stands for the file's path and is filled in by the test. A used-up quota has to read
    // the same as a full disk.
    QTest::newRow("full disk") << ENOSPC << u"Файл \"%1\" не записан: на диске нет места."_qs;
    QTest::newRow("quota used up") << EDQUOT << u"Файл \"%1\" не записан: на диске нет места."_qs;
    // Any other failure is said in Save's words, as Save says it.
    QTest::newRow("file too large") << EFBIG << u"Stream write error."_qs;
}

void ExportTest::aFullDiskNamesTheFileInRussian()
{
    QFETCH(int, systemError);
    QFETCH(QString, said);
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    const QString path = m_folder.filePath(u"книга.fb2"_qs);
    saveDialog.willAnswer(path);
    // The exporter takes ownership of the failing writer. It goes away with the windows in
    // cleanup, so every row sets its own and no other test meets it.
    m_preview->exporter()->setFileWriter(std::make_unique<FailingWriter>(systemError));
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    // The box may appear only after the job is gone, so the number of boxes is polled as well.
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].kind, platform::Application::BoxKind::Error);
    // The row without a %1 is used as it stands, since QString::arg warns when there is no place
    // to put its argument.
    const QString expected = said.contains(u"%1"_qs) ? said.arg(path) : said;
    QVERIFY2(boxes.boxes()[0].text.startsWith(expected), qPrintable(boxes.boxes()[0].text));
}

// The rows follow a limit of 255 bytes for a file name, suffix included. With two-byte letters,
// 125 make 250 + 4 = 254, while 126 would make 256. With four-byte characters, 62 make 248 + 4 =
// 252, while 63 would make 256.
void ExportTest::theFirstExportProposesTheTitleAsItsName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("as it is") << u"Другое название"_qs << u"Другое название.fb2"_qs;
    // Spaces at the ends go and a run inside becomes one.
    QTest::newRow("spaces run together") << u"  Два   слова "_qs << u"Два слова.fb2"_qs;
    // Both kinds of slash are replaced one for one, so a title cannot lead into another folder.
    QTest::newRow("folder separators") << u"Туда/обратно\\снова"_qs << u"Туда_обратно_снова.fb2"_qs;
    // Leading dots and the space left behind them are dropped, because a name that starts with a
    // dot is hidden on Unix systems.
    QTest::newRow("no hidden file") << u"...и снова"_qs << u"и снова.fb2"_qs;
    // 127 two-byte letters and ".fb2" would be 258 bytes: the name is cut
    // to 125 letters, whole ones.
    QTest::newRow("too long for a file name")
        << QString(127, u'я') << QString(125, u'я') + u".fb2"_qs;
    // 64 four-byte characters, each a pair of surrogates, would be 260
    // bytes: 62 of them stay, and no half of a pair.
    QTest::newRow("cut between characters, not inside one")
        << u"📖"_qs.repeated(64) << u"📖"_qs.repeated(62) + u".fb2"_qs;
}

void ExportTest::theFirstExportProposesTheTitleAsItsName()
{
    QFETCH(QString, title);
    QFETCH(QString, proposed);
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(std::nullopt);
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    dialog->titleEdit()->setText(title);
    OkButton(*dialog)->click();
    waitForExport();

    // Comparing the whole list also shows that the name was asked for exactly once, and with the
    // book's folder in front.
    QCOMPARE(saveDialog.proposedNames(), std::vector<QString>{m_folder.filePath(proposed)});
    // Cancelled: nothing is written.
    QVERIFY(QDir(m_folder.path()).isEmpty(QDir::Files | QDir::Hidden));
}

// Both rounds use the same title. If the second proposal differs from the first, it can only come
// from the name chosen in between.
void ExportTest::laterExportsProposeTheNameLastChosen()
{
    SaveDialogStandIn saveDialog;
    const QString chosen = m_folder.filePath(u"моя книга"_qs);
    for (int exportNumber = 0; exportNumber < 2; ++exportNumber) {
        // The second one is cancelled, before the question about the file
        // the first one wrote.
        saveDialog.willAnswer(exportNumber == 0 ? std::optional(chosen) : std::nullopt);
        windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
        QVERIFY(dialog);
        dialog->titleEdit()->setText(u"Название"_qs);
        OkButton(*dialog)->click();
        waitForExport();
    }
    // The first proposal is made from the title. The second is the chosen name just as it was
    // given, without the suffix that was added when writing.
    QCOMPARE(saveDialog.proposedNames(),
             (std::vector<QString>{m_folder.filePath(u"Название.fb2"_qs), chosen}));
    QVERIFY(QFile::exists(chosen + u".fb2"_qs));
}

void ExportTest::cancellingTheDetailsAsksForNoName()
{
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    // A usable name is ready, so an export that wrongly went on after the cancel would leave a
    // file and be noticed.
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    CancelButton(*dialog)->click();
    QVERIFY(saveDialog.proposedNames().empty());
    QVERIFY(boxes.boxes().empty());
    QVERIFY(QDir(m_folder.path()).isEmpty());
}

void ExportTest::genreAndLanguageStayForTheNextExport()
{
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog = openDetails(Book("текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    // Any row but the preselected one will do. The next line makes sure of that, as keeping the
    // default would prove nothing.
    const int genre = dialog->genreBox()->count() / 2;
    QVERIFY(genre != dialog->genreBox()->currentIndex());
    dialog->genreBox()->setCurrentIndex(genre);
    dialog->languageEdit()->setText(u"uk"_qs);
    OkButton(*dialog)->click();
    waitForExport();
    QVERIFY(ReadFile(m_folder.filePath(u"book.fb2"_qs)).contains("<lang>uk</lang>"));

    // The second export is for the other format, which shows that the remembered genre and
    // language are shared by both.
    dialog = openDetails(Book("текст<BR>"), m_preview->epubAction());
    QVERIFY(dialog);
    QCOMPARE(dialog->genreBox()->currentIndex(), genre);
    QCOMPARE(dialog->languageEdit()->text(), u"uk"_qs);
    // The title and author come from the book again.
    QCOMPARE(dialog->titleEdit()->text(), u"Моя книга"_qs);
    CancelButton(*dialog)->click();
}

void ExportTest::theBookIsMadeOnAWorkerFromTheTextAsAccepted()
{
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog = openDetails(Book("прежний текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    // The handler has returned with the book still being made: the window
    // goes on, and what is typed now is not in this file.
    QVERIFY(m_preview->exporter()->job() != nullptr);
    QVERIFY(saveDialog.proposedNames().empty());
    // The memo changes while the job exists and before events are processed again. The file must
    // hold the text as it was at the click on OK.
    m_windows->main().Memo2.setText(Book("новый текст<BR>"));
    waitForExport();
    QCOMPARE(saveDialog.proposedNames().size(), std::size_t(1));
    QVERIFY(boxes.boxes().empty());
    const QByteArray bytes = ReadFile(m_folder.filePath(u"book.fb2"_qs));
    QVERIFY(bytes.contains(u"прежний текст"_qs.toUtf8()));
    QVERIFY(!bytes.contains(u"новый текст"_qs.toUtf8()));
}

// The opposite order to the test before it: here the memo changes before OK is clicked, so the new
// text is the one accepted and the old one must not appear.
void ExportTest::aChangeWhileTheDetailsAreOpenIsInTheFile()
{
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog = openDetails(Book("прежний текст<BR>"), m_preview->fb2Action());
    QVERIFY(dialog);
    // The text taken when the details opened is the book only while the
    // memo stays as it was.
    m_windows->main().Memo2.setText(Book("новый текст<BR>"));
    OkButton(*dialog)->click();
    waitForExport();
    QVERIFY(boxes.boxes().empty());
    const QByteArray bytes = ReadFile(m_folder.filePath(u"book.fb2"_qs));
    QVERIFY(bytes.contains(u"новый текст"_qs.toUtf8()));
    QVERIFY(!bytes.contains(u"прежний текст"_qs.toUtf8()));
}

void ExportTest::cancellingALongExportLeavesNoFile()
{
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    // Long enough that the export is still being made when it is cancelled.
    std::string body;
    // The size is counted in bytes and is about 16 MiB. Each round adds a centred line and a
    // formatted one, so there are many chapters to work through as well.
    while (body.size() < 16 * 1024 * 1024) {
        body += "<DIV ALIGN=\"CENTER\">Глава<BR>\r\n<DIV ALIGN=\"LEFT\">Строка книги, "
                "<B>жирно</B> и <I>косо</I>.<BR>\r\n";
    }
    windows::ExportDialog *dialog = openDetails(Book(body.c_str()), m_preview->epubAction());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    QProgressDialog *progress = m_preview->exporter()->progressDialog();
    // The progress dialog has to exist as soon as the handler returns, since the cancel button is
    // taken from it.
    QVERIFY(progress);
    QVERIFY(m_preview->exporter()->job() != nullptr);
    // The window's own words on the button, and it stops the export.
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), u"Отмена"_qs);
    // This runs the event loop for a while so that the cancel meets an export under way. The job
    // is checked again afterwards, because cancelling a finished one would show nothing.
    QTest::qWait(200);
    QVERIFY(m_preview->exporter()->job() != nullptr);
    cancel->click();
    // The click only asks the export to stop; the job goes away some time later, so the checks
    // below have to wait for it.
    waitForExport();
    QVERIFY(saveDialog.proposedNames().empty());
    // Cancelling is the user's own choice and brings no message.
    QVERIFY(boxes.boxes().empty());
    QVERIFY(QDir(m_folder.path()).isEmpty());
}

void ExportTest::aPictureOfAKindTheFormatDoesNotTakeIsNamedWithItsKind()
{
    {
        // The enclosing block closes the file, so its contents are on disk before the export reads
        // it.
        QFile gif(m_folder.filePath(u"рисунок.gif"_qs));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    }
    BoxRecorder boxes;
    SaveDialogStandIn saveDialog;
    saveDialog.willAnswer(m_folder.filePath(u"book"_qs));
    windows::ExportDialog *dialog = openDetails(Book("<IMG SRC=\"рисунок.gif\"><BR>"
                                                     "<IMG SRC=\"нет.png\"><BR>"),
                                                m_preview->fb2Action());
    QVERIFY(dialog);
    OkButton(*dialog)->click();
    waitForExport();
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    // Both complaints come in a single box, so the missing picture must not hide the unsuitable
    // one.
    const QString message = boxes.boxes()[0].text;
    // The missing one is missing; the GIF is there, but FB2 takes no GIF.
    QVERIFY2(message.contains(u"Не найдены рисунки книги: \"нет.png\""_qs), qPrintable(message));
    QVERIFY2(!message.contains(u"Не найдены рисунки книги: \"рисунок.gif\""_qs),
             qPrintable(message));
    // The message has to name the file with its kind, the format that refuses it, and the kinds
    // that would be taken.
    QVERIFY2(message.contains(u"\"рисунок.gif\" (GIF)"_qs) && message.contains(u"FB2"_qs) &&
                 message.contains(u"JPEG и PNG"_qs),
             qPrintable(message));
    QVERIFY(saveDialog.proposedNames().empty());
}

// The export library's messages are the command line's, in English; the
// window says each failure in Russian, naming what is at fault.
void ExportTest::everyFailureIsSaidInRussian()
{
    using bookexport::ExportProblem;
    // Each problem is paired with the value at fault. Where that is empty, the check that the
    // message contains it holds trivially.
    const std::pair<ExportProblem, const char *> problems[] = {
        {ExportProblem::NoTitle, ""},
        {ExportProblem::NotALanguageTag, "xx_yy"},
        {ExportProblem::UnknownGenre, "novel"},
        {ExportProblem::NotUtf8, ""},
        {ExportProblem::NoZipLibrary, "libzip4"},
        {ExportProblem::ArchiveFailed, ""},
    };
    for (const auto &[problem, value] : problems) {
        // The English text is a marker: if the window passed the library's message on, the search
        // for "english" below would find it.
        const bookexport::ExportError error(problem, "english words", value);
        const QString message = windows::ExportFailureMessage(error, bookexport::Format::Epub);
        QVERIFY2(!message.isEmpty() && !message.contains(u"english"_qs), qPrintable(message));
        // Four Cyrillic letters in a row mean real words and not a stray character. Ё and ё are
        // listed separately because they lie outside the А to я range.
        QVERIFY2(message.contains(QRegularExpression(u"[А-Яа-яЁё]{4}"_qs)), qPrintable(message));
        QVERIFY2(message.contains(QString::fromUtf8(value)), qPrintable(message));
    }
    const bookexport::ExportError cancelled(ExportProblem::Cancelled, "cancelled");
    // An empty message is the sign that there is nothing to show, which fits the cancelled export
    // bringing up no box.
    QVERIFY(windows::ExportFailureMessage(cancelled, bookexport::Format::Fb2).isEmpty());
}

// This provides main and creates the application object before any test runs, which the widgets
// built in init require.
QTEST_MAIN(ExportTest)

#include "ExportTest.moc"
