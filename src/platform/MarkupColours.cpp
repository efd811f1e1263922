// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupColours.h"

#include "Memo.h"

#include <QPalette>
#include <QTextCharFormat>

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

// Turns a memo's markup into coloured format ranges, one line at a time. decorate looks the line
// up in m_runs, a cached list of classified stretches in whole-text offsets, and has classify
// rebuild the list when the text's revision or the line falls outside what it covers. classify
// takes the scanner's state from a checkpoint, scans down to the first wanted line, and records
// runs from there. The buffer subscription keeps the checkpoints in step with each edit between
// those calls. Colours are cached apart from the runs, since a new palette needs no new scan.
QColor Mixed(const QColor &from, const QColor &to, qreal share)
{
    // A share of 0 gives `from` and 1 gives `to`: 0.2 and 0.8 at share 0.5 give 0.5. Alpha is not
    // carried over, so the mixture is opaque.
    const auto channel = [share](float a, float b) {
        return a + (b - a) * float(share);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

// The accent's hue turned half way round and a little more, at its own
// saturation and brightness: orange from the usual blue links.
QColor TurnedHue(const QColor &accent, int degrees)
{
    const QColor hsv = accent.toHsv();
    // Qt reports the hue of a grey as -1; 0 stands in for it.
    const int hue = hsv.hsvHue() < 0 ? 0 : hsv.hsvHue();
    // A blue link of hue 240 turned by 150 gives 390, which wraps to 30, an orange. The floors of
    // 160 keep a pale or dark link from yielding a washed-out or nearly black colour.
    return QColor::fromHsv((hue + degrees) % 360, std::max(hsv.hsvSaturation(), 160),
                           std::max(hsv.value(), 160));
}

} // namespace

MarkupColours::Colours MarkupColours::ColoursFor(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor link = palette.color(QPalette::Link);
    // Filled by position, so the order must match the fields of Colours: tag, attributeName,
    // value, comment.
    return Colours{
        Mixed(text, link, 0.7),
        Mixed(text, palette.color(QPalette::LinkVisited), 0.6),
        Mixed(text, TurnedHue(link, 150), 0.6),
        Mixed(text, palette.color(QPalette::Base), 0.5),
    };
}

MarkupColours::MarkupColours(Memo &memo)
    : m_memo(memo)
{
    // The callback holds this object's pointer, so the subscription is kept for the destructor to
    // end.
    m_subscription = memo.buffer().subscribe([this](const text::TextChange &change) {
        m_checkpoints.edited(change.offset, change.removed, change.inserted);
    });
    memo.addDecorator(this);
}

MarkupColours::~MarkupColours()
{
    m_memo.removeDecorator(this);
    m_memo.buffer().unsubscribe(m_subscription);
}

void MarkupColours::decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats)
{
    const text::TextBuffer &buffer = m_memo.buffer();
    if (!m_classified || m_revision != buffer.revision() || line < m_firstLine ||
        line > m_lastLine) {
        // The whole page at once: a line's colours depend on all before it.
        const auto [first, last] = m_memo.visibleLines();
        classify(std::min(first, line), std::max(last, line));
    }
    const std::size_t start = buffer.lineStart(line);
    const std::size_t end = start + buffer.lineLength(line);
    // Finds the first run that ends after the line's start, which needs m_runs sorted by offset.
    // With a line starting at 100, a run over 90 to 100 is passed over and one over 90 to 101 is
    // found.
    const auto firstRun = std::upper_bound(
        m_runs.begin(), m_runs.end(), start,
        [](std::size_t at, const reader::MarkupRun &run) { return at < run.offset + run.length; });
    if (firstRun == m_runs.end() || firstRun->offset >= end) {
        return;
    }
    const QPalette &palette = m_memo.palette();
    if (!m_colours || m_paletteKey != palette.cacheKey()) {
        m_colours = ColoursFor(palette);
        m_paletteKey = palette.cacheKey();
    }
    const Colours &colours = *m_colours;
    for (auto run = firstRun; run != m_runs.end() && run->offset < end; ++run) {
        QColor colour;
        switch (run->kind) {
        case reader::MarkupClass::Text:
            // Goes on to the next run: plain text gets no range and keeps the memo's own colour.
            continue;
        case reader::MarkupClass::Tag:
            colour = colours.tag;
            break;
        case reader::MarkupClass::AttributeName:
            colour = colours.attributeName;
            break;
        case reader::MarkupClass::Value:
            colour = colours.value;
            break;
        case reader::MarkupClass::Comment:
            colour = colours.comment;
            break;
        }
        // A run may span several lines, so it is cut to this one and made relative to its start: a
        // run over 90 to 110 on a line over 100 to 150 gives start 0, length 10.
        const std::size_t from = std::max(run->offset, start);
        const std::size_t to = std::min(run->offset + run->length, end);
        QTextLayout::FormatRange range;
        range.start = int(from - start);
        range.length = int(to - from);
        range.format.setForeground(colour);
        formats.append(range);
    }
}

