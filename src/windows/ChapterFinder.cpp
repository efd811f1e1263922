// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ChapterFinder.h"

#include "BookExport.h"
#include "DetachedWorker.h"

#include <mutex>

namespace windows {

struct ChapterFinder::Errand
{
    BookTextSource book;
    // Null once the finder has gone. It and the titles are read and written
    // under the mutex.
    ChapterFinder *finder;
    std::mutex mutex;
    std::optional<std::vector<std::string>> titles;
};

ChapterFinder::ChapterFinder(BookTextSource book, QObject *parent)
    : QObject(parent)
    , m_errand(std::make_shared<Errand>(std::move(book), this))
{}

ChapterFinder::~ChapterFinder()
{
    // A word already sent goes with this object's events.
    std::lock_guard lock(m_errand->mutex);
    m_errand->finder = nullptr;
}

void ChapterFinder::start()
{
    RunDetached([errand = m_errand] {
        std::optional<std::vector<std::string>> titles;
        try {
            BookTextSource source = std::move(errand->book);
            const std::unique_ptr<bookexport::BookText> book = source();
            titles = bookexport::ChapterTitles(*book);
        } catch (...) {
            // Nothing escapes the worker: the dialog says the chapters are
            // unknown, and the export itself reports what went wrong.
            titles.reset();
        }
        std::lock_guard lock(errand->mutex);
        errand->titles = std::move(titles);
        if (errand->finder != nullptr) {
            TellDone(errand->finder);
        }
    });
}

void ChapterFinder::workerDone()
{
    {
        std::lock_guard lock(m_errand->mutex);
        m_titles = std::move(m_errand->titles);
    }
    Q_EMIT found();
}

} // namespace windows
