// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ChapterFinder.h"

#include "BookExport.h"

#include <QMetaObject>

#include <memory>

namespace windows {

ChapterFinder::ChapterFinder(std::function<std::u16string()> book, QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
{}

ChapterFinder::~ChapterFinder()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void ChapterFinder::start()
{
    m_worker = std::jthread([this] {
        auto titles = std::make_shared<std::optional<std::vector<std::string>>>();
        try {
            *titles = bookexport::ChapterTitles(m_book());
        } catch (const std::exception &) {
            // Nothing escapes the worker: the dialog says the chapters are
            // unknown, and the export itself reports what went wrong.
            titles->reset();
        }
        // Handed over on the finder's own thread; dropped if it is gone.
        QMetaObject::invokeMethod(
            this,
            [this, titles] {
                m_titles = std::move(*titles);
                Q_EMIT found();
            },
            Qt::QueuedConnection);
    });
}

} // namespace windows
