#pragma once

#include "BookPreview.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <chrono>
#include <limits>
#include <vector>

class QTextDocument;

namespace windows {

class PreviewDocument;

// Shows a memo's book markup in a preview document, a slice at a time. When
// the markup changes, only what follows the first changed character is read
// again: the reader's state at the end of every slice is kept, and the
// preview is cut back to the last slice before the change and read on from
// there. Appending to the end of the book, as Generate does, reads only the
// new text.
class PreviewRenderer
{
public:
    explicit PreviewRenderer(PreviewDocument &target);

    // The markup changed from this position on (a position of the memo's
    // document). Nothing is read until render().
    void sourceChanged(qsizetype from);

    // Reads on in the memo's document until the preview shows all of it or
    // the time is up. True when the preview is up to date.
    bool render(const QTextDocument &source, std::chrono::milliseconds budget);

    bool upToDate() const { return m_finished && m_dirtyFrom == kClean; }

    // The number of the preview's block that shows the markup at this
    // position of the memo's document.
    int blockOf(qsizetype sourcePosition) const;

private:
    static constexpr qsizetype kClean = std::numeric_limits<qsizetype>::max();

    struct Checkpoint
    {
        qsizetype fed;
        markup::preview::Reader reader;
        int documentEnd;
        qsizetype blocks;
        QTextBlockFormat blockFormat;
    };

    void rollBack(qsizetype position);
    void apply(const std::vector<markup::preview::Piece> &pieces);
    void keepCheckpoint();
    QTextCharFormat charFormat(const markup::preview::TextStyle &style);

    PreviewDocument &m_target;
    QTextCursor m_cursor;
    markup::preview::Reader m_reader;
    qsizetype m_fed = 0;
    bool m_finished = false;
    qsizetype m_dirtyFrom = 0;
    std::vector<Checkpoint> m_checkpoints;
    // Where in the memo's document each preview block's markup begins.
    std::vector<qsizetype> m_blockStarts;
    std::vector<markup::preview::Piece> m_pieces;
    QHash<QString, QTextCharFormat> m_charFormats;
};

} // namespace windows
