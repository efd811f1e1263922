// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "PreviewRenderer.h"

#include "Cp1251Table.h"
#include "PreviewDocument.h"
#include "TextBuffer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <array>

namespace windows {

namespace {

using reader::Alignment;
using reader::Piece;
using reader::TextStyle;

// Read per step; the time budget is checked between steps.
constexpr qsizetype kSlice = 1024;
// Cut from the preview's end per step when the rest is read again.
constexpr int kTrimStep = 16 * 1024;
// A change whose stretch is longer than this is read again a slice at a
// time rather than in one step.
constexpr qsizetype kLargestRepair = 64 * 1024;
// How many checkpoints past a change the reader may take to come back into
// step before the rest of the book is read again.
constexpr int kRepairTries = 4;
// Lines are kept in one block while it is shorter than this (about one
// slice, so that reading on lays out no more than it did a block per line).
constexpr int kLargestGroupedBlock = 1024;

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

QTextBlockFormat BlockFormat(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// Appends the memo's bytes [from, to) as the reader reads them: one
// character a byte, so that a place in the text is a byte of the memo.
void AppendSource(const text::TextBuffer &source, qsizetype from, qsizetype to, reader::Utf16 &text)
{
    const markup::Cp1251Table &table = markup::Cp1251();
    const std::size_t start = text.size();
    text.resize(start + std::size_t(to - from));
    char16_t *out = text.data() + start;
    for (const std::string_view piece : source.pieces(std::size_t(from), std::size_t(to - from))) {
        for (const char byte : piece) {
            *out++ = table.characterFor(static_cast<unsigned char>(byte));
        }
    }
}

QString QStringOf(const reader::Utf16 &text)
{
    return QString::fromStdU16String(text);
}

} // namespace

PreviewRenderer::PreviewRenderer(PreviewDocument &target)
    : m_target(target)
    , m_cursor(&target)
{
    // A preview is never edited: nothing to undo.
    m_target.setUndoRedoEnabled(false);
    m_target.clear();
    m_cursor = QTextCursor(&m_target);
    m_lineStarts.push_back(LineStart{0, 0});
    keepCheckpoint();
}

void PreviewRenderer::sourceChanged(qsizetype position, qsizetype removed, qsizetype added)
{
    if (!m_change) {
        m_change = Change{position, position + removed, position + added};
        return;
    }
    // Text outside the changed stretch is unchanged, so its positions map
    // one to one and two changes make one stretch.
    const Change &c = *m_change;
    const qsizetype from = std::min(c.from, position);
    const qsizetype end = std::max(c.newEnd, position + removed);
    m_change = Change{from, c.oldEnd + (end - c.newEnd), end + (added - removed)};
}

void PreviewRenderer::sourceReplaced()
{
    // An end that can never match: the whole text is read again.
    m_change = Change{0, 0, -1};
}

bool PreviewRenderer::render(const text::TextBuffer &source, std::chrono::milliseconds budget)
{
    QElapsedTimer clock;
    clock.start();
    const auto length = qsizetype(source.size());
    if (m_change) {
        takeChange(length);
        if (m_change) {
            const Change change = *m_change;
            m_change.reset();
            const auto after =
                std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), change.from,
                                 [](qsizetype p, const Checkpoint &c) { return p < c.fed; });
            const std::size_t before = std::size_t(std::prev(after) - m_checkpoints.begin());
            if (!repairInPlace(source, before, change)) {
                readOnFrom(before);
            }
        }
    }
    if (m_fed > length) {
        // The memo changed without telling; read again what no longer is.
        const auto after =
            std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), length,
                             [](qsizetype p, const Checkpoint &c) { return p < c.fed; });
        readOnFrom(std::size_t(std::prev(after) - m_checkpoints.begin()));
    }
    while (clock.elapsed() < budget.count()) {
        if (m_trimTo >= 0) {
            const int end = m_target.characterCount() - 1;
            const int from = std::max(m_trimTo, end - kTrimStep);
            m_cursor.setPosition(from);
            m_cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            m_cursor.removeSelectedText();
            if (from == m_trimTo) {
                m_cursor.setBlockFormat(m_checkpoints.back().blockFormat);
                m_trimTo = -1;
            }
        } else if (m_fed < length) {
            readSlice(source, length);
        } else {
            if (!m_finished) {
                // What the end of the text decides is shown, but reading goes
                // on from before it when text is added.
                refillWindow(source);
                reader::Reader atTheEnd = m_reader;
                m_pieces.clear();
                atTheEnd.finish(m_window, m_windowStart, m_pieces);
                m_cursor.movePosition(QTextCursor::End);
                apply(m_cursor, m_pieces, m_lineStarts);
                m_finished = true;
            }
            return true;
        }
    }
    return false;
}

