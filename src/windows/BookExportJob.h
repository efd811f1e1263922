// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "BookTextSource.h"
#include "TextBytes.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace windows {

// One export made on a worker thread, so that a long book does not stop the
// window: the job has its own copy of the book and its details, says how far
// it has come, and can be cancelled. The result comes back to the job's
// thread as the finished signal. A job that goes cancels its worker and
// does not wait for it: the worker stops at its next stretch and ends alone.
class BookExportJob : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        // The whole file, when it was made; in large blocks, which the
        // window gives back at once, unlike a plain string's pages.
        text::Bytes bytes;
        // The message for the user when it was not, Russian; empty when it
        // was made or cancelled.
        QString failure;
        bool cancelled = false;
    };

    // `book` gives the book's text; it is called on the worker, and let go
    // there too, so that the last copy of a long book is not freed by the
    // window.
    BookExportJob(bookexport::Format format, BookTextSource book, bookexport::Metadata metadata,
                  std::filesystem::path pictureFolder, QObject *parent = nullptr);
    // Cancels a job still running, without waiting for it.
    ~BookExportJob() override;

    // Once only.
    void start();
    // The worker stops at the end of the stretch it is in; finished follows,
    // with Outcome::cancelled set.
    void cancel();

    // How far the export has come, 0 to kWhole.
    int progress() const;
    static constexpr int kWhole = 1000;

    bookexport::Format format() const { return m_format; }
    // Valid once finished has been emitted; taken whole, without a copy.
    Outcome takeOutcome() { return std::move(m_outcome); }

Q_SIGNALS:
    void finished();

private Q_SLOTS:
    // Called by the worker, through TellDone.
    void workerDone();

private:
    // What the job shares with its worker, which may outlive it.
    struct Errand;
    static void Run(const std::shared_ptr<Errand> &errand);

    const bookexport::Format m_format;
    std::shared_ptr<Errand> m_errand;
    Outcome m_outcome;
};

} // namespace windows
