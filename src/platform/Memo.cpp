// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Memo.h"

#include "Application.h"
#include "MemoAccessibleEvents.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace platform {

// Holds the memo's text, selection and undo state and carries out edits on them. Public edits run
// inside edited, which notes the selection, lets the undo history change the buffer, then has
// reportChanges emit the signals. In between, the buffer calls onBufferChanged, which brings
// layout, line count, selection and top line into step with the new text but emits nothing itself.
// programEdit and userEdit choose between an ordinary undo step and the program's long edit, which
// pauseUndo opens and resumeUndo closes. Caret moves take the same way through edited, so they are
// reported alike.
Memo::Memo(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_history(m_buffer)
    , m_layout(m_buffer)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    setAcceptDrops(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(1);
    m_layout.setFont(font());
    m_subscription =
        m_buffer.subscribe([this](const text::TextChange &change) { onBufferChanged(change); });
    ReportAccessibleChanges(*this, m_buffer);
}

Memo::~Memo()
{
    m_buffer.unsubscribe(m_subscription);
}

std::string Memo::text() const
{
    return std::string(m_buffer.view());
}

std::string_view Memo::view() const
{
    return m_buffer.view();
}

// Every edit of the buffer, whoever makes it. Only what must follow the text
// at once happens here; the signals wait until the edit is done, since their
// receivers may edit the text again.
void Memo::onBufferChanged(const text::TextChange &change)
{
    // The layout is given the line count from before the change, so this must come before
    // m_lineCount is updated.
    m_layout.changed(change, m_lineCount);
    m_lineCount = m_buffer.lineCount();
    m_selection.follow(change, m_buffer);
    // Removed lines may leave the view's top beyond the end of the text; it then falls back to the
    // first row of the last line.
    if (m_topLine >= m_lineCount) {
        m_topLine = m_lineCount - 1;
        m_topRow = 0;
    }
    m_textChanged = true;
    m_desiredX.reset();
    scheduleScrollRange();
    viewport()->update();
}

// The edit may change the text several times or not at all; textChanged is emitted at most once
// for it, after the last change.
void Memo::edited(const std::function<void()> &edit)
{
    const MemoSelection before = m_selection;
    m_textChanged = false;
    edit();
    reportChanges(before);
}

void Memo::reportChanges(const MemoSelection &before)
{
    // Cleared before the signal goes out, so that an edit made by a receiver starts afresh and
    // this one is not reported twice.
    const bool textChanged = std::exchange(m_textChanged, false);
    if (textChanged)
        Q_EMIT this->textChanged();
    if (m_selection.caret != before.caret) {
        restartBlink();
        Q_EMIT cursorPositionChanged();
    }
    // Compares the ends, not anchor and caret: a selection of 3 to 8 turned round to run from 8 to
    // 3 moves the caret but is no new selection.
    if (m_selection.start() != before.start() || m_selection.end() != before.end())
        Q_EMIT selectionChanged();
    if (m_selection.empty() != before.empty())
        Q_EMIT copyAvailable(!m_selection.empty());
    reportHistory();
    // The scroll bar follows at once, except through a long run of appends,
    // where the event loop brings it up to date.
    if (m_scrollRangeDirty && !m_appending)
        updateScrollRange();
    viewport()->update();
}

void Memo::reportHistory()
{
    const bool undo = m_history.canUndo();
    const bool redo = m_history.canRedo();
    // The new value is stored before the signal is emitted, and the signal goes out only when
    // availability flips.
    if (std::exchange(m_lastUndoAvailable, undo) != undo)
        Q_EMIT undoAvailable(undo);
    if (std::exchange(m_lastRedoAvailable, redo) != redo)
        Q_EMIT redoAvailable(redo);
}

void Memo::setText(std::string_view bytes)
{
    // Equal text leaves the caret, the scroll position and the undo history as they are.
    if (m_buffer.view() == bytes)
        return;
    replaceWholeText(text::TextBuffer::WithRoomToEdit(bytes));
}

void Memo::takeText(text::Bytes bytes)
{
    if (m_buffer.view() != std::string_view(bytes))
        replaceWholeText(std::move(bytes));
}

// Within a program's long edit the history makes the replacement itself, so that resumeUndo can
// still offer the text from before. Otherwise the history is cleared, because its steps describe a
// text that is gone.
void Memo::replaceWholeText(text::Bytes bytes)
{
    edited([&] {
        if (m_history.inProgramEdit()) {
            m_history.programReplaceAll(std::move(bytes));
        } else {
            m_buffer.exchange(std::move(bytes));
            m_history.clear();
        }
        // Set after the exchange, since onBufferChanged has already moved the old selection along
        // with the change.
        m_selection = {};
        setTop(0, 0);
    });
}

void Memo::clear()
{
    if (m_buffer.empty())
        return;
    // The old text is handed over, never copied: for a book of tens of
    // megabytes the difference is felt.
    edited([&] {
        if (m_history.inProgramEdit()) {
            m_history.programReplaceAll({});
        } else {
            m_buffer.exchange({});
            m_history.clear();
        }
        m_selection = {};
        setTop(0, 0);
    });
}

// Two edits, so textChanged comes twice for a line with text; an empty line still adds its CR LF.
void Memo::addLine(std::string_view line)
{
    append(line);
    append("\r\n");
}

void Memo::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // Tells reportChanges to leave the scroll range to the timer, so a long run of appends does
    // not work it out each time.
    m_appending = true;
    edited([&] { programEdit(m_buffer.size(), 0, bytes); });
    m_appending = false;
}

