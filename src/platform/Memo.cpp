#include "Memo.h"

#include "Cp1251.h"
#include "InputGuard.h"
#include "MemoText.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Gathered appends reach the document at least this often while the event
// loop runs: often enough to watch the text grow, rarely enough that a long
// run of one-byte appends costs one document edit per interval.
constexpr int kFlushIntervalMs = 10;

std::vector<Memo *> &liveMemos()
{
    static std::vector<Memo *> memos;
    return memos;
}

// A memo, like the classic edit control, hides its selection while another
// control has the focus; the caret and the selection themselves stay.
void hideInactiveSelection(QPlainTextEdit *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    widget->setPalette(palette);
}

} // namespace

Memo::Memo(QPlainTextEdit *widget)
    : QObject(widget)
    , m_widget(widget)
{
    m_widget->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_widget->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_widget->setTabChangesFocus(true);
    hideInactiveSelection(m_widget);
    new InputGuard(m_widget, [this](const QString &text) { m_widget->insertPlainText(text); });

    QTextDocument *document = m_widget->document();
    m_undoSteps = document->availableUndoSteps();
    connect(document, &QTextDocument::contentsChange, this, &Memo::onContentsChange);
    connect(document, &QTextDocument::contentsChanged, this, &Memo::onContentsChanged);
    connect(document, &QTextDocument::undoCommandAdded, this,
            [this] { m_undoCommandAdded = true; });
    liveMemos().push_back(this);
}

Memo::~Memo()
{
    auto &memos = liveMemos();
    memos.erase(std::remove(memos.begin(), memos.end(), this), memos.end());
}

std::string Memo::text() const
{
    flushPending();
    if (m_cachedRevision != m_revision) {
        m_cachedText = memo_text::fromDocument(m_widget->document()->toRawText());
        m_cachedRevision = m_revision;
    }
    return m_cachedText;
}

void Memo::setText(std::string_view bytes)
{
    if (text() == bytes)
        return;
    {
        const QScopedValueRollback programEdit(m_programEdit, true);
        m_widget->setPlainText(memo_text::toDocument(bytes));
    }
    m_undoSteps = m_widget->document()->availableUndoSteps();
    QTextCursor cursor = m_widget->textCursor();
    cursor.setPosition(0);
    m_widget->setTextCursor(cursor);
}

void Memo::clear()
{
    m_pendingAppends.clear();
    setText({});
}

void Memo::addLine(std::string_view line)
{
    append(line);
    append("\r\n");
}

void Memo::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    m_pendingAppends.append(bytes);
    ++m_revision;
    if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushIntervalMs, Qt::CoarseTimer, this);
}

void Memo::flushAppends()
{
    flushPending();
}

void Memo::flushAllAppends()
{
    for (Memo *memo : liveMemos())
        memo->flushPending();
}

void Memo::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_flushTimer.timerId())
        flushPending();
    else
        QObject::timerEvent(event);
}

void Memo::flushPending() const
{
    m_flushTimer.stop();
    if (m_pendingAppends.empty())
        return;
    const std::string bytes = std::move(m_pendingAppends);
    m_pendingAppends.clear();

    // An append goes after the caret even when the caret stands at the end,
    // where Qt would carry it along with the new text.
    QTextCursor caret = m_widget->textCursor();
    const int end = m_widget->document()->characterCount() - 1;
    const bool caretAtEnd = caret.position() == end || caret.anchor() == end;
    const std::int32_t anchorOffset = caretAtEnd ? offsetOf(caret.anchor()) : 0;
    const std::int32_t positionOffset = caretAtEnd ? offsetOf(caret.position()) : 0;

    replaceAround(documentLength(), bytes);

    if (caretAtEnd) {
        caret.setPosition(locate(anchorOffset).position);
        caret.setPosition(locate(positionOffset).position, QTextCursor::KeepAnchor);
        m_widget->setTextCursor(caret);
    }
}

std::int32_t Memo::length() const
{
    flushPending();
    return documentLength();
}

