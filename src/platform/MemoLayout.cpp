// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoLayout.h"

#include "MemoLineText.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>

namespace platform {

namespace {

// Layouts kept on either side of those in sight: a page or two of scrolling
// back and forth reuses them.
constexpr std::size_t kKeptAround = 200;

} // namespace

MemoLayout::MemoLayout(const text::TextBuffer &buffer)
    : m_buffer(buffer)
{}

void MemoLayout::setFont(const QFont &font)
{
    m_font = font;
    m_lines.clear();
}

void MemoLayout::setWidth(qreal width)
{
    width = std::max<qreal>(width, 1);
    if (width == m_width)
        return;
    m_width = width;
    m_lines.clear();
}

const QTextLayout &MemoLayout::line(std::size_t line) const
{
    return line_(line);
}

const QTextLayout &MemoLayout::line_(std::size_t line) const
{
    auto found = m_lines.find(line);
    if (found == m_lines.end())
        found = m_lines.emplace(line, build(line)).first;
    return *found->second;
}

std::unique_ptr<QTextLayout> MemoLayout::build(std::size_t line) const
{
    const std::size_t start = m_buffer.lineStart(line);
    auto layout = std::make_unique<QTextLayout>(
        memo_line_text::Shown(m_buffer.pieces(start, m_buffer.lineLength(line))), m_font);
    layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    if (!m_preedit.isEmpty() && line == m_preeditLine) {
        layout->setPreeditArea(m_preeditPosition, m_preedit);
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        layout->setFormats(
            {QTextLayout::FormatRange{m_preeditPosition, int(m_preedit.size()), underlined}});
    }
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine row = layout->createLine(); row.isValid(); row = layout->createLine()) {
        row.setLineWidth(m_width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout->endLayout();
    return layout;
}

qreal MemoLayout::height(std::size_t line) const
{
    const QTextLayout &layout = line_(line);
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    return last.y() + last.height();
}

qreal MemoLayout::rowHeight() const
{
    return QFontMetricsF(m_font).height();
}

void MemoLayout::setPreedit(std::size_t line, int position, const QString &text)
{
    if (!m_preedit.isEmpty())
        m_lines.erase(m_preeditLine);
    m_preeditLine = line;
    m_preeditPosition = position;
    m_preedit = text;
    m_lines.erase(line);
}

int MemoLayout::toLayout(std::size_t line, int position) const
{
    if (m_preedit.isEmpty() || line != m_preeditLine || position < m_preeditPosition)
        return position;
    return position + int(m_preedit.size());
}

int MemoLayout::fromLayout(std::size_t line, int layoutPosition) const
{
    if (m_preedit.isEmpty() || line != m_preeditLine || layoutPosition <= m_preeditPosition)
        return layoutPosition;
    return std::max(m_preeditPosition, layoutPosition - int(m_preedit.size()));
}

void MemoLayout::changed(const text::TextChange &change, std::size_t lineCountBefore)
{
    if (m_lines.empty())
        return;
    // A line on either side of the edit may have changed as well: a CR and
    // an LF on the two sides of it may have joined into a line break or
    // parted.
    const std::size_t lineCount = m_buffer.lineCount();
    const std::size_t first = m_buffer.lineOf(change.offset);
    const std::size_t firstReached = first > 0 ? first - 1 : 0;
    const std::size_t lastReached =
        std::min(m_buffer.lineOf(change.offset + change.inserted) + 1, lineCount - 1);
    // Lines behind the edit keep their layouts under their new numbers.
    const std::ptrdiff_t shift = std::ptrdiff_t(lineCount) - std::ptrdiff_t(lineCountBefore);
    const std::ptrdiff_t lastReachedBefore = std::ptrdiff_t(lastReached) - shift;
    // Only the layouts from the edit on are touched: appending to a long
    // text, as Generate does many times, leaves those in front of the end
    // where they are.
    std::map<std::size_t, std::unique_ptr<QTextLayout>> behind;
    for (auto it = m_lines.lower_bound(firstReached); it != m_lines.end();) {
        auto node = m_lines.extract(it++);
        if (std::ptrdiff_t(node.key()) > lastReachedBefore) {
            node.key() = std::size_t(std::ptrdiff_t(node.key()) + shift);
            behind.insert(std::move(node));
        }
    }
    m_lines.merge(behind);
    if (!m_preedit.isEmpty() && m_preeditLine >= firstReached)
        m_lines.erase(m_preeditLine);
}

void MemoLayout::keepNear(std::size_t first, std::size_t last)
{
    const std::size_t from = first > kKeptAround ? first - kKeptAround : 0;
    const std::size_t to = last + kKeptAround;
    const std::size_t tail =
        m_buffer.lineCount() > kKeptAround ? m_buffer.lineCount() - kKeptAround : 0;
    std::erase_if(m_lines, [&](const auto &entry) {
        return (entry.first < from || entry.first > to) && entry.first < tail;
    });
}

} // namespace platform
