// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "WidestLineRecord.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <utility>

namespace platform {

WidestLineRecord::WidestLineRecord(QPlainTextEdit &view, std::function<void()> relayout)
    : m_view(view)
    , m_relayout(std::move(relayout))
{
    // The document may have been emptied in the middle of an edit of the
    // user's; the record is parked once that edit is over.
    connect(view.document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_parkQueued || !m_view.document()->isEmpty())
            return;
        m_parkQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_parkQueued = false;
            park();
        });
    });
}

void WidestLineRecord::park()
{
    QTextDocument *document = m_view.document();
    if (!document->isEmpty())
        return;
    // Parking is two edits that cancel out. While the user has steps to redo,
    // any edit would drop them, so the record is left where it is. Steps to
    // undo are kept: the two edits join the last of them and undo with it.
    // With no steps at all, nothing is recorded, so that parking adds none.
    if (document->isRedoAvailable())
        return;
    const bool recording = document->isUndoRedoEnabled();
    const bool joinLastStep = recording && document->isUndoAvailable();
    {
        // Nobody is told of the edits: a view told of them would lay the
        // block out at once and take the record back into it.
        const QSignalBlocker quietText(document);
        const QSignalBlocker quietLayout(document->documentLayout());
        if (!joinLastStep)
            document->setUndoRedoEnabled(false);
        // A block break in front of the one block moves the record's number
        // up to the new second block; taking the break out again leaves it
        // there, one past the last block. Each edit is its own change for the
        // layout, and inside an edit block the cursor does not lay the block
        // out after the removal.
        QTextCursor cursor(document);
        cursor.joinPreviousEditBlock();
        cursor.insertBlock();
        cursor.endEditBlock();
        cursor.joinPreviousEditBlock();
        cursor.deletePreviousChar();
        cursor.endEditBlock();
        if (!joinLastStep)
            document->setUndoRedoEnabled(recording);
    }
    m_relayout();
}

} // namespace platform
