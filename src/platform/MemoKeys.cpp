// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The keys of the memo: caret moves across wrapped rows, by words and by
// pages, and the editing keys.

#include "Memo.h"

#include "Application.h"
#include "Cp1251.h"
#include "MemoLineText.h"
#include "MemoWords.h"
#include "TextEntry.h"

#include <QKeyEvent>
#include <QTextLine>

namespace platform {

namespace {

// The string has one character per byte, so an index found in it can be added to the line's start
// to give a buffer offset.
QString ShownLine(const text::TextBuffer &buffer, std::size_t line)
{
    return memo_line_text::Shown(buffer.pieces(buffer.lineStart(line), buffer.lineLength(line)));
}

bool Matches(QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    for (const QKeySequence::StandardKey key : keys) {
        if (event->matches(key))
            return true;
    }
    return false;
}

// The modifiers must match exactly, so Ctrl+Shift+F is not Ctrl+F. Only the keypad flag is left
// out of the comparison, which lets a keypad key count as its twin.
bool Is(QKeyEvent *event, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return event->key() == key && (event->modifiers() & ~Qt::KeypadModifier) == modifiers;
}

// Shift+Insert, Shift+Delete and Ctrl+Insert, which not every key scheme
// lists.
bool IsPaste(QKeyEvent *event)
{
    return event->matches(QKeySequence::Paste) || Is(event, Qt::Key_Insert, Qt::ShiftModifier);
}

bool IsCut(QKeyEvent *event)
{
    return event->matches(QKeySequence::Cut) || Is(event, Qt::Key_Delete, Qt::ShiftModifier);
}

bool IsCopy(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || Is(event, Qt::Key_Insert, Qt::ControlModifier);
}

// Text that a key types: not with Ctrl alone held (Ctrl+Alt is AltGr on
// some keyboards), not Tab, which moves the focus.
bool TypesText(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return false;
    return text_entry::InsertsText(event->text());
}

// The search commands a key can ask for. The memo does no searching itself: handleKey turns each
// value but None into a signal.
enum class FindKey
{
    None,
    Find,
    Replace,
    Next,
    Previous,
};

// Both isShortcutWeHandle and handleKey ask this function, so a search key claimed from the
// window's shortcuts is also one that handleKey acts on.
FindKey FindKeyOf(QKeyEvent *event)
{
    if (Is(event, Qt::Key_F, Qt::ControlModifier))
        return FindKey::Find;
    if (Is(event, Qt::Key_H, Qt::ControlModifier))
        return FindKey::Replace;
    if (Is(event, Qt::Key_F3, Qt::NoModifier))
        return FindKey::Next;
    if (Is(event, Qt::Key_F3, Qt::ShiftModifier))
        return FindKey::Previous;
    return FindKey::None;
}

} // namespace

void Memo::keyPressEvent(QKeyEvent *event)
{
    Application::Dispatch([this, event] { handleKey(event); });
}

// A window's shortcut must not take the keys that the memo handles itself.
bool Memo::isShortcutWeHandle(QKeyEvent *event)
{
    return IsCopy(event) || IsCut(event) || IsPaste(event) || FindKeyOf(event) != FindKey::None ||
           Matches(event, {QKeySequence::Undo,
                           QKeySequence::Redo,
                           QKeySequence::SelectAll,
                           QKeySequence::Delete,
                           QKeySequence::DeleteStartOfWord,
                           QKeySequence::DeleteEndOfWord,
                           QKeySequence::MoveToNextChar,
                           QKeySequence::MoveToPreviousChar,
                           QKeySequence::MoveToNextWord,
                           QKeySequence::MoveToPreviousWord,
                           QKeySequence::MoveToNextLine,
                           QKeySequence::MoveToPreviousLine,
                           QKeySequence::MoveToStartOfLine,
                           QKeySequence::MoveToEndOfLine,
                           QKeySequence::MoveToStartOfDocument,
                           QKeySequence::MoveToEndOfDocument,
                           QKeySequence::SelectNextChar,
                           QKeySequence::SelectPreviousChar,
                           QKeySequence::SelectNextWord,
                           QKeySequence::SelectPreviousWord,
                           QKeySequence::SelectNextLine,
                           QKeySequence::SelectPreviousLine,
                           QKeySequence::SelectStartOfLine,
                           QKeySequence::SelectEndOfLine,
                           QKeySequence::SelectStartOfDocument,
                           QKeySequence::SelectEndOfDocument,
                           QKeySequence::MoveToNextPage,
                           QKeySequence::MoveToPreviousPage,
                           QKeySequence::SelectNextPage,
                           QKeySequence::SelectPreviousPage}) ||
           TypesText(event) || event->key() == Qt::Key_Backspace ||
           event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Qt sends ShortcutOverride before it tries a shortcut. Accepting it makes the key arrive as an
// ordinary key press, which then reaches handleKey; otherwise a window action bound to the same
// key would run instead.
bool Memo::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isShortcutWeHandle(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// Tries search keys, navigation, copying and select all first, as these work in a read-only memo
// too, and editing last. The event is accepted up front, and ignore() at the end undoes that for a
// key nobody took, so that Qt can offer it to the parent widget.
void Memo::handleKey(QKeyEvent *event)
{
    event->accept();
    switch (FindKeyOf(event)) {
    case FindKey::Find:
        Q_EMIT findRequested();
        return;
    case FindKey::Replace:
        Q_EMIT replaceRequested();
        return;
    case FindKey::Next:
        Q_EMIT findNextRequested();
        return;
    case FindKey::Previous:
        Q_EMIT findPreviousRequested();
        return;
    case FindKey::None:
        break;
    }
    if (handleNavigation(event))
        return;
    if (IsCopy(event)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (!m_readOnly && handleEditing(event))
        return;
    event->ignore();
}

// Each branch only works out where the caret should go and whether the selection grows; the move
// itself is made once, at the end. It returns false, with nothing changed, when the key is no
// navigation key, and handleKey then goes on to the other groups.
bool Memo::handleNavigation(QKeyEvent *event)
{
    const std::size_t caret = m_selection.caret;
    const std::size_t start = m_selection.start();
    const std::size_t end = m_selection.end();
    std::optional<std::size_t> target;
    bool extend = false;
    bool vertical = false;
    if (event->matches(QKeySequence::MoveToNextChar)) {
        // With a selection, a plain Right or Left goes to its edge and does not step past it: from
        // 5 to 9 selected, Right puts the caret at 9 and Left at 5.
        target = m_selection.empty() ? nextCharacter(caret) : end;
    } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
        target = m_selection.empty() ? previousCharacter(caret) : start;
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        // Extending steps from the caret and leaves the anchor, so the selection can shrink as
        // well as grow.
        target = nextCharacter(caret), extend = true;
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        target = previousCharacter(caret), extend = true;
    } else if (event->matches(QKeySequence::MoveToNextWord) ||
               event->matches(QKeySequence::SelectNextWord)) {
        target = nextWordStart(caret);
        extend = event->matches(QKeySequence::SelectNextWord);
    } else if (event->matches(QKeySequence::MoveToPreviousWord) ||
               event->matches(QKeySequence::SelectPreviousWord)) {
        target = previousWordStart(caret);
        extend = event->matches(QKeySequence::SelectPreviousWord);
    } else if (event->matches(QKeySequence::MoveToNextLine) ||
               event->matches(QKeySequence::SelectNextLine)) {
        // rowMove records the x to keep in m_desiredX; the vertical flag stops the code below from
        // clearing it.
        target = rowMove(caret, 1), vertical = true;
        extend = event->matches(QKeySequence::SelectNextLine);
    } else if (event->matches(QKeySequence::MoveToPreviousLine) ||
               event->matches(QKeySequence::SelectPreviousLine)) {
        target = rowMove(caret, -1), vertical = true;
        extend = event->matches(QKeySequence::SelectPreviousLine);
    } else if (event->matches(QKeySequence::MoveToNextPage) ||
               event->matches(QKeySequence::SelectNextPage)) {
        // A page is one row less than visibleRows(), so that a row of the old view stays in sight:
        // 20 visible rows move by 19. The lower bound of 1 keeps the key working in a very low
        // view.
        const int rows = std::max(1, visibleRows() - 1);
        target = rowMove(caret, rows), vertical = true;
        scrollByRows(rows);
        extend = event->matches(QKeySequence::SelectNextPage);
    } else if (event->matches(QKeySequence::MoveToPreviousPage) ||
               event->matches(QKeySequence::SelectPreviousPage)) {
        const int rows = std::max(1, visibleRows() - 1);
        // The caret and the view go by the same number of rows, so the caret keeps about its place
        // in the view.
        target = rowMove(caret, -rows), vertical = true;
        scrollByRows(-rows);
        extend = event->matches(QKeySequence::SelectPreviousPage);
    } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
               event->matches(QKeySequence::SelectStartOfLine)) {
        // Start and end of line mean the wrapped row the caret is in. The block keys further down
        // go to the ends of the whole line.
        target = rowStart(caret);
        extend = event->matches(QKeySequence::SelectStartOfLine);
    } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
               event->matches(QKeySequence::SelectEndOfLine)) {
        target = rowEnd(caret);
        extend = event->matches(QKeySequence::SelectEndOfLine);
    } else if (event->matches(QKeySequence::MoveToStartOfBlock) ||
               event->matches(QKeySequence::SelectStartOfBlock)) {
        target = m_buffer.lineStart(m_buffer.lineOf(caret));
        extend = event->matches(QKeySequence::SelectStartOfBlock);
    } else if (event->matches(QKeySequence::MoveToEndOfBlock) ||
               event->matches(QKeySequence::SelectEndOfBlock)) {
        const std::size_t line = m_buffer.lineOf(caret);
        // lineLength leaves out the line break, so the caret lands in front of it.
        target = m_buffer.lineStart(line) + m_buffer.lineLength(line);
        extend = event->matches(QKeySequence::SelectEndOfBlock);
    } else if (event->matches(QKeySequence::MoveToStartOfDocument) ||
               event->matches(QKeySequence::SelectStartOfDocument)) {
        target = 0;
        extend = event->matches(QKeySequence::SelectStartOfDocument);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument) ||
               event->matches(QKeySequence::SelectEndOfDocument)) {
        target = m_buffer.size();
        extend = event->matches(QKeySequence::SelectEndOfDocument);
    } else if (Is(event, Qt::Key_Up, Qt::ControlModifier)) {
        // Scrolling alone leaves the caret, the selection and m_desiredX as they are, hence the
        // early return.
        scrollByRows(-1);
        return true;
    } else if (Is(event, Qt::Key_Down, Qt::ControlModifier)) {
        scrollByRows(1);
        return true;
    } else {
        return false;
    }
    // A horizontal move ends a run of vertical ones, so the next Up or Down takes its x from the
    // new caret place.
    if (!vertical)
        m_desiredX.reset();
    // The value is saved and put back around moveCaret, so a run of vertical moves keeps its x
    // whatever that call does to the field.
    const std::optional<qreal> desiredX = m_desiredX;
    moveCaret(*target, extend ? Move::Extend : Move::Collapse);
    m_desiredX = desiredX;
    if (extend)
        updatePrimarySelection();
    return true;
}