void Memo::expectLength(std::size_t bytes)
{
    m_buffer.reserve(bytes);
}

// An edit by the program: one undo step of its own, or none while a long
// edit of the program's is under way.
void Memo::programEdit(std::size_t offset, std::size_t removed, std::string_view inserted)
{
    if (m_history.inProgramEdit())
        m_history.programEdit(offset, removed, inserted);
    else
        m_history.edit(offset, removed, inserted, text::EditKind::Other);
}

// Differs from programEdit in passing on the kind of edit; during a program's long edit the kind
// plays no part.
void Memo::userEdit(std::size_t offset, std::size_t removed, std::string_view inserted,
                    text::EditKind kind)
{
    if (m_history.inProgramEdit())
        m_history.programEdit(offset, removed, inserted);
    else
        m_history.edit(offset, removed, inserted, kind);
}

// Typing, a paste or a drop: replaces the selection and leaves the caret
// behind the new bytes.
void Memo::replaceSelection(std::string_view bytes, text::EditKind kind)
{
    // Read before the edit, because the buffer's notice moves m_selection. Replacing 10 to 14 with
    // three bytes puts the caret at 13.
    const std::size_t start = m_selection.start();
    const std::size_t removed = m_selection.end() - start;
    if (bytes.empty() && removed == 0)
        return;
    edited([&] {
        userEdit(start, removed, bytes, kind);
        // The new bytes may end in a CR that meets an LF already there, so the offset is adjusted
        // before the caret is put on it.
        const std::size_t caret = OutsideLineBreak(m_buffer, start + bytes.size());
        m_selection = {caret, caret};
        ensureCaretVisible();
    });
}

std::int32_t Memo::length() const
{
    return std::int32_t(m_buffer.size());
}

std::int32_t Memo::selStart() const
{
    return std::int32_t(m_selection.start());
}

std::int32_t Memo::selLength() const
{
    return std::int32_t(m_selection.end() - m_selection.start());
}

std::int32_t Memo::caretPosition() const
{
    return std::int32_t(m_selection.caret);
}

namespace {

// Takes a signed 64-bit offset so that negative values and sums past the 32-bit range arrive
// intact: -5 becomes 0, and 120 in a text of 100 becomes 100.
std::size_t Clamped(std::int64_t offset, std::size_t size)
{
    return std::size_t(std::clamp<std::int64_t>(offset, 0, std::int64_t(size)));
}

} // namespace

// Collapses the selection, so a caller that wants a range sets the start first and the length
// after it.
void Memo::setSelStart(std::int32_t offset)
{
    const std::size_t at = OutsideLineBreak(m_buffer, Clamped(offset, m_buffer.size()));
    setAnchorAndCaret(at, at);
}

// The selection's start becomes the anchor, whichever way it ran before. A negative length selects
// backwards: start 10 and length -4 put the caret at 6.
void Memo::setSelLength(std::int32_t length)
{
    const std::size_t start = m_selection.start();
    const std::size_t end =
        OutsideLineBreak(m_buffer, Clamped(std::int64_t(start) + length, m_buffer.size()));
    setAnchorAndCaret(start, end);
}

