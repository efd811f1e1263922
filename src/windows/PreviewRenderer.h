// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookPreview.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <chrono>
#include <optional>
#include <vector>

namespace text {
class TextBuffer;
}

namespace windows {

class PreviewDocument;

// Shows a memo's book markup in a preview document, a slice at a time, and
// re-renders only what a change needs.
//
// The reader finds its undecided text in the memo's buffer by position, so
// its state is small and kept at the end of every slice (a checkpoint), even
// inside a comment or a quoted value that runs on to the end of the book.
// The renderer decodes only what the reader may still look at, from the
// reader's firstNeeded() on, and never holds the whole book as text. A
// change is read again from the checkpoint before it; as soon as the reader,
// past the change, is in the same state as it was at a later checkpoint, the
// rest of the preview still holds and only the part between is replaced.
// Typing in a large book therefore re-renders a slice or two. A change that
// changes what follows (a block opened near the start) re-renders the rest
// of the book, a slice at a time; so does the text appended by Generate.
//
// The book's lines are kept together in blocks of about a kilobyte, each line
// after the first ending in a line separator: a change inside the book then
// moves a few hundred blocks of the preview's layout rather than one block
// per line. Alignment is a block's, so a line aligned otherwise starts a
// block of its own.
class PreviewRenderer
{
public:
    explicit PreviewRenderer(PreviewDocument &target);

    // The memo's text changed: at position, `removed` bytes gave way to
    // `added` bytes.
    void sourceChanged(qsizetype position, qsizetype removed, qsizetype added);
    // Everything is to be read again (another document, other pictures).
    void sourceReplaced();

    // Works on until the preview shows all of the memo's text or the time
    // is up. True when the preview is up to date.
    bool render(const text::TextBuffer &source, std::chrono::milliseconds budget);

    bool upToDate() const { return m_finished && !m_change && m_trimTo < 0; }

    // Where in the preview's document the line begins that shows the markup
    // at this byte of the memo's text.
    int lineOf(qsizetype sourcePosition) const;

private:
    // Where a line's markup begins in the memo's text, and where the
    // line begins in the preview's.
    struct LineStart
    {
        qsizetype source;
        int document;
    };

    struct Checkpoint
    {
        qsizetype fed;
        reader::Reader reader;
        int documentEnd;
        qsizetype lines;
        QTextBlockFormat blockFormat;
    };

    // A changed stretch: [from, oldEnd) of the text last read is now
    // [from, newEnd) of the memo's text.
    struct Change
    {
        qsizetype from;
        qsizetype oldEnd;
        qsizetype newEnd;
    };

    void takeChange(qsizetype length);
    bool repairInPlace(const text::TextBuffer &source, std::size_t before, const Change &change);
    void readOnFrom(std::size_t checkpoint);
    void readSlice(const text::TextBuffer &source, qsizetype length);
    // Decodes the window again when it went stale.
    void refillWindow(const text::TextBuffer &source);
    // Lets go of the window's start that the reader no longer needs.
    void trimWindow();
    void apply(QTextCursor &cursor, const std::vector<reader::Piece> &pieces,
               std::vector<LineStart> &lineStarts);
    void breakLine(QTextCursor &cursor, Qt::Alignment alignment);
    void alignLine(QTextCursor &cursor, Qt::Alignment alignment);
    void keepCheckpoint();
    QTextCharFormat charFormat(const reader::TextStyle &style);

    PreviewDocument &m_target;
    QTextCursor m_cursor;
    reader::Reader m_reader;
    // How much of the memo's text the preview shows (the text last read).
    qsizetype m_fed = 0;
    // The part of that text the reader may still look at, decoded:
    // [m_windowStart, m_fed).
    reader::Utf16 m_window;
    qsizetype m_windowStart = 0;
    // The window is to be decoded again before the next read.
    bool m_windowStale = false;
    // The end was read: the preview shows the whole text.
    bool m_finished = false;
    std::optional<Change> m_change;
    // While >= 0, the preview's end is being cut back to this position.
    int m_trimTo = -1;
    std::vector<Checkpoint> m_checkpoints;
    // Each line of the preview, in order.
    std::vector<LineStart> m_lineStarts;
    std::vector<reader::Piece> m_pieces;
    QHash<QString, QTextCharFormat> m_charFormats;
};

} // namespace windows
