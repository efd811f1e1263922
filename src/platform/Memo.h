// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QBasicTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A multi-line memo whose text is windows-1251 bytes with CR LF line breaks,
// offsets counted in bytes (CR LF counts two). A lone CR or LF written into it
// reads back unchanged and shows as a visible mark. Word wrap on, vertical
// scroll bar only, Tab moves the focus; the caret and selection stay while the
// memo lacks the focus.
//
// All text enters through one door: typing, an input method's text, a paste,
// a drop and the context menu's entries pass the windows-1251 filter before
// the document sees them, so the memo always holds exactly what would be
// saved. Copy, cut and drag put the memo's own bytes on the clipboard, so
// pasting them back gives the same bytes, a lone CR or LF included.
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Turns the local files of a drop or a paste into bytes to insert
    // (windows-1251, CR LF line breaks); nothing inserts nothing.
    using FileDropHandler = std::function<std::optional<std::string>(const QList<QUrl> &)>;

    explicit Memo(QWidget *parent = nullptr);
    ~Memo() override;

    // The whole text. Kept up to date as the document changes, so reading it
    // costs a copy, not a conversion.
    std::string text() const;
    // The same without the copy, valid until the text next changes.
    std::string_view view() const;
    // Replaces the whole text; does nothing when it equals the current one.
    // Afterwards the caret stands at 0 with nothing selected.
    void setText(std::string_view bytes);
    // Empties the text. Like a whole new text, keeps no undo history.
    void clear();
    // Puts the line and CR LF at the end of the text.
    void addLine(std::string_view line);
    // Appends at the end. Appends are gathered and reach the document in one
    // edit when anything else is asked of the memo, or from the event loop
    // about every 10 ms, so a long run of small appends stays cheap. Appending
    // moves neither the caret nor the selection.
    void append(std::string_view bytes);
    void flushAppends();
    // Appends are about to grow the text to this many bytes. The byte copy
    // makes room for them now, while it is empty, instead of doubling as it
    // grows: each doubling copies the whole text at once.
    void expectLength(std::size_t bytes);

    std::int32_t length() const;
    std::int32_t selStart() const;
    std::int32_t selLength() const;
    void setSelStart(std::int32_t offset);
    void setSelLength(std::int32_t length);
    // One edit of the document at the byte offset (clamped to 0..length),
    // one undo step; the caret is not moved by it.
    void insert(std::int32_t offset, std::string_view bytes);

    // Changes with every change of the text, by the program or the user.
    std::uint64_t revision() const;

    // A program's long edit of the whole text (a generated book) is no series
    // of undo steps: from pauseUndo on, the first edit by the program stops
    // the recording (which drops the older steps) and keeps the text as it
    // was. resumeUndo records again; with addStep, one step brings the kept
    // text back and its redo the text as it stands now. When the program made
    // no edit in between, the user's steps are kept as they were.
    void pauseUndo();
    void resumeUndo(bool addStep);

    // With a handler, a drop or paste that carries local files inserts what
    // the handler makes of them, at the drop point or the caret, as one undo
    // step.
    void setFileDropHandler(FileDropHandler handler);

    // Flushes the gathered appends of every memo; the application does this
    // before it handles events.
    static void flushAllAppends();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    class WholeTextStep;

    // An edit the memo makes itself: byte offset, bytes replaced there, the
    // new bytes and how many characters they are in the document.
    struct KnownEdit
    {
        std::int32_t start;
        std::int32_t removed;
        std::string_view bytes;
        qsizetype characters;
    };

    // A document position for a byte offset; an offset between the CR and the
    // LF of a line break lands on the break, in front of it.
    struct Location
    {
        int position;
        bool insideBreak;
    };

    Location locate(std::int32_t offset) const;
    std::int32_t offsetOf(int position) const;
    std::int32_t documentLength() const;
    const std::string &bytes() const;
    void flushPending() const;
    void stopUndoIfPaused(bool replacingAll) const;
    void parkWidestLineRecord();
    void replaceAround(QTextCursor &cursor, int start, int end, std::string_view bytes) const;
    void insertAtSelection(std::string_view bytes);
    void replaceWholeText(std::string bytes);
    void handleKey(QKeyEvent *event);
    void handleDrop(const QMimeData &source);
    bool carriesFiles(const QMimeData &source) const;
    void onContentsChange(int position, int removed, int added) noexcept;

    mutable std::string m_pendingAppends;
    mutable QBasicTimer m_flushTimer;
    std::uint64_t m_revision = 0;
    // The document's text as windows-1251 bytes, updated from each change of
    // the document; rebuilt whole only when an update could not be made.
    mutable std::string m_bytes;
    mutable bool m_bytesValid = true;
    // The bytes of a whole-text replacement under way, taken as they are
    // instead of converting the new document back.
    std::optional<std::string> m_wholeTextHint;
    // The memo's own edit under way, whose bytes need no converting back.
    mutable std::optional<KnownEdit> m_editHint;
    bool m_undoPaused = false;
    // The text as it was when a paused memo's recording stopped.
    mutable std::optional<std::string> m_textBeforeProgram;
    FileDropHandler m_fileDropHandler;
};

} // namespace platform
