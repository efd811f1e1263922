// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What the memo shows: the lines in sight, the scrolling over them, and the
// mapping between offsets of the text and points of the viewport.

#include "Memo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The blank around the text, as Qt's text boxes leave it.
constexpr qreal kMargin = 4;
// The caret's width, which the wrap width leaves room for at a row's end.
constexpr qreal kCaretWidth = 1;
// How far above or below the view geometry is worked out line by line;
// beyond, a line is taken to be a row high (nothing there is in sight).
constexpr std::size_t kExactLines = 2000;

} // namespace

int Memo::wrapWidth() const
{
    return std::max(1, int(viewport()->width() - 2 * kMargin - kCaretWidth));
}

void Memo::scheduleScrollRange()
{
    m_scrollRangeDirty = true;
    if (!m_scrollRangeTimer.isActive())
        m_scrollRangeTimer.start(0, this);
}

void Memo::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_scrollRangeTimer.timerId()) {
        m_scrollRangeTimer.stop();
        updateScrollRange();
    } else if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        updateCaret();
    } else if (event->timerId() == m_autoScrollTimer.timerId()) {
        autoScroll();
    } else if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

// The scroll bar counts lines: its value is the first line in sight, and
// its end puts the text's end at the bottom of the view. Only the last
// screenful is laid out to find that end.
void Memo::updateScrollRange()
{
    m_scrollRangeTimer.stop();
    m_scrollRangeDirty = false;
    m_layout.setWidth(wrapWidth());
    const std::size_t last = m_buffer.lineCount() - 1;
    std::tie(m_maxTopLine, m_maxTopRow) = topShowingAtBottom(last, m_layout.rowCount(last) - 1);
    if (m_topLine > m_maxTopLine || (m_topLine == m_maxTopLine && m_topRow > m_maxTopRow))
        setTop(m_maxTopLine, m_maxTopRow);
    syncScrollBar();
}

void Memo::syncScrollBar()
{
    // A bar set from a stale end would clamp the view to it.
    if (m_scrollRangeDirty) {
        updateScrollRange();
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    m_settingScrollBar = true;
    const int maximum = int(m_maxTopLine) + (m_maxTopRow > 0 ? 1 : 0);
    bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, visibleRows()));
    bar->setValue(std::min(maximum, int(m_topLine) + (m_topRow > 0 ? 1 : 0)));
    m_settingScrollBar = false;
}

void Memo::scrollContentsBy(int, int)
{
    if (m_settingScrollBar)
        return;
    if (m_scrollRangeDirty)
        updateScrollRange();
    const std::size_t line = std::size_t(verticalScrollBar()->value());
    if (line > m_maxTopLine)
        setTop(m_maxTopLine, m_maxTopRow);
    else
        setTop(line, 0);
    m_settingScrollBar = true;
    syncScrollBar();
    m_settingScrollBar = false;
}

void Memo::setTop(std::size_t line, int row)
{
    line = std::min(line, m_buffer.lineCount() - 1);
    if (line == m_topLine && row == m_topRow)
        return;
    m_topLine = line;
    m_topRow = row;
    if (!m_settingScrollBar)
        syncScrollBar();
    viewport()->update();
}

int Memo::visibleRows() const
{
    return std::max(1, int(viewport()->height() / m_layout.rowHeight()));
}

std::pair<std::size_t, int> Memo::topShowingAtBottom(std::size_t line, int row) const
{
    // The row itself shows even where the view is lower than it.
    std::pair<std::size_t, int> top{line, row};
    qreal room = viewport()->height() - 2 * kMargin;
    for (;;) {
        const QTextLayout &layout = m_layout.line(line);
        for (; row >= 0; --row) {
            room -= layout.lineAt(row).height();
            if (room < 0)
                return top;
            top = {line, row};
        }
        if (line == 0)
            return {0, 0};
        --line;
        row = m_layout.rowCount(line) - 1;
    }
}

void Memo::scrollByRows(int rows)
{
    m_layout.setWidth(wrapWidth());
    if (m_scrollRangeDirty)
        updateScrollRange();
    std::size_t line = m_topLine;
    int row = topRow() + rows;
    while (row < 0 && line > 0) {
        --line;
        row += m_layout.rowCount(line);
    }
    while (row > 0 && row >= m_layout.rowCount(line) && line < m_maxTopLine) {
        row -= m_layout.rowCount(line);
        ++line;
    }
    row = std::max(row, 0);
    if (line > m_maxTopLine || (line == m_maxTopLine && row > m_maxTopRow))
        setTop(m_maxTopLine, m_maxTopRow);
    else
        setTop(line, std::min(row, m_layout.rowCount(line) - 1));
}

// The first row in sight, of those the top line has now: a wider view or an
// edit may have left it fewer.
int Memo::topRow() const
{
    return std::min(m_topRow, m_layout.rowCount(m_topLine) - 1);
}

