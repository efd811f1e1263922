// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "AppendGatherer.h"
#include "ByteMirror.h"
#include "WidestLineRecord.h"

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
    // Appends at the end. The text has the bytes at once; the document takes
    // them in gathered, in one edit (see AppendGatherer).
    void append(std::string_view bytes);
    void flushAppends();
    // Appends are about to grow the text to this many bytes: room is made
    // now, while the text is small, instead of by doubling as it grows.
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
    // was. resumeUndo records again and leaves the step asked for between
    // the kept text and the text as it stands now. When the program made no
    // edit in between, the user's steps are kept as they were.
    void pauseUndo();
    void resumeUndo(UndoStep step);

    // With a handler, a drop or paste that carries local files inserts what
    // the handler makes of them, at the drop point or the caret, as one undo
    // step.
    void setFileDropHandler(FileDropHandler handler);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void stopRecordingIfPaused(std::string textBefore);
    void stopRecordingIfPaused();
    void relayout();
    void replaceWholeTextUnrecorded(std::string_view bytes);
    void swapWholeText(std::string &bytes);
    void insertAtSelection(std::string_view bytes);
    void handleKey(QKeyEvent *event);
    bool wholeLongTextSelected() const;
    static bool deletesTheSelection(const QKeyEvent &event);
    void emptyAsOneStep();
    void handleDrop(const QMimeData &source);
    bool carriesFiles(const QMimeData &source) const;

    ByteMirror m_mirror;
    AppendGatherer m_appends;
    WidestLineRecord m_widestLine;
    bool m_undoPaused = false;
    // The text as it was when a paused memo's recording stopped.
    std::optional<std::string> m_textBeforeProgram;
    FileDropHandler m_fileDropHandler;
};

} // namespace platform
