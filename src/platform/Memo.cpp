// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Memo.h"

#include "Application.h"
#include "MemoText.h"
#include "TextEntry.h"

#include <QAbstractUndoItem>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>

#include <algorithm>
#include <memory>
#include <utility>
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

// Undoes a program's long edit in one step: each undo or redo puts back the
// other whole text and keeps the one it replaces for the way back. The
// document records no steps while a step of its own runs.
class Memo::WholeTextStep final : public QAbstractUndoItem
{
public:
    WholeTextStep(Memo *memo, std::string other)
        : m_memo(memo)
        , m_other(std::move(other))
    {}
    void undo() override { swap(); }
    void redo() override { swap(); }

private:
    void swap() noexcept
    {
        Application::Dispatch([this] {
            std::string current = m_memo->bytes();
            m_memo->replaceWholeText(std::move(m_other));
            m_other = std::move(current);
        });
    }

    Memo *m_memo;
    std::string m_other;
};

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    hideInactiveSelection(this);
    connect(document(), &QTextDocument::contentsChange, this, &Memo::onContentsChange);
    parkWidestLineRecord();
    liveMemos().push_back(this);
}

Memo::~Memo()
{
    auto &memos = liveMemos();
    memos.erase(std::remove(memos.begin(), memos.end(), this), memos.end());
}

const std::string &Memo::bytes() const
{
    flushPending();
    if (!m_bytesValid) {
        m_bytes = memo_text::fromDocument(document()->toRawText());
        m_bytesValid = true;
    }
    return m_bytes;
}

std::string Memo::text() const
{
    return bytes();
}

std::string_view Memo::view() const
{
    return bytes();
}