// Called only for a memo that can be edited. The order matters: commands come before TypesText, so
// that a key that is both a command and carries text does not insert the text. False means that
// the key is no editing key.
bool Memo::handleEditing(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (IsCut(event)) {
        cut();
    } else if (IsPaste(event)) {
        paste();
    } else if (event->matches(QKeySequence::Delete)) {
        // The character after the caret may be a CR LF pair, which goes as one. With a selection,
        // deleteTo ignores this offset.
        deleteTo(nextCharacter(m_selection.caret));
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        // Shift+Backspace deletes a character as plain Backspace does. With Ctrl or Alt held the
        // condition fails, and the key is left to the word deletions below.
        deleteTo(previousCharacter(m_selection.caret));
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        deleteTo(previousWordStart(m_selection.caret));
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        deleteTo(nextWordStart(m_selection.caret));
    } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
               event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter too: a line separator is no character of this text.
        replaceSelection("\r\n", text::EditKind::Typing);
    } else if (TypesText(event)) {
        // The buffer holds windows-1251 bytes, so typed text is converted first. It is marked as
        // Typing, as are line breaks and input method commits.
        replaceSelection(EncodeCp1251Lossy(text_entry::Typed(event->text())),
                         text::EditKind::Typing);
    } else {
        return false;
    }
    return true;
}