void PreviewRenderer::takeChange(qsizetype length)
{
    Change &c = *m_change;
    if (!m_finished && c.from >= m_fed) {
        // Beyond what was read: it is read when reading gets there.
        m_change.reset();
        return;
    }
    c.from = std::min(c.from, m_fed);
    // A stretch that does not fit the text last read (as when a document
    // reports its last paragraph end) covers everything from its start.
    const bool fits = m_finished && m_trimTo < 0 && c.oldEnd >= c.from && c.oldEnd <= m_fed &&
                      c.newEnd >= c.from && c.newEnd <= length &&
                      length - c.newEnd == m_fed - c.oldEnd;
    if (!fits) {
        c.oldEnd = m_fed;
        c.newEnd = -1;
    }
}

bool PreviewRenderer::repairInPlace(const text::TextBuffer &source, std::size_t before,
                                    const Change &change)
{
    const Checkpoint &first = m_checkpoints[before];
    if (change.newEnd < 0 || change.newEnd - first.fed > kLargestRepair) {
        return false;
    }
    const qsizetype delta = change.newEnd - change.oldEnd;
    std::size_t sync = before + 1;
    while (sync < m_checkpoints.size() && m_checkpoints[sync].fed < change.oldEnd) {
        ++sync;
    }
    const std::size_t lastTry = std::min(m_checkpoints.size(), sync + kRepairTries) - 1;
    if (sync >= m_checkpoints.size()) {
        return false;
    }
    // The changed text, from where the checkpoint's reader may look on to
    // the last checkpoint it may come back into step at. Should the repair
    // fail, the text is read again from the checkpoint, before the change.
    reader::Reader reader = first.reader;
    const qsizetype windowStart = reader.firstNeeded();
    reader::Utf16 window;
    AppendSource(source, windowStart, m_checkpoints[lastTry].fed + delta, window);
    std::vector<Piece> pieces;
    for (; sync <= lastTry; ++sync) {
        const qsizetype to = m_checkpoints[sync].fed + delta;
        reader.read(reader::Utf16View(window).substr(0, std::size_t(to - windowStart)), windowStart,
                    pieces);
        if (!reader.sameStateAs(m_checkpoints[sync].reader, change.oldEnd)) {
            continue;
        }
        // In step again: replace the preview between the two checkpoints.
        const Checkpoint &last = m_checkpoints[sync];
        QTextCursor cursor(&m_target);
        cursor.beginEditBlock();
        cursor.setPosition(first.documentEnd);
        const QTextBlockFormat kept = cursor.blockFormat();
        cursor.setPosition(last.documentEnd, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(kept);
        std::vector<LineStart> starts;
        apply(cursor, pieces, starts);
        cursor.endEditBlock();

        const int documentDelta = cursor.position() - last.documentEnd;
        const qsizetype lineDelta = qsizetype(starts.size()) - (last.lines - first.lines);
        const auto firstLine = m_lineStarts.begin() + first.lines;
        const auto following = m_lineStarts.erase(firstLine, m_lineStarts.begin() + last.lines);
        std::for_each(following, m_lineStarts.end(), [&](LineStart &start) {
            start.source += delta;
            start.document += documentDelta;
        });
        m_lineStarts.insert(m_lineStarts.begin() + first.lines, starts.begin(), starts.end());

        m_checkpoints.erase(m_checkpoints.begin() + qsizetype(before) + 1,
                            m_checkpoints.begin() + qsizetype(sync));
        for (auto it = m_checkpoints.begin() + qsizetype(before) + 1; it != m_checkpoints.end();
             ++it) {
            it->fed += delta;
            it->documentEnd += documentDelta;
            it->lines += lineDelta;
            it->reader.shift(change.oldEnd, delta);
        }
        m_fed += delta;
        m_reader.shift(change.oldEnd, delta);
        // What the reader may look at again is read from the text anew.
        m_windowStale = true;
        refillWindow(source);
        return true;
    }
    return false;
}

void PreviewRenderer::readOnFrom(std::size_t checkpoint)
{
    const Checkpoint &from = m_checkpoints[checkpoint];
    m_reader = from.reader;
    m_fed = from.fed;
    // The window is filled again from the text before the next read.
    m_windowStale = true;
    m_finished = false;
    m_lineStarts.resize(std::size_t(from.lines));
    // The preview past the checkpoint is cut away a step at a time.
    m_trimTo = from.documentEnd;
    m_checkpoints.erase(m_checkpoints.begin() + qsizetype(checkpoint) + 1, m_checkpoints.end());
}

void PreviewRenderer::readSlice(const text::TextBuffer &source, qsizetype length)
{
    const qsizetype to = std::min(length, m_fed + kSlice);
    refillWindow(source);
    m_pieces.clear();
    AppendSource(source, m_fed, to, m_window);
    m_reader.read(m_window, m_windowStart, m_pieces);
    m_cursor.movePosition(QTextCursor::End);
    apply(m_cursor, m_pieces, m_lineStarts);
    m_fed = to;
    trimWindow();
    keepCheckpoint();
}

void PreviewRenderer::refillWindow(const text::TextBuffer &source)
{
    if (!m_windowStale) {
        return;
    }
    m_window.clear();
    m_windowStart = m_reader.firstNeeded();
    AppendSource(source, m_windowStart, m_fed, m_window);
    m_windowStale = false;
}

void PreviewRenderer::trimWindow()
{
    // Cut only once the part let go of is as long as the part kept, so the
    // window's bytes are moved a bounded number of times each.
    const auto unneeded = std::size_t(m_reader.firstNeeded() - m_windowStart);
    if (unneeded > kSlice && unneeded >= m_window.size() - unneeded) {
        m_window.erase(0, unneeded);
        m_windowStart += qsizetype(unneeded);
    }
}

int PreviewRenderer::lineOf(qsizetype sourcePosition) const
{
    const auto after =
        std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), sourcePosition,
                         [](qsizetype p, const LineStart &line) { return p < line.source; });
    return after == m_lineStarts.begin() ? 0 : std::prev(after)->document;
}

