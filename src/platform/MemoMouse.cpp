// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The mouse: clicks place the caret, dragging selects and scrolls, a double
// click selects a word and a triple click a line, a press on the selection
// drags it away.

#include "Memo.h"

#include "Application.h"
#include "MemoLineText.h"
#include "MemoWords.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

namespace platform {

namespace {

// How often dragging past the view's edge scrolls it a row.
constexpr int kAutoScrollMilliseconds = 50;

} // namespace

void Memo::mousePressEvent(QMouseEvent *event)
{
    Application::Dispatch([this, event] { handlePress(event); });
}

// Sorts a left press into a third click, a Shift extension, a possible drag or a new caret place.
// It only sets m_mayStartDrag or m_selectingByMouse; the move and release handlers act on them.
void Memo::handlePress(QMouseEvent *event)
{
    const QPointF point = event->position();
    m_lastMousePoint = point;
    if (event->button() == Qt::MiddleButton) {
        // Middle-button pasting depends on a primary selection, which not every platform has;
        // without one the press is ignored.
        if (!m_readOnly && QGuiApplication::clipboard()->supportsSelection()) {
            pastePrimarySelection(point);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_tripleClickTimer.isActive() &&
        (event->position().toPoint() - m_doubleClickPoint).manhattanLength() <
            QApplication::startDragDistance()) {
        // A third click selects the line with its line break.
        m_tripleClickTimer.stop();
        // The line is that of the caret, which the double click left at the end of its word.
        const std::size_t line = m_buffer.lineOf(m_selection.caret);
        const std::size_t end =
            line + 1 < m_buffer.lineCount() ? m_buffer.lineStart(line + 1) : m_buffer.size();
        // The anchor goes to the line's start, and extending to the next line's start takes in the
        // break. The last line has none and ends with the text.
        m_selection.anchor = m_buffer.lineStart(line);
        moveCaret(end, Move::Extend);
        updatePrimarySelection();
        return;
    }
    const std::size_t offset = offsetAtPoint(point);
    if (event->modifiers() & Qt::ShiftModifier) {
        moveCaret(offset, Move::Extend);
        m_selectingByMouse = true;
        return;
    }
    // The end is not part of the selection: with 5 to 9 selected, a press at 8 may start a drag,
    // while one at 9 places the caret.
    if (!m_selection.empty() && offset >= m_selection.start() && offset < m_selection.end()) {
        // Perhaps the start of a drag; a click without moving places the
        // caret on release.
        m_mayStartDrag = true;
        m_pressPoint = event->position().toPoint();
        return;
    }
    moveCaret(offset, Move::Collapse);
    m_selectingByMouse = true;
}

void Memo::mouseMoveEvent(QMouseEvent *event)
{
    Application::Dispatch([this, event] {
        m_lastMousePoint = event->position();
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // Small movements of the hand stay a click until Qt's drag distance is reached.
        if (m_mayStartDrag) {
            if ((event->position().toPoint() - m_pressPoint).manhattanLength() >=
                QApplication::startDragDistance())
                startDrag();
            return;
        }
        if (!m_selectingByMouse)
            return;
        dragSelectionTo(event->position());
        // A pointer held still outside the view sends no move events, so a timer keeps the
        // scrolling going until it comes back.
        const qreal y = event->position().y();
        if (y < 0 || y > viewport()->height())
            m_autoScrollTimer.start(kAutoScrollMilliseconds, this);
        else
            m_autoScrollTimer.stop();
    });
}

// The height is held within the view: in a view 300 high, a y of 340 becomes 299. The selection
// thus reaches the edge row, and scrolling brings in the rest.
void Memo::dragSelectionTo(QPointF point)
{
    const QPointF inside(point.x(), std::clamp<qreal>(point.y(), 0, viewport()->height() - 1));
    moveCaret(offsetAtPoint(inside), Move::Extend);
}

// Scrolls one row towards the last known pointer place, then extends the selection to what has
// come into sight there. The order matters, as the same point stands for another offset after the
// scroll.
void Memo::autoScroll()
{
    if (!m_selectingByMouse) {
        m_autoScrollTimer.stop();
        return;
    }
    scrollByRows(m_lastMousePoint.y() < 0 ? -1 : 1);
    dragSelectionTo(m_lastMousePoint);
}

void Memo::mouseReleaseEvent(QMouseEvent *event)
{
    Application::Dispatch([this, event] {
        m_autoScrollTimer.stop();
        if (event->button() != Qt::LeftButton)
            return;
        // The press was on the selection and no drag came of it, so it was a plain click.
        // startDrag clears the flag, which keeps a real drag from ending up here.
        if (m_mayStartDrag) {
            m_mayStartDrag = false;
            moveCaret(offsetAtPoint(event->position()), Move::Collapse);
        }
        if (std::exchange(m_selectingByMouse, false))
            updatePrimarySelection();
    });
}

void Memo::mouseDoubleClickEvent(QMouseEvent *event)
{
    Application::Dispatch([this, event] {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        const std::size_t offset = offsetAtPoint(event->position());
        const std::size_t line = m_buffer.lineOf(offset);
        const std::size_t start = m_buffer.lineStart(line);
        const memo_words::Span word = memo_words::WordAt(
            memo_line_text::Shown(m_buffer.pieces(start, m_buffer.lineLength(line))),
            int(offset - start));
        // The word's span counts from the line's start, so the start is added to both ends.
        m_selection.anchor = start + std::size_t(word.start);
        moveCaret(start + std::size_t(word.end), Move::Extend);
        updatePrimarySelection();
        // Both flags are cleared so that the release of this click leaves the word selected.
        m_mayStartDrag = false;
        m_selectingByMouse = false;
        m_doubleClickPoint = event->position().toPoint();
        m_tripleClickTimer.start(QApplication::doubleClickInterval(), this);
    });
}

void Memo::wheelEvent(QWheelEvent *event)
{
    // A delta is 120 per wheel step and positive away from the user, hence the minus below: 240
    // with 3 lines a step scrolls by -6 rows. Less than one step gives 0 and is ignored.
    const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0) {
        event->ignore();
        return;
    }
    scrollByRows(-steps * QApplication::wheelScrollLines());
    event->accept();
}

// The selection dragged away: moved when the drop moves it, elsewhere or
// within the memo; copied otherwise. The drag runs until the drop, as any
// drag in Qt does.
void Memo::startDrag()
{
    m_mayStartDrag = false;
    const std::size_t start = m_selection.start();
    const std::size_t end = m_selection.end();
    // exec runs an event loop, so the text can change before it returns. The revision shows
    // whether start and end still fit.
    const std::uint64_t revision = m_buffer.revision();
    auto *drag = new QDrag(this);
    // QDrag takes ownership of the data, so the unique pointer must let go of it.
    drag->setMimeData(selectionMimeData().release());
    m_ownDrag = drag->mimeData();
    m_ownDropMoved = false;
    const Qt::DropAction action =
        drag->exec(m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_ownDrag = nullptr;
    // The text is removed here only when a move was agreed, m_ownDropMoved was not set during the
    // drag, and the text is unchanged, so the saved offsets are still good.
    if (action == Qt::MoveAction && !m_ownDropMoved && !m_readOnly &&
        m_buffer.revision() == revision) {
        // The selection may have moved during the drag, so the dragged range is selected again
        // before it is removed.
        m_selection = {start, end};
        replaceSelection({}, text::EditKind::Other);
    }
}

} // namespace platform
