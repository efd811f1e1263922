// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoWords.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform::memo_words {

// Finds word starts and spans with a Unicode word boundary finder built anew on each call, so no
// state passes between calls; positions count UTF-16 units.
int NextWordStart(const QString &line, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(position);
    for (;;) {
        const qsizetype boundary = finder.toNextBoundary();
        if (boundary < 0 || boundary >= line.size())
            return int(line.size());
        // The ends of words are boundaries too: from 0 in "ab cd" the one at 2 is passed over and
        // 3 returned.
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(boundary);
    }
}

int PreviousWordStart(const QString &line, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(position);
    for (;;) {
        const qsizetype boundary = finder.toPreviousBoundary();
        // Also takes in -1, the finder's answer when no boundary is left.
        if (boundary <= 0)
            return 0;
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return int(boundary);
    }
}

Span WordAt(const QString &line, int position)
{
    if (line.isEmpty())
        return {0, 0};
    if (position >= line.size())
        position = int(line.size()) - 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(position);
    // In "ab cd", position 4 goes back to 3 and gives {3, 5}; position 2 is itself a boundary and
    // gives the space, {2, 3}.
    const int start = finder.isAtBoundary() ? position : int(finder.toPreviousBoundary());
    finder.setPosition(position);
    const qsizetype end = finder.toNextBoundary();
    return {std::max(start, 0), end < 0 ? int(line.size()) : int(end)};
}

} // namespace platform::memo_words
