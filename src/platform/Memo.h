// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MemoDecorator.h"
#include "MemoLayout.h"
#include "MemoSelection.h"

#include "TextBuffer.h"
#include "TextBytes.h"
#include "UndoHistory.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMimeData;
class QMenu;
class QPainter;

namespace platform {

// A multi-line memo whose text is windows-1251 bytes with CR LF line breaks,
// offsets counted in bytes (CR LF counts two). A lone CR or LF written into it
// reads back unchanged and shows as a visible mark. Word wrap on, vertical
// scroll bar only, Tab moves the focus; the caret and selection stay while the
// memo lacks the focus.
//
// The memo is a view over its own text buffer: it lays out and draws only the
// lines in sight, so a book of tens of megabytes costs no more to show or to
// type into than a page.
//
// All text enters through one door: typing, an input method's text, a paste,
// a drop and the context menu's entries pass the windows-1251 filter before
// the buffer sees them, so the memo always holds exactly what would be saved.
// Copy, cut and drag put the memo's own bytes on the clipboard, so pasting
// them back gives the same bytes, a lone CR or LF included.
class Memo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // Turns the local files of a drop or a paste into bytes to insert
    // (windows-1251, CR LF line breaks); nothing inserts nothing.
    using FileDropHandler = std::function<std::optional<std::string>(const QList<QUrl> &)>;

    // What resumeUndo leaves to undo of the program's long edit.
    enum class UndoStep
    {
        // Nothing: the user's steps from before stay when there was no edit.
        None,
        // One step back to the text from before; no way forward again.
        UndoOnly,
        // One step back, and its redo forward to the text as it stands.
        UndoAndRedo,
    };

    explicit Memo(QWidget *parent = nullptr);
    ~Memo() override;

    const text::TextBuffer &buffer() const { return m_buffer; }

    // The whole text, copied.
    std::string text() const;
    // The same without the copy, valid until the text next changes.
    std::string_view view() const;
    // Replaces the whole text; does nothing when it equals the current one.
    // Afterwards the caret stands at 0 with nothing selected.
    void setText(std::string_view bytes);
    // The same, taking the bytes' storage instead of copying them; its
    // spare capacity becomes room for the first edits.
    void takeText(text::Bytes bytes);
    // Empties the text. Like a whole new text, keeps no undo history.
    void clear();
    // Puts the line and CR LF at the end of the text.
    void addLine(std::string_view line);
    // Appends at the end; the caret and the selection stay where they are.
    void append(std::string_view bytes);
    // Appends are about to grow the text to this many bytes: room is made
    // now, while the text is small, instead of by doubling as it grows.
    void expectLength(std::size_t bytes);

    std::int32_t length() const;
    std::int32_t selStart() const;
    std::int32_t selLength() const;
    void setSelStart(std::int32_t offset);
    void setSelLength(std::int32_t length);
    // One edit of the text at the byte offset (clamped to 0..length), one
    // undo step; the caret is not moved by it (a caret at the offset stays in
    // front of the new bytes).
    void insert(std::int32_t offset, std::string_view bytes);
    // One edit that puts the bytes in place of [offset, offset + length)
    // (clamped to the text), one undo step; a caret inside the range goes to
    // its start.
    void replace(std::int32_t offset, std::int32_t length, std::string_view bytes);

    // Changes with every change of the text, by the program or the user.
    std::uint64_t revision() const;

    // A program's long edit of the whole text (a generated book) is no series
    // of undo steps: between pauseUndo and resumeUndo nothing is recorded,
    // and resumeUndo leaves the step asked for between the text from before
    // and the text as it stands now. When the program made no edit in
    // between, the user's steps are kept as they were.
    void pauseUndo();
    void resumeUndo(UndoStep step);

    // With a handler, a drop or paste that carries local files inserts what
    // the handler makes of them, at the drop point or the caret, as one undo
    // step.
    void setFileDropHandler(FileDropHandler handler);

    bool isUndoAvailable() const;
    bool isRedoAvailable() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The caret and the selection as a pair: the selection runs from the
    // anchor to the caret, in either direction.
    std::int32_t caretPosition() const;
    void setSelection(std::int32_t anchor, std::int32_t caret);

    // Viewport coordinates, for input methods, accessibility and tests.
    QRect cursorRect() const;
    QRect characterRect(std::int32_t offset) const;
    std::int32_t offsetAt(QPoint viewportPoint) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Decorators draw over the text in the order added, under the
    // selection; the memo does not own them, and one must be removed before
    // it goes.
    void addDecorator(MemoDecorator *decorator);
    void removeDecorator(MemoDecorator *decorator);
    // Paints the lines in sight again, for a decorator whose formats
    // changed without the text.
    void redecorate();
    // The lines in sight, first and last.
    std::pair<std::size_t, std::size_t> visibleLines() const;

public Q_SLOTS:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();

Q_SIGNALS:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();
    void undoAvailable(bool available);
    void redoAvailable(bool available);
    void copyAvailable(bool available);
    // The find keys, which the memo leaves to its window: Ctrl+F and Ctrl+H
    // ask for the find dialog (Ctrl+H at its replace box), F3 and Shift+F3
    // for the next and the previous match.
    void findRequested();
    void replaceRequested();
    void findNextRequested();
    void findPreviousRequested();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What a caret move does to the selection.
    enum class Move
    {
        Collapse,
        Extend,
    };