void PreviewRenderer::keepCheckpoint()
{
    if (!m_checkpoints.empty() && m_checkpoints.back().fed == m_fed) {
        m_checkpoints.pop_back();
    }
    m_checkpoints.push_back(Checkpoint{m_fed, m_reader, m_target.characterCount() - 1,
                                       qsizetype(m_lineStarts.size()), m_cursor.blockFormat()});
}

QTextCharFormat PreviewRenderer::charFormat(const TextStyle &style)
{
    const QString colour = QStringOf(style.colour);
    const QString face = QStringOf(style.face);
    const QString key = colour + u'\n' + QString::number(style.size) + u'\n' + face + u'\n' +
                        QChar(style.bold ? u'B' : u'-') + QChar(style.italic ? u'I' : u'-') +
                        QChar(style.underline ? u'U' : u'-') +
                        QChar(style.strikethrough ? u'S' : u'-');
    const auto known = m_charFormats.constFind(key);
    if (known != m_charFormats.constEnd()) {
        return *known;
    }
    QTextCharFormat format;
    const QColor foreground = QColor::fromString(colour);
    if (foreground.isValid()) {
        format.setForeground(foreground);
    }
    if (style.size >= 1 && style.size <= 7) {
        format.setFontPointSize(kFontPoints[std::size_t(style.size - 1)]);
    }
    if (!face.isEmpty()) {
        // The faces in the order given, then the preview's own font: a face
        // this machine lacks falls back to the default font, as in a browser.
        QStringList families;
        for (const QString &family : face.split(u',', Qt::SkipEmptyParts)) {
            if (!family.trimmed().isEmpty()) {
                families.append(family.trimmed());
            }
        }
        families.append(m_target.defaultFont().family());
        format.setFontFamilies(families);
    }
    // Set only when on, so that plain text keeps the document's own font.
    if (style.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (style.italic) {
        format.setFontItalic(true);
    }
    if (style.underline) {
        format.setFontUnderline(true);
    }
    if (style.strikethrough) {
        format.setFontStrikeOut(true);
    }
    m_charFormats.insert(key, format);
    return format;
}

void PreviewRenderer::apply(QTextCursor &cursor, const std::vector<Piece> &pieces,
                            std::vector<LineStart> &lineStarts)
{
    // One change for the layout to follow, not one per piece.
    cursor.beginEditBlock();
    for (const Piece &piece : pieces) {
        switch (piece.kind) {
        case Piece::Kind::Text:
            cursor.insertText(QStringOf(piece.text), charFormat(piece.style));
            break;
        case Piece::Kind::Block:
            breakLine(cursor, QtAlignment(piece.alignment));
            lineStarts.push_back(LineStart{piece.offset, cursor.position()});
            break;
        case Piece::Kind::Align:
            alignLine(cursor, QtAlignment(piece.alignment));
            break;
        case Piece::Kind::Image: {
            QTextImageFormat format;
            format.merge(charFormat(piece.style));
            // A browser draws no line under or through a picture.
            format.clearProperty(QTextFormat::TextUnderlineStyle);
            format.clearProperty(QTextFormat::FontUnderline);
            format.clearProperty(QTextFormat::FontStrikeOut);
            format.setName(
                PreviewDocument::pictureName(QStringOf(piece.source), piece.width, piece.height));
            if (piece.width >= 0) {
                format.setWidth(piece.width);
            }
            if (piece.height >= 0) {
                format.setHeight(piece.height);
            }
            cursor.insertImage(format);
            break;
        }
        }
    }
    cursor.endEditBlock();
}

void PreviewRenderer::breakLine(QTextCursor &cursor, Qt::Alignment alignment)
{
    const QTextBlock block = cursor.block();
    if (cursor.blockFormat().alignment() != alignment || block.length() >= kLargestGroupedBlock) {
        cursor.insertBlock(BlockFormat(alignment), QTextCharFormat());
        return;
    }
    // The separator ends the line in the line's own format, so that the line
    // is as high as its text, as a line of a block of its own is; an empty
    // line is as high as an empty block.
    const int position = cursor.position();
    const bool emptyLine = position == block.position() ||
                           cursor.document()->characterAt(position - 1) == QChar::LineSeparator;
    QTextCharFormat format;
    if (!emptyLine) {
        const QTextCharFormat before = cursor.charFormat();
        if (before.isImageFormat()) {
            // The picture's colour and font, not the picture.
            format.setForeground(before.foreground());
            if (before.hasProperty(QTextFormat::FontPointSize)) {
                format.setFontPointSize(before.fontPointSize());
            }
            if (before.hasProperty(QTextFormat::FontFamilies)) {
                format.setFontFamilies(before.fontFamilies().toStringList());
            }
            // The text's weight and slant too, which its height follows.
            if (before.hasProperty(QTextFormat::FontWeight)) {
                format.setFontWeight(before.fontWeight());
            }
            if (before.hasProperty(QTextFormat::FontItalic)) {
                format.setFontItalic(before.fontItalic());
            }
        } else {
            format = before;
        }
    }
    cursor.insertText(QString(QChar::LineSeparator), format);
}

void PreviewRenderer::alignLine(QTextCursor &cursor, Qt::Alignment alignment)
{
    if (cursor.blockFormat().alignment() == alignment) {
        return;
    }
    const int position = cursor.position();
    const bool afterSeparator =
        position > cursor.block().position() &&
        cursor.document()->characterAt(position - 1) == QChar::LineSeparator;
    if (afterSeparator) {
        // The line is aligned otherwise than the lines before it in its
        // block: it starts a block of its own.
        cursor.deletePreviousChar();
        cursor.insertBlock(BlockFormat(alignment), QTextCharFormat());
        return;
    }
    cursor.setBlockFormat(BlockFormat(alignment));
}

} // namespace windows