// The y of a line's top in the viewport, which may lie far outside it.
qreal Memo::lineTop(std::size_t line) const
{
    qreal y = (m_topLine == 0 ? kMargin : 0) - m_layout.line(m_topLine).lineAt(topRow()).y();
    if (line >= m_topLine) {
        for (std::size_t at = m_topLine; at < line; ++at) {
            if (at - m_topLine > kExactLines)
                return y + qreal(line - at) * m_layout.rowHeight();
            y += m_layout.height(at);
        }
        return y;
    }
    for (std::size_t at = m_topLine; at > line; --at) {
        if (m_topLine - at > kExactLines)
            return y - qreal(at - line) * m_layout.rowHeight();
        y -= m_layout.height(at - 1);
    }
    return y;
}

std::pair<std::size_t, int> Memo::caretRow(std::size_t offset) const
{
    const std::size_t line = m_buffer.lineOf(offset);
    const int position = m_layout.toLayout(line, int(offset - m_buffer.lineStart(line)));
    const QTextLayout &layout = m_layout.line(line);
    const QTextLine row = layout.lineForTextPosition(position);
    return {line, row.isValid() ? row.lineNumber() : layout.lineCount() - 1};
}

QPointF Memo::caretPoint(std::size_t offset) const
{
    const std::size_t line = m_buffer.lineOf(offset);
    const int position = m_layout.toLayout(line, int(offset - m_buffer.lineStart(line)));
    const QTextLayout &layout = m_layout.line(line);
    QTextLine row = layout.lineForTextPosition(position);
    if (!row.isValid())
        row = layout.lineAt(layout.lineCount() - 1);
    return {kMargin + row.cursorToX(position), lineTop(line) + row.y()};
}

QRect Memo::characterRect(std::int32_t offset) const
{
    m_layout.setWidth(wrapWidth());
    const std::size_t at = OutsideLineBreak(
        m_buffer, std::size_t(std::clamp<std::int64_t>(offset, 0, m_buffer.size())));
    const std::size_t line = m_buffer.lineOf(at);
    const int inLine = int(at - m_buffer.lineStart(line));
    const int position = m_layout.toLayout(line, inLine);
    const QTextLayout &layout = m_layout.line(line);
    QTextLine row = layout.lineForTextPosition(position);
    if (!row.isValid())
        row = layout.lineAt(layout.lineCount() - 1);
    const qreal left = row.cursorToX(position);
    // The character's own width, or a space's where the line ends.
    const qreal right = inLine < int(m_buffer.lineLength(line)) &&
                                position + 1 <= row.textStart() + row.textLength()
                            ? row.cursorToX(position + 1)
                            : left + QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    const qreal top = lineTop(line) + row.y();
    return QRectF(kMargin + std::min(left, right), top, std::abs(right - left), row.height())
        .toAlignedRect();
}

QRect Memo::cursorRect() const
{
    m_layout.setWidth(wrapWidth());
    const std::size_t line = m_buffer.lineOf(m_selection.caret);
    const QTextLayout &layout = m_layout.line(line);
    const int position =
        m_layout.toLayout(line, int(m_selection.caret - m_buffer.lineStart(line))) +
        m_preeditCursor;
    QTextLine row = layout.lineForTextPosition(position);
    if (!row.isValid())
        row = layout.lineAt(layout.lineCount() - 1);
    const qreal x = kMargin + row.cursorToX(position);
    return QRectF(x, lineTop(line) + row.y(), kCaretWidth, row.height()).toAlignedRect();
}

std::int32_t Memo::offsetAt(QPoint viewportPoint) const
{
    return std::int32_t(offsetAtPoint(viewportPoint));
}

std::size_t Memo::offsetAtPoint(QPointF point) const
{
    m_layout.setWidth(wrapWidth());
    std::size_t line = m_topLine;
    qreal top = lineTop(line);
    const std::size_t last = m_buffer.lineCount() - 1;
    while (point.y() < top && line > 0) {
        --line;
        top -= m_layout.height(line);
    }
    while (line < last && point.y() >= top + m_layout.height(line)) {
        top += m_layout.height(line);
        ++line;
    }
    const QTextLayout &layout = m_layout.line(line);
    int rowNumber = 0;
    while (rowNumber + 1 < layout.lineCount() &&
           point.y() >= top + layout.lineAt(rowNumber + 1).y())
        ++rowNumber;
    const QTextLine row = layout.lineAt(rowNumber);
    const int position = m_layout.fromLayout(line, row.xToCursor(point.x() - kMargin));
    return OutsideLineBreak(m_buffer, m_buffer.lineStart(line) + std::size_t(position));
}

// Scrolls as little as brings the caret's row into view.
void Memo::ensureCaretVisible()
{
    m_layout.setWidth(wrapWidth());
    if (m_scrollRangeDirty)
        updateScrollRange();
    const auto [line, row] = caretRow(m_selection.caret);
    if (line < m_topLine || (line == m_topLine && row < topRow())) {
        setTop(line, row);
        return;
    }
    // Every line is a row high at least: a caret more lines below the top
    // than the view has rows is out of sight, and finding how far would lay
    // out every line in between (a match found far down a book).
    const bool farBelow = line - m_topLine > std::size_t(visibleRows());
    if (farBelow || caretPoint(m_selection.caret).y() + m_layout.line(line).lineAt(row).height() >
                        viewport()->height()) {
        const auto [topLine, topRow] = topShowingAtBottom(line, row);
        setTop(topLine, topRow);
    }
}