    // Edits (Memo.cpp).
    void onBufferChanged(const text::TextChange &change);
    // Runs an edit and reports afterwards what it changed.
    void edited(const std::function<void()> &edit);
    void reportChanges(const MemoSelection &before);
    void userEdit(std::size_t offset, std::size_t removed, std::string_view inserted,
                  text::EditKind kind);
    void replaceSelection(std::string_view bytes, text::EditKind kind);
    void programEdit(std::size_t offset, std::size_t removed, std::string_view inserted);
    void afterUndoOrRedo(const std::optional<text::TextChange> &change);
    void reportHistory();
    void closeUndoGroup();

    // The caret and the selection (Memo.cpp).
    void moveCaret(std::size_t offset, Move move);
    void setAnchorAndCaret(std::size_t anchor, std::size_t caret);
    std::string selectedBytes() const;

    // Geometry and scrolling (MemoView.cpp).
    void updateScrollRange();
    void scheduleScrollRange();
    int wrapWidth() const;
    qreal lineTop(std::size_t line) const;
    QPointF caretPoint(std::size_t offset) const;
    std::size_t offsetAtPoint(QPointF point) const;
    void ensureCaretVisible();
    void scrollByRows(int rows);
    int visibleRows() const;
    void setTop(std::size_t line, int row);
    int topRow() const;
    void syncScrollBar();
    // The position from which the rows up to and including this one fill
    // the view.
    std::pair<std::size_t, int> topShowingAtBottom(std::size_t line, int row) const;
    std::pair<std::size_t, int> caretRow(std::size_t offset) const;
    void paintLine(QPainter &painter, std::size_t line, QPointF at) const;
    void restartBlink();
    void updateCaret();

    // Keys (MemoKeys.cpp).
    void handleKey(QKeyEvent *event);
    bool handleNavigation(QKeyEvent *event);
    bool handleEditing(QKeyEvent *event);
    static bool isShortcutWeHandle(QKeyEvent *event);
    std::size_t rowMove(std::size_t offset, int rows);
    std::size_t rowStart(std::size_t offset) const;
    std::size_t rowEnd(std::size_t offset) const;
    std::size_t nextCharacter(std::size_t offset) const;
    std::size_t previousCharacter(std::size_t offset) const;
    std::size_t nextWordStart(std::size_t offset) const;
    std::size_t previousWordStart(std::size_t offset) const;
    void deleteTo(std::size_t other);

    // The mouse (MemoMouse.cpp).
    void handlePress(QMouseEvent *event);
    void dragSelectionTo(QPointF point);
    void autoScroll();
    void startDrag();

    // The clipboard, drops and files (MemoClipboard.cpp).
    void insertMimeData(const QMimeData &source, std::optional<std::size_t> at);
    bool carriesFiles(const QMimeData &source) const;
    bool canInsert(const QMimeData &source) const;
    std::unique_ptr<QMimeData> selectionMimeData() const;
    void updatePrimarySelection();
    void pastePrimarySelection(QPointF point);
    void moveSelectionTo(std::size_t offset);

    // The context menu (MemoContextMenu.cpp).
    // The menu for a click at this offset of the text (the caret from the
    // keyboard).
    QMenu *createContextMenu(std::size_t offset);
    void replaceWholeText(text::Bytes bytes);

    text::TextBuffer m_buffer;
    text::UndoHistory m_history;
    text::TextBuffer::Subscription m_subscription = 0;
    std::size_t m_lineCount = 1;
    // Set by the buffer's change notices, reported once the edit is done.
    bool m_textChanged = false;
    bool m_appending = false;
    // Laid out as the view is asked for its geometry.
    mutable MemoLayout m_layout;
    std::vector<MemoDecorator *> m_decorators;
    MemoSelection m_selection;

    // The first line in sight and how many of its rows lie above the view.
    std::size_t m_topLine = 0;
    int m_topRow = 0;
    bool m_settingScrollBar = false;
    bool m_scrollRangeDirty = false;
    // The last position the view may scroll to: the end of the text at the
    // bottom of the view.
    std::size_t m_maxTopLine = 0;
    int m_maxTopRow = 0;
    QBasicTimer m_scrollRangeTimer;

    // Where up and down keep the caret: the x it had before the first of
    // them.
    std::optional<qreal> m_desiredX;
    bool m_readOnly = false;
    bool m_undoPaused = false;
    bool m_lastUndoAvailable = false;
    bool m_lastRedoAvailable = false;
    bool m_caretShown = true;
    // The selection shows while the memo has the focus, and while its own
    // context menu is open; not while another control has the focus.
    bool m_selectionShown = false;
    QBasicTimer m_blinkTimer;

    // An input method's text in the making, shown at the caret and not yet
    // in the text.
    QString m_preedit;
    int m_preeditCursor = 0;

    // The mouse: a press that may turn into a selection by dragging, by
    // words after a double-click, or into a drag of the selection.
    bool m_selectingByMouse = false;
    bool m_mayStartDrag = false;
    QPoint m_pressPoint;
    QPointF m_lastMousePoint;
    QBasicTimer m_autoScrollTimer;
    QBasicTimer m_tripleClickTimer;
    QPoint m_doubleClickPoint;
    // A drag from this memo in progress, whose data a drop here moves.
    const QMimeData *m_ownDrag = nullptr;
    bool m_ownDropMoved = false;
    // Where a drag over the memo would drop.
    std::optional<std::size_t> m_dropCaret;

    FileDropHandler m_fileDropHandler;
};

} // namespace platform
