// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "FindJob.h"
#include "ReplaceAllJob.h"
#include "SearchPattern.h"

#include <QBasicTimer>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Memo;
}

namespace windows {

class FindReplaceDialog;
class MatchHighlight;

// Find and replace for a window's memos: one modeless dialog, «Найти и
// заменить», that works on the memo which last had the focus. The memos'
// find keys open it and find on. A search or a replace all of a long text
// runs in slices from the event loop, a few milliseconds each, so the window
// answers throughout; an edit of the text in between stops it, and a new
// command of the dialog takes its place.
class FindReplace : public QObject
{
    Q_OBJECT

public:
    // Whether the program is making a long edit of a memo's text (Generate
    // writing the book), which replace all must not cut into.
    using LongEditCheck = std::function<bool(const platform::Memo &)>;

    FindReplace(QWidget &window, std::initializer_list<platform::Memo *> memos,
                LongEditCheck longEditUnderWay);
    ~FindReplace() override;

    // The dialog, made at its first use.
    FindReplaceDialog &dialog();
    // The memo the dialog works on.
    platform::Memo *memo() const { return m_memo; }
    // Whether a search or a replace all is under way.
    bool busy() const;

    void open(platform::Memo &memo, bool atReplace);
    void findNext();
    void findPrevious();
    // Replaces the selection when it is a match, then finds the next one.
    void replace();
    void replaceAll();

    // How long one slice of a long job may run: well under the 30 ms in
    // which the window must answer. With 0, a slice takes one step of the
    // job (a quarter of a MiB).
    void setSliceMilliseconds(int milliseconds) { m_sliceMilliseconds = milliseconds; }

Q_SIGNALS:
    // A search or a replace all has ended, whatever came of it.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    struct Job;

    void findOnFrom(platform::Memo &memo, search::Direction direction);
    std::optional<search::SearchPattern> compiledPattern();
    void startFind(search::Direction direction, std::size_t selectionStart,
                   std::size_t selectionEnd, const QString &prefix);
    void runSlice();
    void commitReplaceAll();
    void endJob(const QString &status);
    void selectMatch(const search::Match &match);
    MatchHighlight &highlightFor(platform::Memo &memo);

    QWidget &m_window;
    QPointer<FindReplaceDialog> m_dialog;
    std::vector<platform::Memo *> m_memos;
    std::map<platform::Memo *, std::unique_ptr<MatchHighlight>> m_highlights;
    platform::Memo *m_memo;
    LongEditCheck m_longEditUnderWay;
    std::unique_ptr<Job> m_job;
    QBasicTimer m_timer;
    int m_sliceMilliseconds = 8;
};

} // namespace windows
