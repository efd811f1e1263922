// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MemoSpelling.h"

#include <QObject>

#include <thread>

namespace platform {
class Memo;
}

namespace windows {

// The main window's spelling: the source memo checked whole, the book in
// the output memo outside its tags. The Russian dictionary is read on a
// worker once the window is first shown and painted, so neither start-up
// nor the window waits for it; the memos are underlined when it is there.
// A child of the window, which owns it all the same and deletes it before
// the memos go.
class SpellCheck : public QObject
{
    Q_OBJECT

public:
    SpellCheck(QWidget &window, platform::Memo &source, platform::Memo &output);
    ~SpellCheck() override;

    platform::Spelling &spelling() { return m_spelling; }
    // The worker reading the dictionary has been started.
    bool isReading() const { return m_loader.joinable(); }
    // The dictionary has been loaded, or found missing.
    bool isSettled() const { return !m_spelling.isLoading(); }

Q_SIGNALS:
    void settled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startLoading();

    QWidget &m_window;
    platform::Memo &m_source;
    platform::Memo &m_output;
    platform::Spelling m_spelling;
    platform::MemoSpelling m_sourceSpelling;
    platform::MemoSpelling m_outputSpelling;
    // Last, so that it is joined first: the worker's result is posted to
    // this object, which must outlive it.
    std::jthread m_loader;
};

} // namespace windows
