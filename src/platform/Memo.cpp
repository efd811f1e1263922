// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Memo.h"

#include "Application.h"
#include "ByteOffsets.h"
#include "DocumentEdit.h"
#include "MemoText.h"
#include "TextEntry.h"
#include "WholeTextUndoStep.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <utility>

namespace platform {

using byte_offsets::Locate;
using byte_offsets::OffsetOf;

namespace {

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

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_mirror(*document())
    , m_appends(*this, m_mirror)
    , m_widestLine(*this, [this] { relayout(); })
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    hideInactiveSelection(this);
    m_widestLine.park();
}

Memo::~Memo() = default;

std::string Memo::text() const
{
    return m_mirror.bytes();
}

std::string_view Memo::view() const
{
    return m_mirror.bytes();
}

void Memo::setText(std::string_view bytes)
{
    flushAppends();
    if (m_mirror.bytes() == bytes)
        return;
    replaceWholeTextUnrecorded(bytes);
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
}

void Memo::clear()
{
    if (m_mirror.bytes().empty())
        m_widestLine.park();
    else
        setText({});
}

// A whole new text keeps no history. It goes in after the document has been
// emptied, so that the widest-line record is parked while that is cheap.
void Memo::replaceWholeTextUnrecorded(std::string_view bytes)
{
    QTextDocument *document = this->document();
    stopRecordingIfPaused(m_mirror.expectWholeText({}));
    const bool recording = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // Qt empties a document wholesale this way, instead of block by block
    // as a removal of all the text does: for a long book, the difference
    // between no pause and a long one.
    setPlainText(QString());
    m_mirror.endExpectation();
    m_widestLine.park();
    if (!bytes.empty()) {
        const QString characters = memo_text::toDocument(bytes);
        m_mirror.expectWholeText(std::string(bytes));
        QTextCursor(document).insertText(characters);
        m_mirror.endExpectation();
    }
    document->setUndoRedoEnabled(recording);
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
    stopRecordingIfPaused();
    m_appends.append(bytes);
}

void Memo::flushAppends()
{
    m_appends.flush();
}

void Memo::expectLength(std::size_t bytes)
{
    m_mirror.reserve(bytes);
}

void Memo::relayout()
{
    // A change of width lays the document out again at the viewport's width.
    QResizeEvent widthChange(size(), QSize(-1, -1));
    QPlainTextEdit::resizeEvent(&widthChange);
}

std::int32_t Memo::length() const
{
    return std::int32_t(m_mirror.bytes().size());
}

std::int32_t Memo::selStart() const
{
    // The selection lies in the document, in front of any bytes ahead of it.
    return OffsetOf(*document(), textCursor().selectionStart());
}

std::int32_t Memo::selLength() const
{
    const QTextCursor cursor = textCursor();
    return OffsetOf(*document(), cursor.selectionEnd()) -
           OffsetOf(*document(), cursor.selectionStart());
}

void Memo::setSelStart(std::int32_t offset)
{
    flushAppends();
    QTextCursor cursor = textCursor();
    cursor.setPosition(Locate(*document(), offset).position);
    setTextCursor(cursor);
}

void Memo::setSelLength(std::int32_t length)
{
    flushAppends();
    const std::int32_t start = selStart();
    const std::int32_t end =
        std::clamp<std::int64_t>(std::int64_t(start) + length, 0, this->length());
    QTextCursor cursor = textCursor();
    cursor.setPosition(Locate(*document(), start).position);
    cursor.setPosition(Locate(*document(), end).position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::insert(std::int32_t offset, std::string_view bytes)
{
    flushAppends();
    if (bytes.empty())
        return;
    stopRecordingIfPaused();
    const byte_offsets::Location at = Locate(*document(), offset);
    QTextCursor cursor(document());
    if (at.insideBreak) {
        // Splitting a line break: its CR and LF become lone marks around
        // the new bytes, or pair up with them again.
        std::string window;
        window.reserve(bytes.size() + 2);
        window.append("\r").append(bytes).append("\n");
        document_edit::ReplaceBytes(cursor, m_mirror, at.position, at.position + 1, window);
    } else {
        document_edit::ReplaceBytes(cursor, m_mirror, at.position, at.position, bytes);
    }
}

std::uint64_t Memo::revision() const
{
    return m_mirror.revision();
}

void Memo::pauseUndo()
{
    m_undoPaused = true;
}

void Memo::resumeUndo(UndoStep step)
{
    flushAppends();
    m_undoPaused = false;
    std::optional<std::string> before = std::exchange(m_textBeforeProgram, std::nullopt);
    QTextDocument *document = this->document();
    if (document->isUndoRedoEnabled())
        return;
    document->setUndoRedoEnabled(true);
    if (step == UndoStep::None || !before || *before == m_mirror.bytes())
        return;
    document->appendUndoItem(new WholeTextUndoStep(
        *document, [this](std::string &bytes) { swapWholeText(bytes); }, std::move(*before),
        step == UndoStep::UndoAndRedo ? WholeTextUndoStep::Redo::Kept
                                      : WholeTextUndoStep::Redo::Dropped));
}

// The first edit by the program after pauseUndo stops the recording, which
// drops the older steps, and keeps the text from before it.
void Memo::stopRecordingIfPaused(std::string textBefore)
{
    if (!m_undoPaused || !document()->isUndoRedoEnabled())
        return;
    m_textBeforeProgram = std::move(textBefore);
    document()->setUndoRedoEnabled(false);
}

void Memo::stopRecordingIfPaused()
{
    if (m_undoPaused && document()->isUndoRedoEnabled())
        stopRecordingIfPaused(m_mirror.bytes());
}

// An undo step's swap: the document changes inside Qt's undo, which reports
// the change only once the undo is complete; the mirror holds the new bytes
// until then. A failure leaves both texts where they were.
void Memo::swapWholeText(std::string &bytes)
{
    flushAppends();
    const QString characters = memo_text::toDocument(bytes);
    std::string previous = m_mirror.expectWholeText(std::move(bytes));
    try {
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(characters);
    } catch (...) {
        bytes = m_mirror.cancelWholeText(std::move(previous));
        throw;
    }
    bytes = std::move(previous);
}

void Memo::setFileDropHandler(FileDropHandler handler)
{
    m_fileDropHandler = std::move(handler);
}

// A paste or a drop: replaces the selection, one undo step (two over a long
// whole text, which goes first), and leaves the caret behind the new bytes.
void Memo::insertAtSelection(std::string_view bytes)
{
    flushAppends();
    if (wholeLongTextSelected())
        emptyAsOneStep();
    QTextCursor cursor = textCursor();
    if (bytes.empty() && !cursor.hasSelection())
        return;
    const std::int32_t start = OffsetOf(*document(), cursor.selectionStart());
    document_edit::ReplaceBytes(cursor, m_mirror, cursor.selectionStart(), cursor.selectionEnd(),
                                bytes);
    cursor.setPosition(Locate(*document(), start + std::int32_t(bytes.size())).position);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    Application::Dispatch([this, event] { handleKey(event); });
}

void Memo::handleKey(QKeyEvent *event)
{
    // Whatever the user does goes into the whole text.
    flushAppends();
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (wholeLongTextSelected()) {
        if (deletesTheSelection(*event)) {
            if (event->matches(QKeySequence::Cut))
                copy();
            emptyAsOneStep();
            event->accept();
            return;
        }
        // What is typed over it goes in as a step of its own.
        if (text_entry::InsertsText(event->text()) ||
            event->matches(QKeySequence::InsertLineSeparator))
            emptyAsOneStep();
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

// Qt removes a selection block by block and records every block for undo:
// for a whole book of a few megabytes, a pause of a tenth of a second. Above
// this size, an edit that replaces the whole text empties the document at
// once first.
constexpr std::size_t kLongTextBytes = 1024 * 1024;

bool Memo::wholeLongTextSelected() const
{
    if (m_undoPaused || m_mirror.bytes().size() < kLongTextBytes)
        return false;
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == 0 &&
           cursor.selectionEnd() == document()->characterCount() - 1;
}

bool Memo::deletesTheSelection(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Delete) || event.matches(QKeySequence::Cut) ||
           (event.key() == Qt::Key_Backspace && event.modifiers() == Qt::NoModifier);
}

// The whole text goes at once and one undo step brings it back. Qt keeps no
// earlier step across a document emptied at once, so those go with it.
void Memo::emptyAsOneStep()
{
    std::string before = m_mirror.bytes();
    replaceWholeTextUnrecorded({});
    document()->appendUndoItem(new WholeTextUndoStep(
        *document(), [this](std::string &bytes) { swapWholeText(bytes); }, std::move(before),
        WholeTextUndoStep::Redo::Kept));
    ensureCursorVisible();
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    Application::Dispatch([this, event] {
        flushAppends();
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
    flushAppends();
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
        mime = text_entry::MimeDataForBytes(
            view().substr(std::size_t(selStart()), std::size_t(selLength())));
    });
    return mime ? mime.release() : new QMimeData;
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    Application::Dispatch([this, event] {
        flushAppends();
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
