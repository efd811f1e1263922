// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookExporter.h"

#include "Application.h"
#include "BookCopy.h"
#include "BookExportJob.h"
#include "BookFile.h"
#include "ChapterFinder.h"
#include "Cp1251BookText.h"
#include "Cp1251Table.h"
#include "DetachedWorker.h"
#include "ExportDialog.h"
#include "ExportMessages.h"
#include "MarkupBridge.h"
#include "Memo.h"
#include "PreviewDocument.h"
#include "TextBuffer.h"
#include "TextBytes.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <system_error>

namespace windows {

namespace {

using bookexport::Format;

std::size_t IndexOf(Format format)
{
    return format == Format::Fb2 ? 0 : 1;
}

const char *ExtensionOf(Format format)
{
    return format == Format::Fb2 ? ".fb2" : ".epub";
}

// The name the first export of a kind proposes: the book's title, in the
// book's folder. A title may hold what a file name can't: a folder
// separator becomes "_", a leading dot (a hidden file) goes, and a long
// title is cut to what the file system takes with the extension.
QString ProposedName(const QString &folder, const std::string &title, Format format)
{
    constexpr qsizetype kLongestNameBytes = 255;
    const QString extension = QString::fromLatin1(ExtensionOf(format));
    QString name = QString::fromStdString(title).simplified();
    for (QChar &character : name) {
        if (character == u'/' || character == u'\\' ||
            character.category() == QChar::Other_Control) {
            character = u'_';
        }
    }
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    while (QFile::encodeName(name + extension).size() > kLongestNameBytes) {
        // Whole characters only: a pair of surrogates goes together.
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(name + extension);
}

// Frees a copy of the book on a worker: when it is the last owner of a long
// book, unmapping its pages would be time taken from the window.
void LetGo(std::shared_ptr<const text::Bytes> book)
{
    if (book && book.use_count() == 1) {
        try {
            RunDetached([book = std::move(book)]() mutable { book.reset(); });
        } catch (const std::system_error &) {
            // No thread to spare: the window frees it itself.
        }
    }
}

} // namespace

BookExporter::BookExporter(QWidget *window, platform::Memo *memo, const PreviewDocument &pictures)
    : QObject(window)
    , m_window(window)
    , m_memo(memo)
    , m_pictures(pictures)
    , m_progressTimer(new QTimer(this))
    , m_saveDialogs{platform::SaveDialog(window, QStringLiteral("Книга FB2 (*.fb2)")),
                    platform::SaveDialog(window, QStringLiteral("Книга EPUB (*.epub)"))}
    , m_fileWriter(std::make_unique<BookFileWriter>())
{
    // The worker's progress is read at this pace: it never waits for the
    // window, and the window is never flooded with its news.
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &BookExporter::showProgress);
}

BookExporter::~BookExporter()
{
    delete m_details;
    delete m_progress;
    // Cancels and waits for the worker.
    delete m_job;
}

void BookExporter::setFileWriter(std::unique_ptr<markup::BookWriter> writer)
{
    m_fileWriter = std::move(writer);
}

BookExporter::BookBytes BookExporter::bookBytes() const
{
    // Made as the buffer keeps a book, in large blocks: a plain string of
    // 32 MiB costs the window over 100 ms in first touches of its pages.
    return std::make_shared<const text::Bytes>(m_memo->view());
}

BookTextSource BookExporter::TextOf(BookBytes bytes)
{
    // The copy has no other writer, so the workers may read it together; it
    // is decoded a stretch at a time as they read.
    return [bytes = std::move(bytes)]() -> std::unique_ptr<bookexport::BookText> {
        return std::make_unique<Cp1251BookText>(bytes);
    };
}

std::u16string BookExporter::BookText(std::string_view bytes)
{
    // The bytes Save writes, one character each, as the reader takes them.
    std::u16string text;
    markup::Cp1251().appendCharacters(bytes, text);
    return text;
}

// The book's first lines, where the header gives the title and the author:
// the dialog needs no more of a long book.
std::u16string BookExporter::headerText() const
{
    const text::TextBuffer &buffer = m_memo->buffer();
    const std::size_t lines = std::min<std::size_t>(buffer.lineCount(), 3);
    const std::size_t end = buffer.lineStart(lines - 1) + buffer.lineLength(lines - 1);
    return BookText(buffer.copy(0, end));
}

void BookExporter::start(Format format)
{
    if (m_details && m_details->isVisible()) {
        m_details->raise();
        m_details->activateWindow();
        return;
    }
    // One export at a time: the one being made is brought forward.
    if (m_job) {
        if (m_progress && m_progress->isVisible()) {
            m_progress->raise();
            m_progress->activateWindow();
        }
        return;
    }
    bookexport::Metadata shown = bookexport::MetadataFromHeader(headerText());
    if (!m_genre.empty()) {
        shown.genre = m_genre;
    }
    if (!m_language.empty()) {
        shown.language = m_language;
    }
    if (shown.nickname.empty()) {
        shown.nickname = m_nickname;
    }
    auto *details = new ExportDialog(m_window, format, shown);
    m_details = details;
    details->setAttribute(Qt::WA_DeleteOnClose);
    connect(details, &QDialog::finished, this, [this] { m_details.clear(); });
    connect(details, &QDialog::rejected, this, [this] {
        delete m_copy;
        LetGo(std::move(m_shownBook));
    });
    connect(details, &QDialog::accepted, this, [this, details, format] {
        const bookexport::Metadata metadata = details->metadata();
        m_genre = metadata.genre;
        m_language = metadata.language;
        if (!metadata.nickname.empty()) {
            m_nickname = metadata.nickname;
        }
        platform::Application::Dispatch([this, format, metadata] { exportBook(format, metadata); });
    });
    copyShownBook();
    // Modal, but it does not hold the handler that opened it: the export
    // goes on from its accepted signal.
    details->open();
}

// The book as the details are shown, copied into room a worker makes: the
// window only copies, and the chapters are found in the copy once it is
// there.
void BookExporter::copyShownBook()
{
    LetGo(std::move(m_shownBook));
    delete m_copy;
    auto *copy = new BookCopy(m_memo->view().size(), this);
    m_copy = copy;
    connect(copy, &BookCopy::ready, this, [this, copy] {
        showBook(copy->fill(m_memo->view()));
        copy->deleteLater();
    });
    try {
        copy->start();
    } catch (const std::system_error &) {
        // No thread to spare: the window makes the room itself.
        delete copy;
        showBook(bookBytes());
    }
}

void BookExporter::showBook(BookBytes book)
{
    m_copy.clear();
    m_shownBook = std::move(book);
    m_shownRevision = m_memo->revision();
    if (!m_details) {
        return;
    }
    // Found off the window's thread; a dialog closed before they are found
    // leaves the finder to end on its own.
    auto *finder = new ChapterFinder(TextOf(m_shownBook), this);
    connect(finder, &ChapterFinder::found, this, [finder, dialog = m_details] {
        if (dialog) {
            dialog->showChapters(finder->titles());
        }
        finder->deleteLater();
    });
    finder->start();
}

void BookExporter::exportBook(Format format, const bookexport::Metadata &metadata)
{
    if (m_job) {
        return;
    }
    // The book as it is now, when its details were accepted: the worker
    // gets its own copy, and the memo may change meanwhile.
    // Details accepted before their copy was there are exported from a
    // copy of the memo made now.
    delete m_copy;
    BookBytes book = std::move(m_shownBook);
    if (!book || m_shownRevision != m_memo->revision()) {
        LetGo(std::move(book));
        book = bookBytes();
    }
    m_job = new BookExportJob(format, TextOf(std::move(book)), metadata,
                              QFile::encodeName(m_pictures.bookFolder()).toStdString(), this);
    m_jobTitle = metadata.title;
    connect(m_job, &BookExportJob::finished, this,
            [this] { platform::Application::Dispatch([this] { jobFinished(); }); });

    // Shown only when the book takes a while; non-modal, so that setting
    // its value never runs the event loop.
    m_progress = new QProgressDialog(m_window);
    m_progress->setWindowTitle(format == Format::Fb2 ? QStringLiteral("Сохранить как FB2")
                                                     : QStringLiteral("Сохранить как EPUB"));
    m_progress->setLabelText(QStringLiteral("Книга сохраняется…"));
    m_progress->setCancelButtonText(QStringLiteral("Отмена"));
    m_progress->setRange(0, BookExportJob::kWhole);
    m_progress->setMinimumDuration(500);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        if (m_job) {
            m_job->cancel();
        }
        if (m_progress) {
            m_progress->hide();
        }
    });
    m_progressTimer->start();
    m_job->start();
}