void Memo::setText(std::string_view bytes)
{
    if (this->bytes() == bytes)
        return;
    stopUndoIfPaused(true);
    // Emptied first, so that the layout's widest-line record can be parked
    // while that is cheap; the new text goes in after it. Neither step is
    // recorded: a whole new text keeps no history.
    setPlainText(QString());
    parkWidestLineRecord();
    if (!bytes.empty()) {
        QTextDocument *document = this->document();
        const bool recording = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        m_wholeTextHint.emplace(bytes);
        QTextCursor(document).insertText(memo_text::toDocument(bytes));
        m_wholeTextHint.reset();
        document->setUndoRedoEnabled(recording);
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
}

void Memo::clear()
{
    m_pendingAppends.clear();
    if (bytes().empty())
        parkWidestLineRecord();
    else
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

void Memo::expectLength(std::size_t bytes)
{
    if (m_bytesValid && bytes > m_bytes.capacity())
        m_bytes.reserve(bytes);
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
        Application::Dispatch([this] { flushPending(); });
    else
        QPlainTextEdit::timerEvent(event);
}

void Memo::flushPending() const
{
    m_flushTimer.stop();
    if (m_pendingAppends.empty())
        return;
    const std::string bytes = std::move(m_pendingAppends);
    m_pendingAppends.clear();
    stopUndoIfPaused(false);

    // An append goes after the caret even when the caret stands at the end,
    // where Qt would carry it along with the new text.
    QTextCursor caret = textCursor();
    const int end = document()->characterCount() - 1;
    const bool caretAtEnd = caret.position() == end || caret.anchor() == end;
    const std::int32_t anchorOffset = caretAtEnd ? offsetOf(caret.anchor()) : 0;
    const std::int32_t positionOffset = caretAtEnd ? offsetOf(caret.position()) : 0;

    QTextCursor cursor(document());
    replaceAround(cursor, end, end, bytes);

    if (caretAtEnd) {
        caret.setPosition(locate(anchorOffset).position);
        caret.setPosition(locate(positionOffset).position, QTextCursor::KeepAnchor);
        const_cast<Memo *>(this)->setTextCursor(caret);
    }
}

// Qt's plain-text layout keeps a record of the document's widest line, for
// the horizontal scroll range, with the number of the block that holds it.
// When an edit makes that block narrower, the layout measures every block
// again and creates a layout object for each one on the way: at the first
// such keystroke in a 4 MiB book, some 90 ms with the keyboard dead.
//
// The memo wraps its lines at its width and has no horizontal scroll range,
// so nothing is lost by holding the record at the full width, which no
// wrapped line exceeds, in a block number past the last block. The layout
// shifts that number with every edit in front of it, so no edit reaches it.
// Emptying the document gives the record back to its one block, so the memo
// parks it each time it has emptied its document, where parking is cheap.
void Memo::parkWidestLineRecord()
{
    QTextDocument *document = this->document();
    if (!document->isEmpty())
        return;
    {
        // The text ends as it began, and nothing is recorded or told of the
        // way: a view told of the change would lay the block out at once
        // and take the record back into it.
        const QSignalBlocker quietText(document);
        const QSignalBlocker quietLayout(document->documentLayout());
        const bool recording = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        // A block break in front of the one block moves the record's number
        // up to the new second block; taking the break out again leaves it
        // there, one past the last block. Inside an edit block the cursor
        // does not lay the block out after the removal either.
        QTextCursor cursor(document);
        cursor.insertBlock();
        cursor.beginEditBlock();
        cursor.deletePreviousChar();
        cursor.endEditBlock();
        document->setUndoRedoEnabled(recording);
    }
    // A change of width lays the document out again at the viewport's width,
    // which is where it sets the record.
    QResizeEvent widthChange(size(), QSize(-1, -1));
    QPlainTextEdit::resizeEvent(&widthChange);
}

std::int32_t Memo::length() const
{
    flushPending();
    return documentLength();
}

std::int32_t Memo::documentLength() const
{
    // Each block break is one document position but two bytes, CR and LF.
    const QTextDocument *document = this->document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

std::int32_t Memo::selStart() const
{
    flushPending();
    return offsetOf(textCursor().selectionStart());
}

std::int32_t Memo::selLength() const
{
    flushPending();
    const QTextCursor cursor = textCursor();
    return offsetOf(cursor.selectionEnd()) - offsetOf(cursor.selectionStart());
}

void Memo::setSelStart(std::int32_t offset)
{
    flushPending();
    QTextCursor cursor = textCursor();
    cursor.setPosition(locate(offset).position);
    setTextCursor(cursor);
}

void Memo::setSelLength(std::int32_t length)
{
    flushPending();
    const std::int32_t start = selStart();
    const std::int32_t end =
        std::clamp<std::int64_t>(std::int64_t(start) + length, 0, documentLength());
    QTextCursor cursor = textCursor();
    cursor.setPosition(locate(start).position);
    cursor.setPosition(locate(end).position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::insert(std::int32_t offset, std::string_view bytes)
{
    flushPending();
    if (bytes.empty())
        return;
    stopUndoIfPaused(false);
    const Location at = locate(std::clamp(offset, 0, documentLength()));
    QTextCursor cursor(document());
    if (at.insideBreak) {
        // Splitting a line break: its CR and LF become lone marks around
        // the new bytes, or pair up with them again.
        std::string window;
        window.reserve(bytes.size() + 2);
        window.append("\r").append(bytes).append("\n");
        replaceAround(cursor, at.position, at.position + 1, window);
    } else {
        replaceAround(cursor, at.position, at.position, bytes);
    }
}

std::uint64_t Memo::revision() const
{
    return m_revision;
}

void Memo::pauseUndo()
{
    m_undoPaused = true;
}

void Memo::resumeUndo(bool addStep)
{
    flushPending();
    m_undoPaused = false;
    std::optional<std::string> before = std::exchange(m_textBeforeProgram, std::nullopt);
    QTextDocument *document = this->document();
    if (document->isUndoRedoEnabled())
        return;
    document->setUndoRedoEnabled(true);
    if (addStep && before && *before != bytes())
        document->appendUndoItem(new WholeTextStep(this, std::move(*before)));
}

// The first edit by the program after pauseUndo. An edit that replaces the
// whole text hands its old bytes over instead of copying them, which for a
// large book is the difference between a pause and none.
void Memo::stopUndoIfPaused(bool replacingAll) const
{
    if (!m_undoPaused || !document()->isUndoRedoEnabled())
        return;
    if (replacingAll) {
        m_textBeforeProgram = std::move(const_cast<std::string &>(bytes()));
        m_bytesValid = false;
    } else {
        m_textBeforeProgram = bytes();
    }
    document()->setUndoRedoEnabled(false);
}

void Memo::setFileDropHandler(FileDropHandler handler)
{
    m_fileDropHandler = std::move(handler);
}

std::int32_t Memo::offsetOf(int position) const
{
    return position + document()->findBlock(position).blockNumber();
}

Memo::Location Memo::locate(std::int32_t offset) const
{
    const QTextDocument *document = this->document();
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

// Replaces the document range by the bytes in one undoable edit. Where the
// new bytes make a CR LF pair with a lone CR in front or a lone LF behind,
// that mark is mapped again together with them, so the document reads back
// exactly as the bytes would in a whole text.
void Memo::replaceAround(QTextCursor &cursor, int start, int end, std::string_view bytes) const
{
    const QTextDocument *document = this->document();
    std::string window;
    window.reserve(bytes.size() + 2);
    if (!bytes.empty() && bytes.front() == '\n' && start > 0 &&
        document->characterAt(start - 1) == memo_text::kLoneCrMark) {
        --start;
        window.append("\r");
    }
    window.append(bytes);
    if (!bytes.empty() && bytes.back() == '\r' &&
        document->characterAt(end) == memo_text::kLoneLfMark) {
        ++end;
        window.append("\n");
    }

    const QString characters = memo_text::toDocument(window);
    const std::int32_t startOffset = offsetOf(start);
    m_editHint = KnownEdit{startOffset, offsetOf(end) - startOffset, window, characters.size()};
    cursor.beginEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    if (window.empty())
        cursor.removeSelectedText();
    else
        cursor.insertText(characters);
    cursor.endEditBlock();
    m_editHint.reset();
}

// A paste or a drop: replaces the selection, one undo step, and leaves the
// caret behind the new bytes.
void Memo::insertAtSelection(std::string_view bytes)
{
    flushPending();
    QTextCursor cursor = textCursor();
    if (bytes.empty() && !cursor.hasSelection())
        return;
    const std::int32_t start = offsetOf(cursor.selectionStart());
    replaceAround(cursor, cursor.selectionStart(), cursor.selectionEnd(), bytes);
    cursor.setPosition(locate(start + std::int32_t(bytes.size())).position);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::replaceWholeText(std::string bytes)
{
    flushPending();
    const QString document = memo_text::toDocument(bytes);
    m_wholeTextHint.emplace(std::move(bytes));
    QTextCursor cursor(this->document());
    cursor.select(QTextCursor::Document);
    // Inside an undo the document reports the change only when the undo is
    // complete; the hint waits for it.
    cursor.insertText(document);
}

// Keeps the byte mirror in step with the document. Everything in front of the
// changed range is unchanged, and so are its bytes; the bytes of the new range
// are converted, and how many bytes went out follows from the lengths. Whole
// document changes report one position too many (the final block break), so
// the range is clipped to the document.
void Memo::onContentsChange(int position, int /*removed*/, int added) noexcept
{
    ++m_revision;
    try {
        const QTextDocument *document = this->document();
        const int documentEnd = document->characterCount() - 1;
        const int from = std::clamp(position, 0, documentEnd);
        const int to = std::clamp(position + added, from, documentEnd);
        const std::int64_t newLength = documentLength();

        if (m_wholeTextHint && from == 0 && to == documentEnd &&
            std::int64_t(m_wholeTextHint->size()) == newLength) {
            m_bytes = std::move(*m_wholeTextHint);
            m_wholeTextHint.reset();
            m_bytesValid = true;
            return;
        }
        if (!m_bytesValid)
            return;
        // The memo's own edits say what their bytes are. Their counts are
        // checked against the document's all the same; a mismatch takes the
        // long way below.
        if (const std::optional<KnownEdit> edit = std::exchange(m_editHint, std::nullopt)) {
            const std::int64_t expectedLength =
                std::int64_t(m_bytes.size()) - edit->removed + std::int64_t(edit->bytes.size());
            if (to - from == edit->characters && offsetOf(from) == edit->start &&
                newLength == expectedLength) {
                m_bytes.replace(std::size_t(edit->start), std::size_t(edit->removed), edit->bytes);
                return;
            }
        }
        QTextCursor range(const_cast<QTextDocument *>(document));
        range.setPosition(from);
        range.setPosition(to, QTextCursor::KeepAnchor);
        const std::string addedBytes = memo_text::fromDocument(range.selectedText());
        const std::int64_t start = offsetOf(from);
        const std::int64_t removedBytes =
            std::int64_t(m_bytes.size()) - (newLength - std::int64_t(addedBytes.size()));
        if (removedBytes < 0 || start + removedBytes > std::int64_t(m_bytes.size())) {
            m_bytesValid = false;
            return;
        }
        m_bytes.replace(std::size_t(start), std::size_t(removedBytes), addedBytes);
    } catch (...) {
        m_bytesValid = false;
        m_bytes.clear();
    }
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    Application::Dispatch([this, event] { handleKey(event); });
}

void Memo::handleKey(QKeyEvent *event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Shift+Enter would put a line separator into the text, which is no
    // character of the program's text; it breaks the line like Enter.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    const QString text = event->text();
    if (text_entry::InsertsText(text)) {
        const QString typed = text_entry::Typed(text);
        if (typed != text) {
            QTextCursor cursor = textCursor();
            cursor.insertText(typed);
            setTextCursor(cursor);
            ensureCursorVisible();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    Application::Dispatch([this, event] {
        const QString commit = event->commitString();
        const QString typed = text_entry::Typed(commit);
        if (typed != commit)
            event->setCommitString(typed, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(event);
    });
}

bool Memo::carriesFiles(const QMimeData &source) const
{
    if (!m_fileDropHandler || !source.hasUrls())
        return false;
    const QList<QUrl> urls = source.urls();
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl &url) { return url.isLocalFile(); });
}

bool Memo::canInsertFromMimeData(const QMimeData *source) const
{
    return source && (carriesFiles(*source) || source->hasText() ||
                      source->hasFormat(QString::fromLatin1(text_entry::kBytesMimeType)));
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    if (source)
        Application::Dispatch([this, source] { handleDrop(*source); });
}

void Memo::handleDrop(const QMimeData &source)
{
    if (carriesFiles(source)) {
        QList<QUrl> files = source.urls();
        files.removeIf([](const QUrl &url) { return !url.isLocalFile(); });
        if (const std::optional<std::string> bytes = m_fileDropHandler(files))
            insertAtSelection(*bytes);
        return;
    }
    if (const std::optional<std::string> bytes = text_entry::MemoBytes(source))
        insertAtSelection(*bytes);
}

QMimeData *Memo::createMimeDataFromSelection() const
{
    std::unique_ptr<QMimeData> mime;
    Application::Dispatch([this, &mime] {
        const QTextCursor cursor = textCursor();
        const std::int32_t start = offsetOf(cursor.selectionStart());
        const std::int32_t end = offsetOf(cursor.selectionEnd());
        mime = text_entry::MimeDataForBytes(
            std::string_view(bytes()).substr(std::size_t(start), std::size_t(end - start)));
    });
    return mime ? mime.release() : new QMimeData;
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    Application::Dispatch([this, event] {
        // The menu is the memo's child until it is deleted here; it goes
        // with the memo should the memo go first.
        const QPointer<QMenu> menu = createStandardContextMenu(event->pos());
        // The entries that type control characters (offered for right-to-left
        // writing) would only ever type '?'.
        for (QAction *action : menu->actions()) {
            if (action->menu())
                menu->removeAction(action);
        }
        const QList<QAction *> own = actions();
        if (!own.isEmpty()) {
            menu->addSeparator();
            menu->addActions(own);
        }
        menu->exec(event->globalPos());
        delete menu;
    });
}

} // namespace platform
