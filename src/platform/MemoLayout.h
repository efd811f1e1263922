// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBuffer.h"
#include "TextChange.h"

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <cstddef>
#include <map>
#include <memory>

namespace platform {

// The laid-out rows of a memo's lines, made only for the lines asked for
// (those in sight, and the last screenful that bounds the scrolling) and
// kept until an edit reaches them. Rows are wrapped at word boundaries, or
// anywhere in a word longer than the width. A line's rows stand from y = 0
// at its top; a position in a line's layout is a byte offset in the line,
// except behind an input method's text in the making.
class MemoLayout
{
public:
    explicit MemoLayout(const text::TextBuffer &buffer);

    void setFont(const QFont &font);
    // The width rows wrap at; a new width lays every line out anew.
    void setWidth(qreal width);
    qreal width() const { return m_width; }

    const QTextLayout &line(std::size_t line) const;
    qreal height(std::size_t line) const;
    int rowCount(std::size_t line) const { return line_(line).lineCount(); }
    // The height of a row where no line has been laid out (an empty text).
    qreal rowHeight() const;

    // An input method's text shown at a position of a line, or none.
    void setPreedit(std::size_t line, int position, const QString &text);
    // A position of a line's text in its layout, and back.
    int toLayout(std::size_t line, int position) const;
    int fromLayout(std::size_t line, int layoutPosition) const;

    // Forgets the layouts an edit reached; lineCountBefore is the text's
    // line count before it.
    void changed(const text::TextChange &change, std::size_t lineCountBefore);
    // Forgets the layouts of lines far from these, so that scrolling through
    // a long text keeps few.
    void keepNear(std::size_t first, std::size_t last);
    void clear() { m_lines.clear(); }

private:
    const QTextLayout &line_(std::size_t line) const;
    std::unique_ptr<QTextLayout> build(std::size_t line) const;

    const text::TextBuffer &m_buffer;
    QFont m_font;
    qreal m_width = 0;
    std::size_t m_preeditLine = 0;
    int m_preeditPosition = 0;
    QString m_preedit;
    mutable std::map<std::size_t, std::unique_ptr<QTextLayout>> m_lines;
};

} // namespace platform
