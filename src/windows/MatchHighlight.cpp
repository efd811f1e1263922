// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MatchHighlight.h"

#include "Memo.h"

#include <algorithm>

namespace windows {

MatchHighlight::MatchHighlight(platform::Memo &memo)
    : m_memo(memo)
{
    m_memo.addDecorator(this);
}

MatchHighlight::~MatchHighlight()
{
    m_memo.removeDecorator(this);
}

void MatchHighlight::show(std::size_t offset, std::size_t length)
{
    m_offset = offset;
    m_length = length;
    m_memo.redecorate();
}

void MatchHighlight::decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats)
{
    // Under the memo's own selection, which is the same range when the memo
    // has the focus; once the user selects anything else the match goes.
    if (m_length == 0 || m_memo.hasFocus() || std::size_t(m_memo.selStart()) != m_offset ||
        std::size_t(m_memo.selLength()) != m_length)
        return;
    const text::TextBuffer &buffer = m_memo.buffer();
    const std::size_t lineStart = buffer.lineStart(line);
    const std::size_t lineEnd = lineStart + buffer.lineLength(line);
    const std::size_t start = std::max(m_offset, lineStart);
    const std::size_t end = std::min(m_offset + m_length, lineEnd);
    if (start >= end)
        return;
    QTextLayout::FormatRange range;
    range.start = int(start - lineStart);
    range.length = int(end - start);
    const QPalette &palette = m_memo.palette();
    range.format.setBackground(palette.brush(QPalette::Inactive, QPalette::Highlight));
    range.format.setForeground(palette.brush(QPalette::Inactive, QPalette::HighlightedText));
    formats.append(range);
}

} // namespace windows
