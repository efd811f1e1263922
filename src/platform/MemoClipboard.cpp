// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The clipboard, the primary selection and drops: what leaves the memo is
// its own bytes beside plain text, what enters it passes the one door of
// TextEntry.h.

#include "Memo.h"

#include "Application.h"
#include "TextEntry.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace platform {

std::unique_ptr<QMimeData> Memo::selectionMimeData() const
{
    return text_entry::MimeDataForBytes(selectedBytes());
}

void Memo::copy()
{
    Application::Dispatch([this] {
        if (!m_selection.empty())
            QGuiApplication::clipboard()->setMimeData(selectionMimeData().release());
    });
}

void Memo::cut()
{
    Application::Dispatch([this] {
        if (m_readOnly || m_selection.empty())
            return;
        QGuiApplication::clipboard()->setMimeData(selectionMimeData().release());
        replaceSelection({}, text::EditKind::Other);
    });
}

void Memo::paste()
{
    Application::Dispatch([this] {
        const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
        if (!m_readOnly && clipboard)
            insertMimeData(*clipboard, std::nullopt);
    });
}

void Memo::updatePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!m_selection.empty() && clipboard->supportsSelection())
        clipboard->setMimeData(selectionMimeData().release(), QClipboard::Selection);
}

void Memo::pastePrimarySelection(QPointF point)
{
    if (const QMimeData *selection = QGuiApplication::clipboard()->mimeData(QClipboard::Selection))
        insertMimeData(*selection, offsetAtPoint(point));
}

bool Memo::carriesFiles(const QMimeData &source) const
{
    if (!m_fileDropHandler || !source.hasUrls())
        return false;
    const QList<QUrl> urls = source.urls();
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl &url) { return url.isLocalFile(); });
}

bool Memo::canInsert(const QMimeData &source) const
{
    return carriesFiles(source) || source.hasText() ||
           source.hasFormat(QString::fromLatin1(text_entry::kBytesMimeType));
}

// A paste or a drop: at the drop point, or over the selection. One undo
// step, the caret behind the new bytes.
void Memo::insertMimeData(const QMimeData &source, std::optional<std::size_t> at)
{
    std::optional<std::string> bytes;
    if (carriesFiles(source)) {
        QList<QUrl> files = source.urls();
        files.removeIf([](const QUrl &url) { return !url.isLocalFile(); });
        bytes = m_fileDropHandler(files);
    } else {
        bytes = text_entry::MemoBytes(source);
    }
    if (!bytes)
        return;
    if (at)
        m_selection = {*at, *at};
    replaceSelection(*bytes, text::EditKind::Other);
}

// The selection dropped elsewhere in the memo: one edit over the stretch
// between its old and its new place, so one undo step takes it back.
void Memo::moveSelectionTo(std::size_t offset)
{
    const std::size_t start = m_selection.start();
    const std::size_t end = m_selection.end();
    if (offset >= start && offset <= end)
        return;
    const std::string moved = selectedBytes();
    edited([&] {
        std::size_t caret = 0;
        if (offset > end) {
            userEdit(start, offset - start, m_buffer.copy(end, offset - end) + moved,
                     text::EditKind::Other);
            caret = offset;
        } else {
            userEdit(offset, end - offset, moved + m_buffer.copy(offset, start - offset),
                     text::EditKind::Other);
            caret = offset + moved.size();
        }
        caret = OutsideLineBreak(m_buffer, caret);
        m_selection = {caret, caret};
        ensureCaretVisible();
    });
}

// Entering is the first move: the drop caret shows where the text would go.
void Memo::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void Memo::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_readOnly || !event->mimeData() || !canInsert(*event->mimeData())) {
        event->ignore();
        return;
    }
    m_dropCaret = offsetAtPoint(event->position());
    viewport()->update();
    event->acceptProposedAction();
}

void Memo::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropCaret.reset();
    viewport()->update();
    event->accept();
}

void Memo::dropEvent(QDropEvent *event)
{
    m_dropCaret.reset();
    viewport()->update();
    const QMimeData *dropped = event->mimeData();
    if (m_readOnly || !dropped || !canInsert(*dropped)) {
        event->ignore();
        return;
    }
    Application::Dispatch([this, event, dropped] {
        const std::size_t offset = offsetAtPoint(event->position());
        if (dropped == m_ownDrag && event->dropAction() == Qt::MoveAction) {
            moveSelectionTo(offset);
            m_ownDropMoved = true;
        } else {
            insertMimeData(*dropped, offset);
        }
        event->acceptProposedAction();
    });
}

} // namespace platform
