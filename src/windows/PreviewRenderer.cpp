#include "PreviewRenderer.h"

#include "MemoText.h"
#include "PreviewDocument.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <array>

namespace windows {

namespace {

using markup::preview::Alignment;
using markup::preview::Piece;
using markup::preview::TextStyle;

// Read per step; the time budget is checked between steps.
constexpr qsizetype kSlice = 8192;
// A checkpoint copies the reader's undecided text; past this size (a '<'
// that no '>' follows for a long way) the slice keeps none.
constexpr qsizetype kLargestHeldBack = 64 * 1024;

// The HTML font sizes 1 to 7 in points, as browsers show them.
constexpr std::array<double, 7> kFontPoints{7.5, 10, 12, 13.5, 18, 24, 36};

Qt::Alignment QtAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QTextBlockFormat BlockFormat(Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(QtAlignment(alignment));
    return format;
}

// The memo's text from `from` to `to`; its line breaks and the marks of lone
// CR and LF are all line breaks of the markup, blanks to the reader.
QString SourceText(const QTextDocument &source, qsizetype from, qsizetype to)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&source));
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar(platform::memo_text::kLoneCrMark), u'\r');
    text.replace(QChar(platform::memo_text::kLoneLfMark), u'\n');
    return text;
}

} // namespace

PreviewRenderer::PreviewRenderer(PreviewDocument &target)
    : m_target(target)
    , m_cursor(&target)
{
    m_target.clear();
    m_cursor = QTextCursor(&m_target);
    m_blockStarts.push_back(0);
    keepCheckpoint();
}

void PreviewRenderer::sourceChanged(qsizetype from)
{
    m_dirtyFrom = std::min(m_dirtyFrom, std::max<qsizetype>(0, from));
}

bool PreviewRenderer::render(const QTextDocument &source, std::chrono::milliseconds budget)
{
    QElapsedTimer clock;
    clock.start();
    const qsizetype length = source.characterCount() - 1;
    if (m_dirtyFrom != kClean) {
        // Once the end was read, also a change behind it takes back what the
        // end decided (an unfinished tag there may now be finished).
        if (m_dirtyFrom < m_fed || m_finished) {
            rollBack(std::min(m_dirtyFrom, length));
        }
        m_dirtyFrom = kClean;
    }
    if (m_fed > length) {
        rollBack(length);
    }
    while (m_fed < length) {
        const qsizetype to = std::min(length, m_fed + kSlice);
        m_pieces.clear();
        m_reader.read(SourceText(source, m_fed, to), m_pieces);
        apply(m_pieces);
        m_fed = to;
        if (m_reader.heldBack() <= kLargestHeldBack) {
            keepCheckpoint();
        }
        if (clock.elapsed() >= budget.count()) {
            return false;
        }
    }
    if (!m_finished) {
        // What the end of the text decides is shown, but the reader goes on
        // from before it when text is added.
        markup::preview::Reader atTheEnd = m_reader;
        m_pieces.clear();
        atTheEnd.finish(m_pieces);
        apply(m_pieces);
        m_finished = true;
    }
    return true;
}

int PreviewRenderer::blockOf(qsizetype sourcePosition) const
{
    const auto after = std::upper_bound(m_blockStarts.begin(), m_blockStarts.end(), sourcePosition);
    return int(std::max<qsizetype>(0, (after - m_blockStarts.begin()) - 1));
}

void PreviewRenderer::rollBack(qsizetype position)
{
    auto after = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), position,
                                  [](qsizetype p, const Checkpoint &c) { return p < c.fed; });
    // The first checkpoint, at 0, is never passed.
    const Checkpoint &checkpoint = *std::prev(after);
    m_checkpoints.erase(after, m_checkpoints.end());
    m_reader = checkpoint.reader;
    m_fed = checkpoint.fed;
    m_finished = false;
    m_blockStarts.resize(std::size_t(checkpoint.blocks));
    if (checkpoint.documentEnd == 0) {
        m_target.clear();
        m_cursor = QTextCursor(&m_target);
    } else {
        m_cursor.setPosition(checkpoint.documentEnd);
        m_cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
    }
    m_cursor.setBlockFormat(checkpoint.blockFormat);
}

void PreviewRenderer::keepCheckpoint()
{
    if (!m_checkpoints.empty() && m_checkpoints.back().fed == m_fed) {
        m_checkpoints.pop_back();
    }
    m_checkpoints.push_back(Checkpoint{m_fed, m_reader, m_target.characterCount() - 1,
                                       qsizetype(m_blockStarts.size()), m_cursor.blockFormat()});
}

QTextCharFormat PreviewRenderer::charFormat(const TextStyle &style)
{
    const QString key = style.colour + u'\n' + QString::number(style.size) + u'\n' + style.face;
    const auto known = m_charFormats.constFind(key);
    if (known != m_charFormats.constEnd()) {
        return *known;
    }
    QTextCharFormat format;
    const QColor colour = QColor::fromString(style.colour);
    if (colour.isValid()) {
        format.setForeground(colour);
    }
    if (style.size >= 1 && style.size <= 7) {
        format.setFontPointSize(kFontPoints[std::size_t(style.size - 1)]);
    }
    if (!style.face.isEmpty()) {
        // The faces in the order given, then the preview's own font: a face
        // this machine lacks falls back to the default font, as in a browser.
        QStringList families;
        for (const QString &face : style.face.split(u',', Qt::SkipEmptyParts)) {
            if (!face.trimmed().isEmpty()) {
                families.append(face.trimmed());
            }
        }
        families.append(m_target.defaultFont().family());
        format.setFontFamilies(families);
    }
    m_charFormats.insert(key, format);
    return format;
}

void PreviewRenderer::apply(const std::vector<Piece> &pieces)
{
    m_cursor.movePosition(QTextCursor::End);
    for (const Piece &piece : pieces) {
        switch (piece.kind) {
        case Piece::Kind::Text:
            m_cursor.insertText(piece.text, charFormat(piece.style));
            break;
        case Piece::Kind::Block:
            m_cursor.insertBlock(BlockFormat(piece.alignment), QTextCharFormat());
            m_blockStarts.push_back(piece.offset);
            break;
        case Piece::Kind::Align:
            m_cursor.setBlockFormat(BlockFormat(piece.alignment));
            break;
        case Piece::Kind::Image: {
            QTextImageFormat format;
            format.merge(charFormat(piece.style));
            format.setName(PreviewDocument::pictureName(piece.source, piece.width, piece.height));
            if (piece.width >= 0) {
                format.setWidth(piece.width);
            }
            if (piece.height >= 0) {
                format.setHeight(piece.height);
            }
            m_cursor.insertImage(format);
            break;
        }
        }
    }
}

} // namespace windows