void Memo::setSelection(std::int32_t anchor, std::int32_t caret)
{
    setAnchorAndCaret(OutsideLineBreak(m_buffer, Clamped(anchor, m_buffer.size())),
                      OutsideLineBreak(m_buffer, Clamped(caret, m_buffer.size())));
}

void Memo::setAnchorAndCaret(std::size_t anchor, std::size_t caret)
{
    edited([&] {
        // Typing after a real caret move must be a new undo step; setting the caret where it
        // already stands does not break up the current one.
        if (m_selection.caret != caret)
            m_history.closeGroup();
        m_selection = {anchor, caret};
        m_desiredX.reset();
        ensureCaretVisible();
    });
}

// A caret move by the user: the next typing is a step of its own.
void Memo::moveCaret(std::size_t offset, Move move)
{
    offset = OutsideLineBreak(m_buffer, offset);
    // Leaves m_desiredX alone, unlike setAnchorAndCaret, so that moves up and down can keep their
    // x from row to row.
    edited([&] {
        m_history.closeGroup();
        m_selection.caret = offset;
        if (move == Move::Collapse)
            m_selection.anchor = offset;
        ensureCaretVisible();
    });
}

void Memo::insert(std::int32_t offset, std::string_view bytes)
{
    if (bytes.empty())
        return;
    const std::size_t at = Clamped(offset, m_buffer.size());
    edited([&] { programEdit(at, 0, bytes); });
}

void Memo::replace(std::int32_t offset, std::int32_t length, std::string_view bytes)
{
    const std::size_t at = Clamped(offset, m_buffer.size());
    // The end is clamped, then the length taken from it: offset 95 and length 20 in a text of 100
    // remove 5 bytes.
    const std::size_t removed = Clamped(std::int64_t(at) + length, m_buffer.size()) - at;
    if (bytes.empty() && removed == 0)
        return;
    edited([&] { programEdit(at, removed, bytes); });
}

std::uint64_t Memo::revision() const
{
    return m_buffer.revision();
}

void Memo::pauseUndo()
{
    // Pauses do not nest: a second call is ignored, and a single resumeUndo ends the pause.
    if (m_undoPaused)
        return;
    m_undoPaused = true;
    // Changes no text, but goes through edited so that a change in undo or redo availability is
    // signalled.
    edited([&] { m_history.beginProgramEdit(); });
}

void Memo::resumeUndo(UndoStep step)
{
    if (!m_undoPaused)
        return;
    // Cleared before the edit is reported, so a receiver of its signals may call pauseUndo again.
    m_undoPaused = false;
    const auto programStep = step == UndoStep::UndoAndRedo ? text::ProgramStep::UndoAndRedo
                             : step == UndoStep::UndoOnly  ? text::ProgramStep::UndoOnly
                                                           : text::ProgramStep::None;
    edited([&] { m_history.endProgramEdit(programStep); });
}

bool Memo::isUndoAvailable() const
{
    return m_history.canUndo();
}

bool Memo::isRedoAvailable() const
{
    return m_history.canRedo();
}

void Memo::undo()
{
    Application::Dispatch([this] { edited([&] { afterUndoOrRedo(m_history.undo()); }); });
}

void Memo::redo()
{
    Application::Dispatch([this] { edited([&] { afterUndoOrRedo(m_history.redo()); }); });
}

void Memo::afterUndoOrRedo(const std::optional<text::TextChange> &change)
{
    if (!change)
        return;
    // Puts the caret behind what came back: 3 bytes restored at 5 leave it at 8. Where the step
    // only removed text, it stands at the place of removal.
    const std::size_t caret = OutsideLineBreak(m_buffer, change->offset + change->inserted);
    m_selection = {caret, caret};
    ensureCaretVisible();
}

void Memo::selectAll()
{
    // The caret goes to the end of the text without a call to ensureCaretVisible, so the view
    // stays where it was.
    edited([&] {
        m_history.closeGroup();
        m_selection = {0, m_buffer.size()};
    });
    updatePrimarySelection();
}

// Turns off the input method as well. The program's own edits, such as setText and append, do not
// look at this flag and still work.
void Memo::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->update();
}

void Memo::setFileDropHandler(FileDropHandler handler)
{
    m_fileDropHandler = std::move(handler);
}

std::string Memo::selectedBytes() const
{
    return m_buffer.copy(m_selection.start(), m_selection.end() - m_selection.start());
}

} // namespace platform