void BookExporter::showProgress()
{
    if (m_job && m_progress && !m_progress->wasCanceled()) {
        m_progress->setValue(m_job->progress());
    }
}

void BookExporter::jobFinished()
{
    m_progressTimer->stop();
    if (m_progress) {
        m_progress->deleteLater();
        m_progress->hide();
        m_progress.clear();
    }
    BookExportJob *job = m_job;
    m_job.clear();
    if (job == nullptr) {
        return;
    }
    job->deleteLater();
    const BookExportJob::Outcome outcome = job->takeOutcome();
    const Format format = job->format();
    // A cancelled export leaves no file and needs no word.
    if (outcome.cancelled) {
        return;
    }
    if (!outcome.failure.isEmpty()) {
        platform::Application::ShowErrorBox(outcome.failure);
        return;
    }
    platform::SaveDialog &saveDialog = m_saveDialogs[IndexOf(format)];
    if (saveDialog.fileName().isEmpty()) {
        saveDialog.setFileName(ProposedName(m_pictures.bookFolder(), m_jobTitle, format));
    }
    SaveDialogBridge dialog(saveDialog);
    OverwriteQuestionBox question;
    try {
        markup::SaveFile(dialog, question, *m_fileWriter, outcome.bytes, ExtensionOf(format));
    } catch (const platform::BookFileError &error) {
        const QString message = ExportWriteFailureMessage(error);
        if (message.isEmpty()) {
            throw;
        }
        platform::Application::ShowErrorBox(message);
    }
}

} // namespace windows
