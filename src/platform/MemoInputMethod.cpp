// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Input methods: the text they commit goes in as typed text; the text in the
// making shows at the caret without entering the text.

#include "Memo.h"

#include "Application.h"
#include "Cp1251.h"
#include "MemoLineText.h"
#include "TextEntry.h"

#include <QInputMethodEvent>
#include <QTextCharFormat>

namespace platform {

namespace {

// Longer selections are not handed to an input method: it wants the words
// around the caret, not a book.
constexpr std::size_t kLongestSelectionShown = 64 * 1024;

} // namespace

// Applies one input method event in a fixed order: the replacement range is turned into a
// selection, the commit replaces it, and then the new preedit is placed at the caret that results.
// A read-only memo ignores the event and changes nothing.
void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    Application::Dispatch([this, event] {
        if (m_readOnly) {
            event->ignore();
            return;
        }
        const QString commit = text_entry::Typed(event->commitString());
        if (event->replacementLength() > 0 && m_selection.empty()) {
            // replacementStart counts from the caret and may be negative. With the caret at 10, a
            // start of -3 and a length of 3 select 7 to 10. The sum is signed and clamped because
            // a range reaching in front of the text would otherwise wrap to a huge offset.
            const std::int64_t from = std::int64_t(m_selection.caret) + event->replacementStart();
            const std::size_t start =
                std::size_t(std::clamp<std::int64_t>(from, 0, std::int64_t(m_buffer.size())));
            const std::size_t end =
                std::min(m_buffer.size(), start + std::size_t(event->replacementLength()));
            m_selection = {start, end};
        }
        // An empty commit still deletes the range that a replacement has just selected.
        if (!commit.isEmpty() || !m_selection.empty())
            replaceSelection(EncodeCp1251Lossy(commit), text::EditKind::Typing);

        const QString preedit = event->preeditString();
        // The cursor stands behind the preedit unless a Cursor attribute places it elsewhere; an
        // empty preedit puts it back to 0.
        m_preeditCursor = int(preedit.size());
        for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor)
                m_preeditCursor = attribute.start;
        }
        if (preedit.isEmpty())
            m_preeditCursor = 0;
        m_preedit = preedit;
        // The line is looked up only now, since the commit above may have put the caret on another
        // line. setPreedit drops the cached layouts of both the old and the new preedit line.
        const std::size_t line = m_buffer.lineOf(m_selection.caret);
        m_layout.setPreedit(line, int(m_selection.caret - m_buffer.lineStart(line)), preedit);
        ensureCaretVisible();
        viewport()->update();
        event->accept();
    });
}

// Answers in terms of the caret's line, not the whole text: surrounding text, cursor and anchor
// positions all count from lineStart and must stay in step. The text comes from the buffer, so it
// leaves the preedit out.
QVariant Memo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const std::size_t line = m_buffer.lineOf(m_selection.caret);
    const std::size_t lineStart = m_buffer.lineStart(line);
    const QPoint toWidget = viewport()->pos();
    switch (query) {
    case Qt::ImEnabled:
        return !m_readOnly;
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImCursorRectangle:
        // The rectangle is in viewport coordinates, and Qt expects those of the widget.
        return QRectF(cursorRect().translated(toWidget));
    case Qt::ImAnchorRectangle:
        return QRectF(characterRect(std::int32_t(m_selection.anchor)).translated(toWidget));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(m_selection.caret - lineStart);
    case Qt::ImAnchorPosition: {
        // An anchor on another line is moved to the nearer end of this one. On a line from 100 to
        // 120, an anchor at 90 becomes 100 and is reported as 0.
        const std::size_t anchor =
            std::clamp(m_selection.anchor, lineStart, lineStart + m_buffer.lineLength(line));
        return int(anchor - lineStart);
    }
    case Qt::ImSurroundingText:
        return memo_line_text::Shown(m_buffer.pieces(lineStart, m_buffer.lineLength(line)));
    case Qt::ImCurrentSelection:
        if (m_selection.end() - m_selection.start() > kLongestSelectionShown)
            return QString();
        return DecodeCp1251(selectedBytes());
    case Qt::ImAbsolutePosition:
        return qlonglong(m_selection.caret);
    case Qt::ImTextBeforeCursor:
        return memo_line_text::Shown(m_buffer.pieces(lineStart, m_selection.caret - lineStart));
    case Qt::ImTextAfterCursor:
        return memo_line_text::Shown(m_buffer.pieces(
            m_selection.caret, lineStart + m_buffer.lineLength(line) - m_selection.caret));
    case Qt::ImReadOnly:
        return m_readOnly;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

} // namespace platform
