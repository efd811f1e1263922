// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MemoDecorator.h"

#include "MarkupCheckpoints.h"
#include "MarkupScanner.h"
#include "TextBuffer.h"

#include <QColor>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QPalette;

namespace platform {

class Memo;

// Colours a memo's book markup: tag names, attribute names, values, and
// comments together with what the preview leaves out as unfinished. Only the
// lines in sight are classified, from the scanner's state at the checkpoint
// before them, so typing into a long book costs a page's scan, and Generate's
// appends cost nothing until they are looked at.
class MarkupColours final : public MemoDecorator
{
public:
    // The colours, from the memo's palette so that a dark theme gets light
    // ones: each is the text's colour drawn a little towards an accent
    // (links for tags, visited links for attribute names, the links' hue
    // turned towards orange for values), and comments lie halfway between
    // the text and the background, as placeholder text does.
    struct Colours
    {
        QColor tag;
        QColor attributeName;
        QColor value;
        QColor comment;
    };
    static Colours ColoursFor(const QPalette &palette);

    // Decorates the memo until destroyed; it must not outlive the memo.
    explicit MarkupColours(Memo &memo);
    MarkupColours(const MarkupColours &) = delete;
    MarkupColours &operator=(const MarkupColours &) = delete;
    ~MarkupColours() override;

    void decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats) override;

private:
    // Classifies the lines from `first` to `last`.
    void classify(std::size_t first, std::size_t last);

    Memo &m_memo;
    text::TextBuffer::Subscription m_subscription = 0;
    reader::MarkupCheckpoints m_checkpoints;
    // The runs of the lines last classified, at this revision of the text.
    bool m_classified = false;
    std::uint64_t m_revision = 0;
    std::size_t m_firstLine = 0;
    std::size_t m_lastLine = 0;
    std::vector<reader::MarkupRun> m_runs;
    // The colours of the palette they were made from.
    std::optional<Colours> m_colours;
    qint64 m_paletteKey = 0;
};

} // namespace platform