// Backspace, Delete and their Ctrl forms remove the selection, or else up to
// the other offset.
void Memo::deleteTo(std::size_t other)
{
    // Without a selection, one is made from the other offset to the caret, so that both cases end
    // in the same replacement. For Backspace at 5, the other offset is 4 and byte 4 goes.
    if (m_selection.empty()) {
        const std::size_t caret = m_selection.caret;
        // Both offsets are equal at an end of the text, as with Backspace at 0; there is nothing
        // to remove and no edit is made.
        if (other == caret)
            return;
        m_selection.anchor = other;
        m_selection.caret = caret;
    }
    replaceSelection({}, text::EditKind::Deleting);
}

// A character is one byte, except that a CR LF pair counts as one, so that the caret never stops
// between its halves: with a CR at 3 and an LF at 4, the step from 3 gives 5. At the end of the
// text the offset stays.
std::size_t Memo::nextCharacter(std::size_t offset) const
{
    if (offset >= m_buffer.size())
        return offset;
    if (m_buffer.at(offset) == '\r' && offset + 1 < m_buffer.size() &&
        m_buffer.at(offset + 1) == '\n')
        return offset + 2;
    return offset + 1;
}

// The mirror of nextCharacter: from 5, behind a CR at 3 and an LF at 4, it goes to 3. A lone CR or
// LF is stepped over as a single byte.
std::size_t Memo::previousCharacter(std::size_t offset) const
{
    if (offset == 0)
        return 0;
    // At least two bytes must lie in front of the offset before both are read.
    if (offset >= 2 && m_buffer.at(offset - 1) == '\n' && m_buffer.at(offset - 2) == '\r')
        return offset - 2;
    return offset - 1;
}

