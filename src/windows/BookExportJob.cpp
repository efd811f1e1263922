// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookExportJob.h"

#include "ByteSink.h"
#include "DetachedWorker.h"
#include "ExportMessages.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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

// The file made into the outcome's bytes, which the window saves.
class BytesSink : public bookexport::ByteSink
{
public:
    explicit BytesSink(text::Bytes &bytes)
        : m_bytes(bytes)
    {}
    void write(std::string_view bytes) override { m_bytes.append(bytes); }
    void restart() override { m_bytes.clear(); }

private:
    text::Bytes &m_bytes;
};

} // namespace

struct BookExportJob::Errand
{
    const bookexport::Format format;
    BookTextSource book;
    const bookexport::Metadata metadata;
    const std::filesystem::path pictureFolder;
    // Null once the job has gone. It and the outcome are read and written
    // under the mutex.
    BookExportJob *job;
    std::mutex mutex;
    Outcome outcome;
    std::atomic<bool> cancelled{false};
    std::atomic<int> progress{0};
};

BookExportJob::BookExportJob(bookexport::Format format, BookTextSource book,
                             bookexport::Metadata metadata, std::filesystem::path pictureFolder,
                             QObject *parent)
    : QObject(parent)
    , m_format(format)
    , m_errand(std::make_shared<Errand>(format, std::move(book), std::move(metadata),
                                        std::move(pictureFolder), this))
{}

BookExportJob::~BookExportJob()
{
    cancel();
    // A word already sent goes with this object's events.
    std::lock_guard lock(m_errand->mutex);
    m_errand->job = nullptr;
}

void BookExportJob::start()
{
    RunDetached([errand = m_errand] { Run(errand); });
}

void BookExportJob::cancel()
{
    m_errand->cancelled.store(true, std::memory_order_relaxed);
}

int BookExportJob::progress() const
{
    return m_errand->progress.load(std::memory_order_relaxed);
}

void BookExportJob::Run(const std::shared_ptr<Errand> &errand)
{
    Outcome outcome;
    bookexport::ExportProgress progress;
    progress.cancelled = &errand->cancelled;
    progress.report = [&errand](Stage stage, std::size_t done, std::size_t total) {
        errand->progress.store(ProgressOf(stage, done, total), std::memory_order_relaxed);
    };
    try {
        BookTextSource source = std::move(errand->book);
        const std::unique_ptr<bookexport::BookText> book = source();
        BytesSink file(outcome.bytes);
        bookexport::ExportBook(errand->format, *book, errand->metadata, errand->pictureFolder, file,
                               &progress);
    } catch (const bookexport::ExportError &error) {
        outcome.cancelled = error.problem() == bookexport::ExportProblem::Cancelled;
        outcome.failure = ExportFailureMessage(error, errand->format);
    } catch (const std::bad_alloc &) {
        outcome.failure = QStringLiteral("Книга не сохранена: не хватило памяти.");
    } catch (...) {
        outcome.failure = QStringLiteral("Книга не сохранена: внутренняя ошибка программы.");
    }
    // A cancel that came after the last stretch still leaves no file.
    if (errand->cancelled.load(std::memory_order_relaxed)) {
        outcome = Outcome{{}, {}, true};
    }
    std::lock_guard lock(errand->mutex);
    errand->outcome = std::move(outcome);
    if (errand->job != nullptr) {
        TellDone(errand->job);
    }
}

void BookExportJob::workerDone()
{
    {
        std::lock_guard lock(m_errand->mutex);
        m_outcome = std::move(m_errand->outcome);
    }
    Q_EMIT finished();
}

} // namespace windows
