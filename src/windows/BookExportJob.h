// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"
#include "TextBytes.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace windows {

// One export made on a worker thread, so that a long book does not stop the
// window: the job has its own copy of the book and its details, says how far
// it has come, and can be cancelled. The result comes back to the job's
// thread as the finished signal.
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

    // `book` gives the book's text; it is called on the worker.
    BookExportJob(bookexport::Format format, std::function<std::u16string()> book,
                  bookexport::Metadata metadata, std::filesystem::path pictureFolder,
                  QObject *parent = nullptr);
    // Cancels a job still running and waits for its thread.
    ~BookExportJob() override;

    void start();
    // The worker stops at the end of the stretch it is in; finished follows,
    // with Outcome::cancelled set.
    void cancel();

    // How far the export has come, 0 to kWhole.
    int progress() const { return m_progress.load(std::memory_order_relaxed); }
    static constexpr int kWhole = 1000;

    bookexport::Format format() const { return m_format; }
    // Valid once finished has been emitted; taken whole, without a copy.
    Outcome takeOutcome() { return std::move(m_outcome); }

Q_SIGNALS:
    void finished();

private:
    void run();

    const bookexport::Format m_format;
    const std::function<std::u16string()> m_book;
    const bookexport::Metadata m_metadata;
    const std::filesystem::path m_pictureFolder;
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_progress{0};
    Outcome m_outcome;
    // Last, so that it is joined before the rest goes.
    std::jthread m_worker;
};

} // namespace windows
