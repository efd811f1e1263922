// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBuffer.h"
#include "TextChange.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// How an edit groups with the one before it into undo steps, as a text box
// groups them: characters typed one after another are one step, and so are
// the bytes removed by a run of Backspace or Delete; anything else (a paste,
// a drop, a tag, a cut) is a step of its own.
enum class EditKind
{
    Typing,
    Deleting,
    Other,
};

// What endProgramEdit leaves to undo of the program's long edit.
enum class ProgramStep
{
    // Nothing: the steps from before stay when the program made no edit.
    None,
    // One step back to the text from before; no way forward again.
    UndoOnly,
    // One step back, and its redo forward to the text as it stands.
    UndoAndRedo,
};

// The undo and redo steps of one buffer. Every edit that should be undoable
// goes through edit(); undo() and redo() edit the buffer back and forth.
// An edit, undo or redo that throws leaves the buffer and the history as
// they were.
class UndoHistory
{
public:
    explicit UndoHistory(TextBuffer &buffer);

    // Edits the buffer and records the step, or adds it to the last step
    // when it continues it (see EditKind). Returns the change made.
    TextChange edit(std::size_t offset, std::size_t removed, std::string_view inserted,
                    EditKind kind);
    // The next edit starts a step of its own (the caret moved, the focus
    // went elsewhere).
    void closeGroup();

    bool canUndo() const;
    bool canRedo() const;
    // The change made, or nothing when there was no step.
    std::optional<TextChange> undo();
    std::optional<TextChange> redo();
    // Forgets every step (a whole new text).
    void clear();

    // A program's long edit of the whole text (a generated book) is one
    // step, never a series: from beginProgramEdit on, every edit goes
    // through programEdit or programReplaceAll, nothing is recorded, and no
    // undo or redo is possible. The first of them keeps the text as it was
    // before it (taken without a copy when it replaces the whole text).
    // endProgramEdit records the step asked for between the kept text and
    // the text as it stands. When no edit happened in between, the steps
    // from before are kept as they were; otherwise they are dropped.
    // A first edit that replaces the whole text (programReplaceAll, or
    // programEdit of all of it) keeps the old text without a copy; any other
    // first edit copies it. An edit() while the program edits is one of its
    // edits. beginProgramEdit during one, and programEdit, programReplaceAll
    // or endProgramEdit outside one, throw std::logic_error.
    void beginProgramEdit();
    TextChange programEdit(std::size_t offset, std::size_t removed, std::string_view inserted);
    void programReplaceAll(Bytes bytes);
    void endProgramEdit(ProgramStep step);
    bool inProgramEdit() const;

private:
    struct Step
    {
        EditKind kind = EditKind::Other;
        std::size_t offset = 0;
        std::string removed;
        std::string inserted;
        // A step of the whole text keeps only the text that is not in the
        // buffer (before it while it can be undone, after it while it can
        // be redone), and goes back and forth by swapping it with the
        // buffer's: no whole text is ever copied.
        bool wholeText = false;
        TextBuffer::DetachedText otherText;
        bool undoOnly = false;
    };

    bool continuesTyping(std::size_t offset, std::size_t removed, EditKind kind) const;
    bool continuesDeleting(std::size_t offset, std::size_t removed, std::string_view inserted,
                           EditKind kind) const;
    void checkRange(std::size_t offset, std::size_t removed) const;
    // Moves the last step of `from` to `to` and edits the buffer by it,
    // backwards (undo) or forwards (redo); the step goes back should the edit
    // fail.
    TextChange replay(std::vector<Step> &from, std::vector<Step> &to, bool backwards);

    TextBuffer &m_buffer;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_groupOpen = false;
    bool m_inProgramEdit = false;
    bool m_programEdited = false;
    TextBuffer::DetachedText m_textBeforeProgram;
};

} // namespace text
