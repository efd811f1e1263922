// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ChapterFinder.h"

#include "BookExport.h"
#include "DetachedWorker.h"

#include <QMetaObject>

#include <mutex>

namespace windows {

struct ChapterFinder::Errand
{
    std::function<std::u16string()> book;
    // Null once the finder has gone; read and cleared under the mutex.
    ChapterFinder *finder;
    std::mutex mutex;
};

ChapterFinder::ChapterFinder(std::function<std::u16string()> book, QObject *parent)
    : QObject(parent)
    , m_errand(std::make_shared<Errand>(std::move(book), this))
{}

ChapterFinder::~ChapterFinder()
{
    // A result already posted goes with this object's events.
    std::lock_guard lock(m_errand->mutex);
    m_errand->finder = nullptr;
}

void ChapterFinder::start()
{
    RunDetached([errand = m_errand] {
        std::optional<std::vector<std::string>> titles;
        try {
            std::function<std::u16string()> book = std::move(errand->book);
            titles = bookexport::ChapterTitles(book());
        } catch (...) {
            // Nothing escapes the worker: the dialog says the chapters are
            // unknown, and the export itself reports what went wrong.
            titles.reset();
        }
        std::lock_guard lock(errand->mutex);
        if (ChapterFinder *finder = errand->finder) {
            QMetaObject::invokeMethod(
                finder,
                [finder, titles = std::move(titles)]() mutable {
                    finder->m_titles = std::move(titles);
                    Q_EMIT finder->found();
                },
                Qt::QueuedConnection);
        }
    });
}

} // namespace windows
