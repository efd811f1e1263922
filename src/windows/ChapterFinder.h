// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace windows {

// The chapters the export will find, looked for on a worker thread: finding
// them reads the whole book, which for a long one takes seconds the window
// must not wait. The titles come back to the finder's thread as the found
// signal. Finding cannot be stopped part-way; a finder that goes waits for
// its worker.
class ChapterFinder : public QObject
{
    Q_OBJECT

public:
    // `book` gives the book's text; it is called on the worker.
    explicit ChapterFinder(std::function<std::u16string()> book, QObject *parent = nullptr);
    ~ChapterFinder() override;

    void start();

    // Valid once found has been emitted: each chapter's title, UTF-8; empty
    // when none was found; nothing when the book could not be looked
    // through (memory ran out).
    const std::optional<std::vector<std::string>> &titles() const { return m_titles; }

Q_SIGNALS:
    void found();

private:
    const std::function<std::u16string()> m_book;
    std::optional<std::vector<std::string>> m_titles;
    // Last, so that it is joined before the rest goes.
    std::jthread m_worker;
};

} // namespace windows