void Memo::restartBlink()
{
    m_caretShown = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (flashTime >= 2 && hasFocus())
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
    updateCaret();
}

void Memo::updateCaret()
{
    viewport()->update(cursorRect().adjusted(-2, -1, 2, 1));
}

void Memo::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_layout.setWidth(wrapWidth());
    updateScrollRange();
}

void Memo::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layout.setFont(font());
        updateScrollRange();
        viewport()->update();
    }
}

void Memo::focusInEvent(QFocusEvent *event)
{
    m_selectionShown = true;
    restartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void Memo::focusOutEvent(QFocusEvent *event)
{
    m_history.closeGroup();
    // The memo's own context menu takes the focus while the selection it
    // acts on stays in sight.
    if (event->reason() != Qt::PopupFocusReason)
        m_selectionShown = false;
    m_blinkTimer.stop();
    m_caretShown = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void Memo::paintLine(QPainter &painter, std::size_t line, QPointF at) const
{
    const QTextLayout &layout = m_layout.line(line);
    const std::size_t start = m_buffer.lineStart(line);
    const std::size_t end = start + m_buffer.lineLength(line);
    QList<QTextLayout::FormatRange> selections;
    for (MemoDecorator *decorator : m_decorators) {
        const qsizetype from = selections.size();
        decorator->decorate(line, selections);
        for (qsizetype i = from; i < selections.size(); ++i) {
            QTextLayout::FormatRange &range = selections[i];
            const int begin = m_layout.toLayout(line, range.start);
            range.length = m_layout.toLayout(line, range.start + range.length) - begin;
            range.start = begin;
        }
    }
    const bool breakSelected = m_selectionShown && !m_selection.empty() &&
                               m_selection.start() <= end && m_selection.end() > end;
    if (m_selectionShown && !m_selection.empty() && m_selection.start() < end &&
        m_selection.end() > start) {
        const int from = m_layout.toLayout(line, int(std::max(m_selection.start(), start) - start));
        const int to = m_layout.toLayout(line, int(std::min(m_selection.end(), end) - start));
        QTextLayout::FormatRange range;
        range.start = from;
        range.length = to - from;
        range.format.setBackground(palette().brush(QPalette::Highlight));
        range.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections.append(range);
    }
    painter.setPen(palette().color(QPalette::Text));
    layout.draw(&painter, at, selections);
    if (breakSelected) {
        // The line break is selected too: a space's width shows it.
        const QTextLine lastRow = layout.lineAt(layout.lineCount() - 1);
        const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
        painter.fillRect(QRectF(at.x() + lastRow.naturalTextWidth(), at.y() + lastRow.y(), space,
                                lastRow.height()),
                         palette().brush(QPalette::Highlight));
    }
    const auto caretIn = [&](std::size_t caret) {
        return caret >= start && caret <= end;
    };
    if (hasFocus() && m_caretShown && !m_readOnly && caretIn(m_selection.caret)) {
        const int position =
            m_layout.toLayout(line, int(m_selection.caret - start)) + m_preeditCursor;
        layout.drawCursor(&painter, at, position, int(kCaretWidth));
    }
    if (m_dropCaret && caretIn(*m_dropCaret))
        layout.drawCursor(&painter, at, m_layout.toLayout(line, int(*m_dropCaret - start)),
                          int(kCaretWidth));
}

void Memo::addDecorator(MemoDecorator *decorator)
{
    m_decorators.push_back(decorator);
    viewport()->update();
}

void Memo::removeDecorator(MemoDecorator *decorator)
{
    std::erase(m_decorators, decorator);
    viewport()->update();
}

void Memo::redecorate()
{
    viewport()->update();
}

std::pair<std::size_t, std::size_t> Memo::visibleLines() const
{
    const qreal bottom = viewport()->height();
    const std::size_t count = m_buffer.lineCount();
    qreal y = lineTop(m_topLine);
    std::size_t line = m_topLine;
    while (line + 1 < count && y + m_layout.height(line) < bottom) {
        y += m_layout.height(line);
        ++line;
    }
    return {m_topLine, line};
}

void Memo::paintEvent(QPaintEvent *event)
{
    m_layout.setWidth(wrapWidth());
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    const qreal bottom = viewport()->height();
    const std::size_t count = m_buffer.lineCount();
    qreal y = lineTop(m_topLine);
    std::size_t line = m_topLine;
    for (; line < count && y < bottom; ++line) {
        const qreal height = m_layout.height(line);
        if (y + height >= event->rect().top())
            paintLine(painter, line, QPointF(kMargin, y));
        y += height;
    }
    m_layout.keepNear(m_topLine, line);
}

} // namespace platform
