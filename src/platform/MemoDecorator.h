// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QTextLayout>

#include <cstddef>

class QMenu;

namespace platform {

// Something drawn over a memo's text without being part of it: the markup's
// colours, a misspelt word's underline. A memo asks its decorators only for
// the lines it paints, every time it paints them, so what they draw may
// depend on more than the line itself (a comment opened lines above).
class MemoDecorator
{
public:
    virtual ~MemoDecorator() = default;

    // Appends the formats of a line of the memo's buffer. A range's start
    // and length are byte offsets in the line (its CR LF left out); only
    // the format's colours and underline are drawn, never its font.
    virtual void decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats) = 0;

    // Adds entries to the context menu opened at this offset of the text,
    // at its top. The menu lives only while it is open.
    virtual void extendContextMenu(QMenu &menu, std::size_t offset)
    {
        (void)menu;
        (void)offset;
    }
};

} // namespace platform
