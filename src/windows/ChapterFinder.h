// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookTextSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace windows {

// The chapters the export will find, looked for on a worker thread: finding
// them reads the whole book, which for a long one takes seconds the window
// must not wait. The titles come back to the finder's thread as the found
// signal. Finding cannot be stopped part-way; a finder that goes before its
// worker has ended neither waits for it nor hears from it.
class ChapterFinder : public QObject
{
    Q_OBJECT

public:
    // `book` gives the book's text; it is called on the worker, and let go
    // there too, so that the last copy of a long book is not freed by the
    // window.
    explicit ChapterFinder(BookTextSource book, QObject *parent = nullptr);
    ~ChapterFinder() override;

    // Once only.
    void start();

    // Valid once found has been emitted: each chapter's title, UTF-8; empty
    // when none was found; nothing when the book could not be looked
    // through (memory ran out).
    const std::optional<std::vector<std::string>> &titles() const { return m_titles; }

Q_SIGNALS:
    void found();

private Q_SLOTS:
    // Called by the worker, through TellDone.
    void workerDone();

private:
    // What the finder shares with its worker, which may outlive it.
    struct Errand;

    std::shared_ptr<Errand> m_errand;
    std::optional<std::vector<std::string>> m_titles;
};

} // namespace windows
