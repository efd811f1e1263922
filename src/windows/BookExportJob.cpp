// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookExportJob.h"

#include "ExportMessages.h"

#include <QMetaObject>

#include <algorithm>
#include <new>

namespace windows {

namespace {

using Stage = bookexport::ExportProgress::Stage;

// The share of the whole each stage takes, as a long book spends its time:
// reading the text, then the pictures, then writing (and compressing) the
// file.
int ProgressOf(Stage stage, std::size_t done, std::size_t total)
{
    const auto part = [&](int from, int to) {
        const double share = total == 0 ? 1.0 : double(std::min(done, total)) / double(total);
        return from + int(share * double(to - from));
    };
    switch (stage) {
    case Stage::Reading:
        return part(0, 400);
    case Stage::Pictures:
        return part(400, 500);
    case Stage::Writing:
        return part(500, BookExportJob::kWhole);
    }
    return 0;
}

} // namespace

BookExportJob::BookExportJob(bookexport::Format format, std::function<std::u16string()> book,
                             bookexport::Metadata metadata, std::filesystem::path pictureFolder,
                             QObject *parent)
    : QObject(parent)
    , m_format(format)
    , m_book(std::move(book))
    , m_metadata(std::move(metadata))
    , m_pictureFolder(std::move(pictureFolder))
{}

BookExportJob::~BookExportJob()
{
    cancel();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void BookExportJob::start()
{
    m_worker = std::jthread([this] { run(); });
}

void BookExportJob::cancel()
{
    m_cancelled.store(true, std::memory_order_relaxed);
}

void BookExportJob::run()
{
    auto outcome = std::make_shared<Outcome>();
    bookexport::ExportProgress progress;
    progress.cancelled = &m_cancelled;
    progress.report = [this](Stage stage, std::size_t done, std::size_t total) {
        m_progress.store(ProgressOf(stage, done, total), std::memory_order_relaxed);
    };
    try {
        outcome->bytes = text::Bytes(
            bookexport::ExportBook(m_format, m_book(), m_metadata, m_pictureFolder, &progress));
    } catch (const bookexport::ExportError &error) {
        outcome->cancelled = error.problem() == bookexport::ExportProblem::Cancelled;
        outcome->failure = ExportFailureMessage(error, m_format);
    } catch (const std::bad_alloc &) {
        outcome->failure = QStringLiteral("Книга не сохранена: не хватило памяти.");
    } catch (const std::exception &) {
        outcome->failure = QStringLiteral("Книга не сохранена: внутренняя ошибка программы.");
    }
    // A cancel that came after the last stretch still leaves no file.
    if (m_cancelled.load(std::memory_order_relaxed)) {
        *outcome = Outcome{{}, {}, true};
    }
    // Handed over on the job's own thread; dropped if the job is gone.
    QMetaObject::invokeMethod(
        this,
        [this, outcome] {
            m_outcome = std::move(*outcome);
            Q_EMIT finished();
        },
        Qt::QueuedConnection);
}

} // namespace windows
