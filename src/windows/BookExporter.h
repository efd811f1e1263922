// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "BookExportJob.h"
#include "BookFile.h"
#include "BookTextSource.h"
#include "ExportDialog.h"
#include "SaveDialog.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QTimer;
class QWidget;

namespace platform {
class Memo;
}

namespace windows {

class BookCopy;

class PreviewDocument;

// The output memo's book as an FB2 or EPUB file: the book's details are
// asked for first (ExportDialog), then the book is made on a worker thread
// (BookExportJob) while the window goes on, with a progress dialog that can
// cancel it for a long book, and only a book made whole is offered to the
// save dialog. The file is written as Save
// writes a book: the same dialog, the same question before a file is
// replaced, whole or not at all, and the same messages when it cannot be.
class BookExporter : public QObject
{
    Q_OBJECT

public:
    // `memo` holds the book; pictures are looked up in `pictures`' book
    // folder, as the preview finds them. All three outlive the exporter.
    BookExporter(QWidget *window, platform::Memo *memo, const PreviewDocument &pictures);
    ~BookExporter() override;

    // Opens the book's details for this format; the rest follows when the
    // user accepts them. A details dialog already open is brought forward.
    void start(bookexport::Format format);

    // The details dialog while it is open, else null.
    ExportDialog *detailsDialog() const { return m_details; }
    // The export being made, else null.
    BookExportJob *job() const { return m_job; }
    // Its progress dialog, while the export is being made.
    QProgressDialog *progressDialog() const { return m_progress; }

    // The book's text as Save writes it, UTF-16 as the reader takes it.
    static std::u16string BookText(std::string_view bytes);

    // Where the exported files go: the file system, through the atomic book
    // file, unless another writer is put here.
    void setFileWriter(std::unique_ptr<markup::BookWriter> writer);

private:
    using BookBytes = std::shared_ptr<const text::Bytes>;
    // The book as the memo holds it now. The one place the memo's text is
    // taken from.
    BookBytes bookBytes() const;
    static BookTextSource TextOf(BookBytes bytes);
    void copyShownBook();
    void showBook(BookBytes book);
    std::u16string headerText() const;
    void exportBook(bookexport::Format format, const bookexport::Metadata &metadata);
    void jobFinished();
    void showProgress();

    QWidget *m_window;
    platform::Memo *m_memo;
    const PreviewDocument &m_pictures;
    QPointer<ExportDialog> m_details;
    // The book as it was when the details were opened, with the memo's
    // revision then: the chapters are found in it, and unless the memo has
    // changed since, the export is made from it too, without a second copy
    // of a long book on the window's thread.
    BookBytes m_shownBook;
    std::uint64_t m_shownRevision = 0;
    // The room for that copy while a worker makes it.
    QPointer<BookCopy> m_copy;
    QPointer<BookExportJob> m_job;
    std::string m_jobTitle;
    QPointer<QProgressDialog> m_progress;
    QTimer *m_progressTimer;
    // One save dialog per format, each with its filter and its last name.
    std::array<platform::SaveDialog, 2> m_saveDialogs;
    std::unique_ptr<markup::BookWriter> m_fileWriter;
    // The choices that the header does not give are kept for the next
    // export: most books of one writer share them.
    std::string m_genre;
    std::string m_language;
    std::string m_nickname;
};

} // namespace windows