std::int32_t Memo::documentLength() const
{
    // Each block break is one document position but two bytes, CR and LF.
    const QTextDocument *document = m_widget->document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

std::int32_t Memo::selStart() const
{
    flushPending();
    return offsetOf(m_widget->textCursor().selectionStart());
}

std::int32_t Memo::selLength() const
{
    flushPending();
    const QTextCursor cursor = m_widget->textCursor();
    return offsetOf(cursor.selectionEnd()) - offsetOf(cursor.selectionStart());
}

void Memo::setSelStart(std::int32_t offset)
{
    flushPending();
    QTextCursor cursor = m_widget->textCursor();
    cursor.setPosition(locate(offset).position);
    m_widget->setTextCursor(cursor);
}

void Memo::setSelLength(std::int32_t length)
{
    flushPending();
    const std::int32_t start = selStart();
    const std::int32_t end =
        std::clamp<std::int64_t>(std::int64_t(start) + length, 0, documentLength());
    QTextCursor cursor = m_widget->textCursor();
    cursor.setPosition(locate(start).position);
    cursor.setPosition(locate(end).position, QTextCursor::KeepAnchor);
    m_widget->setTextCursor(cursor);
    m_widget->ensureCursorVisible();
}

void Memo::insert(std::int32_t offset, std::string_view bytes)
{
    flushPending();
    if (bytes.empty())
        return;
    replaceAround(std::clamp(offset, 0, documentLength()), bytes);
}

std::uint64_t Memo::revision() const
{
    return m_revision;
}

std::int32_t Memo::offsetOf(int position) const
{
    return position + m_widget->document()->findBlock(position).blockNumber();
}

Memo::Location Memo::locate(std::int32_t offset) const
{
    const QTextDocument *document = m_widget->document();
    offset = std::clamp(offset, 0, documentLength());
    // The last block that starts at or before the offset; block n starts at
    // byte position() + n, one byte more per break in front of it.
    int low = 0;
    int high = document->blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (document->findBlockByNumber(middle).position() + middle <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock block = document->findBlockByNumber(low);
    const int position = offset - low;
    const int blockEnd = block.position() + block.length() - 1;
    if (position > blockEnd)
        return {blockEnd, true};
    return {position, false};
}

// Inserts the bytes at the offset in one undoable edit. Where the insertion
// makes a new CR LF pair (a CR next to a lone LF, or an LF next to a lone CR)
// or splits one, the neighbouring mark or break is mapped again together with
// the new bytes, so the document reads back exactly as the pure insertion.
void Memo::replaceAround(std::int32_t offset, std::string_view bytes) const
{
    QTextDocument *document = m_widget->document();
    const Location at = locate(offset);
    int start = at.position;
    int end = at.position;
    std::string window;
    window.reserve(bytes.size() + 2);
    if (at.insideBreak) {
        end = start + 1;
        window.append("\r").append(bytes).append("\n");
    } else {
        if (bytes.front() == '\n' && start > 0 &&
            document->characterAt(start - 1) == memo_text::kLoneCrMark) {
            --start;
            window.append("\r");
        }
        window.append(bytes);
        if (bytes.back() == '\r' && document->characterAt(end) == memo_text::kLoneLfMark) {
            ++end;
            window.append("\n");
        }
    }

    const QScopedValueRollback programEdit(m_programEdit, true);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(memo_text::toDocument(window));
    cursor.endEditBlock();
}

void Memo::onContentsChange(int position, int /*removed*/, int added)
{
    ++m_revision;
    if (m_programEdit || added == 0)
        return;
    // Undo takes steps off the stack, redo puts them back without adding a
    // command; new input either adds a command or merges into the last one.
    const int undoSteps = m_widget->document()->availableUndoSteps();
    const bool undo = undoSteps < m_undoSteps;
    const bool redo = undoSteps > m_undoSteps && !m_undoCommandAdded;
    if (undo || redo)
        return;
    if (m_filterFrom < 0) {
        m_filterFrom = position;
        m_filterTo = position + added;
    } else {
        m_filterFrom = std::min(m_filterFrom, position);
        m_filterTo = std::max(m_filterTo, position + added);
    }
}

// The filter runs once the edit is complete: the document must not be changed
// while it reports a change to its layout.
void Memo::onContentsChanged()
{
    if (!m_programEdit)
        filterUserInput();
    m_undoSteps = m_widget->document()->availableUndoSteps();
    m_undoCommandAdded = false;
}

// The input guard filters typing and pasting before they reach the document;
// this catches what arrives by other ways (a drop, a middle-click paste, the
// context menu's paste). What windows-1251 cannot hold becomes '?' (a
// surrogate pair a single '?'), and a line separator an ordinary line break,
// so the document holds exactly what would be saved.
void Memo::filterUserInput()
{
    if (m_filterFrom < 0)
        return;
    QTextDocument *document = m_widget->document();
    const int from = std::clamp(m_filterFrom, 0, document->characterCount() - 1);
    const int to = std::clamp(m_filterTo, from, document->characterCount() - 1);
    m_filterFrom = m_filterTo = -1;

    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    const QString added = cursor.selectedText();

    struct Fix
    {
        int position;
        int length;
        QString replacement;
    };
    std::vector<Fix> fixes;
    for (qsizetype i = 0; i < added.size();) {
        const QChar c = added[i];
        const bool pair =
            c.isHighSurrogate() && i + 1 < added.size() && added[i + 1].isLowSurrogate();
        const int units = pair ? 2 : 1;
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(c, added[i + 1]) : c.unicode();
        if (c == QChar::LineSeparator)
            fixes.push_back({from + int(i), 1, QStringLiteral("\n")});
        else if (c != QChar::ParagraphSeparator && !IsCp1251Representable(codePoint))
            fixes.push_back({from + int(i), units, QStringLiteral("?")});
        i += units;
    }
    if (fixes.empty())
        return;

    const QScopedValueRollback programEdit(m_programEdit, true);
    // Joined to the user's edit where Qt made that a block of its own (a
    // multi-line paste), so one undo takes back the input as it shows.
    cursor.joinPreviousEditBlock();
    for (auto fix = fixes.rbegin(); fix != fixes.rend(); ++fix) {
        cursor.setPosition(fix->position);
        cursor.setPosition(fix->position + fix->length, QTextCursor::KeepAnchor);
        cursor.insertText(fix->replacement);
    }
    cursor.endEditBlock();
}

} // namespace platform