void MarkupColours::classify(std::size_t first, std::size_t last)
{
    const text::TextBuffer &buffer = m_memo.buffer();
    const std::size_t from = buffer.lineStart(first);
    const std::size_t to = buffer.lineStart(last) + buffer.lineLength(last);
    const std::size_t size = buffer.size();
    const auto pieces = [&buffer](std::size_t offset, std::size_t length) {
        return buffer.pieces(offset, length);
    };

    const reader::MarkupCheckpoints::Checkpoint checkpoint = m_checkpoints.before(from, pieces);
    reader::MarkupState state = checkpoint.state;
    // Only the state matters for the text above the page, so no runs are recorded for it.
    for (const std::string_view piece :
         buffer.pieces(checkpoint.offset, from - checkpoint.offset)) {
        state = reader::ScanMarkup(state, piece);
    }

    m_runs.clear();
    // Markup open at the first line began above it.
    std::size_t markupStart = 0;
    std::size_t at = from;
    for (const std::string_view piece : buffer.pieces(from, to - from)) {
        state = reader::ClassifyMarkup(state, piece, at, m_runs, &markupStart);
        at += piece.size();
    }
    // A '<' at the end of the page is decided by a few bytes after it.
    while (state.undecided() > 0 && at < size) {
        // One byte at a time, so the scan goes no further past the page than the decision needs.
        for (const std::string_view piece : buffer.pieces(at, 1)) {
            state = reader::ClassifyMarkup(state, piece, at, m_runs, &markupStart);
            at += piece.size();
        }
    }
    bool unclosed = false;
    if (at == size) {
        reader::FinishMarkup(state, at, m_runs);
        unclosed = state.mode == reader::MarkupState::Mode::LtBang ||
                   state.mode == reader::MarkupState::Mode::LtBangDash;
    }
    if (state.mode == reader::MarkupState::Mode::Tag) {
        // A tag the text never closes is left out, as a browser leaves it
        // out: it reads like a comment. Its end is seldom far.
        unclosed = true;
        for (const std::string_view piece : buffer.pieces(at, size - at)) {
            if (reader::EndOfOpenMarkup(state, piece) != std::string_view::npos) {
                unclosed = false;
                break;
            }
        }
    }
    if (unclosed) {
        std::vector<reader::MarkupRun> runs;
        // Only a run that straddles markupStart is split in two, so one extra place is enough.
        runs.reserve(m_runs.size() + 1);
        for (const reader::MarkupRun &run : m_runs) {
            if (run.offset + run.length <= markupStart) {
                runs.push_back(run);
                continue;
            }
            // With markupStart at 120, a run over 110 to 130 keeps its kind up to 120 and becomes
            // a comment from there.
            if (run.offset < markupStart) {
                runs.push_back({run.offset, markupStart - run.offset, run.kind});
            }
            const std::size_t begin = std::max(run.offset, markupStart);
            const std::size_t end = run.offset + run.length;
            // Touching comment runs are joined, so the unfinished markup becomes one run instead
            // of many pieces.
            if (!runs.empty() && runs.back().kind == reader::MarkupClass::Comment &&
                runs.back().offset + runs.back().length == begin) {
                runs.back().length += end - begin;
            } else {
                runs.push_back({begin, end - begin, reader::MarkupClass::Comment});
            }
        }
        m_runs = std::move(runs);
    }
    m_classified = true;
    m_revision = buffer.revision();
    m_firstLine = first;
    m_lastLine = last;
}

} // namespace platform