// Words are looked for within a single line. From the end of a line the move goes to the start of
// the next one, whether or not a word begins there, and on the last line to the end of the text.
std::size_t Memo::nextWordStart(std::size_t offset) const
{
    const std::size_t line = m_buffer.lineOf(offset);
    const std::size_t start = m_buffer.lineStart(line);
    const std::size_t length = m_buffer.lineLength(line);
    if (offset - start >= length)
        return line + 1 < m_buffer.lineCount() ? m_buffer.lineStart(line + 1) : m_buffer.size();
    return start +
           std::size_t(memo_words::NextWordStart(ShownLine(m_buffer, line), int(offset - start)));
}

// From the start of a line the move goes to the end of the line before, in front of its break, and
// not yet to a word there. Ctrl+Backspace at a line's start therefore removes just the line break.
std::size_t Memo::previousWordStart(std::size_t offset) const
{
    const std::size_t line = m_buffer.lineOf(offset);
    const std::size_t start = m_buffer.lineStart(line);
    if (offset == start)
        return line > 0 ? m_buffer.lineStart(line - 1) + m_buffer.lineLength(line - 1) : 0;
    return start + std::size_t(memo_words::PreviousWordStart(ShownLine(m_buffer, line),
                                                             int(offset - start)));
}

// Up and down go row by row, wrapped rows included, and keep to the x the
// caret had before the first of them.
std::size_t Memo::rowMove(std::size_t offset, int rows)
{
    // The rows counted below depend on the wrap width, so the layout must have the current one
    // before caretRow is asked. An unchanged width keeps the cached layouts.
    m_layout.setWidth(wrapWidth());
    auto [line, row] = caretRow(offset);
    // Only the first move of a run measures the x. Passing through a short row thus does not pull
    // the caret left for good: the next long row gets it back at the old x. toLayout allows for a
    // preedit in front of the caret.
    if (!m_desiredX) {
        const int position = m_layout.toLayout(line, int(offset - m_buffer.lineStart(line)));
        m_desiredX = m_layout.line(line).lineAt(row).cursorToX(position);
    }
    // Relies on a text having at least one line, even when it is empty.
    const std::size_t lastLine = m_buffer.lineCount() - 1;
    for (; rows < 0; ++rows) {
        if (row > 0) {
            --row;
        } else if (line > 0) {
            --line;
            row = m_layout.rowCount(line) - 1;
        } else {
            // With no row left above, the caret goes to the start of the text; with none left
            // below, to its end. m_desiredX stays set, so a move back the other way returns to the
            // old x.
            return 0;
        }
    }
    for (; rows > 0; --rows) {
        if (row + 1 < m_layout.rowCount(line)) {
            ++row;
        } else if (line < lastLine) {
            ++line;
            row = 0;
        } else {
            return m_buffer.size();
        }
    }
    const QTextLine target = m_layout.line(line).lineAt(row);
    // The x is turned into the nearest position in the target row. In a row from 10 to 20 with
    // another row after it, an x past the end gives 20, which would show on the next row, so it
    // becomes 19.
    int position = m_layout.fromLayout(line, target.xToCursor(*m_desiredX));
    // A wrapped row's end is the next row's start: stay on this row.
    if (row + 1 < m_layout.rowCount(line) && position >= target.textStart() + target.textLength())
        position = std::max(target.textStart(), target.textStart() + target.textLength() - 1);
    return m_buffer.lineStart(line) + std::size_t(position);
}

// Gives the start of the wrapped row that caretRow reports for the offset, as a buffer offset. On
// the first row that is the start of the line.
std::size_t Memo::rowStart(std::size_t offset) const
{
    const auto [line, row] = caretRow(offset);
    return m_buffer.lineStart(line) +
           std::size_t(m_layout.fromLayout(line, m_layout.line(line).lineAt(row).textStart()));
}

std::size_t Memo::rowEnd(std::size_t offset) const
{
    const auto [line, row] = caretRow(offset);
    const QTextLayout &layout = m_layout.line(line);
    // The last row has no wrap behind it, so its end is the line's end, trailing spaces included.
    if (row + 1 == layout.lineCount())
        return m_buffer.lineStart(line) + m_buffer.lineLength(line);
    // A wrapped row ends in front of the space it was broken at.
    const QTextLine target = layout.lineAt(row);
    // The space that a row was broken at still counts in its length. For a first row "hello " the
    // end is 6, already the start of the next row; stepping back over the space gives 5.
    int end = target.textStart() + target.textLength();
    if (end > target.textStart() && layout.text().at(end - 1).isSpace())
        --end;
    return m_buffer.lineStart(line) + std::size_t(m_layout.fromLayout(line, end));
}

} // namespace platform
