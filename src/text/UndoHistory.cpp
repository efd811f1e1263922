// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "UndoHistory.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace text {

namespace {

// Room for one more step, made before the buffer is edited so that recording
// the step afterwards cannot fail.
template <typename Steps> void MakeRoomForOne(Steps &steps)
{
    if (steps.size() == steps.capacity()) {
        steps.reserve(std::max<std::size_t>(8, 2 * steps.capacity()));
    }
}

} // namespace

UndoHistory::UndoHistory(TextBuffer &buffer)
    : m_buffer(buffer)
{}

void UndoHistory::checkRange(std::size_t offset, std::size_t removed) const
{
    if (offset > m_buffer.size() || removed > m_buffer.size() - offset) {
        throw std::out_of_range("UndoHistory: range past the end of the text");
    }
}

bool UndoHistory::continuesTyping(std::size_t offset, std::size_t removed, EditKind kind) const
{
    if (!m_groupOpen || m_undo.empty() || kind != EditKind::Typing || removed != 0) {
        return false;
    }
    const Step &last = m_undo.back();
    return last.kind == EditKind::Typing && !last.wholeText &&
           offset == last.offset + last.inserted.size();
}

bool UndoHistory::continuesDeleting(std::size_t offset, std::size_t removed,
                                    std::string_view inserted, EditKind kind) const
{
    if (!m_groupOpen || m_undo.empty() || kind != EditKind::Deleting || removed == 0 ||
        !inserted.empty()) {
        return false;
    }
    const Step &last = m_undo.back();
    if (last.kind != EditKind::Deleting || last.wholeText || !last.inserted.empty()) {
        return false;
    }
    // Backspace runs backwards, Delete stays where it is.
    return offset + removed == last.offset || offset == last.offset;
}

TextChange UndoHistory::edit(std::size_t offset, std::size_t removed, std::string_view inserted,
                             EditKind kind)
{
    if (m_inProgramEdit) {
        return programEdit(offset, removed, inserted);
    }
    checkRange(offset, removed);
    const TextChange change{offset, removed, inserted.size()};
    if (removed == 0 && inserted.empty()) {
        // Nothing to undo, and no reason to lose what can be redone.
        m_buffer.replace(offset, 0, {});
        return change;
    }
    // The steps are set as they will be before the buffer tells its
    // listeners of the edit, so that a listener asking canUndo() or canRedo()
    // hears the truth; should the edit fail, they are set back.
    std::vector<Step> undone;
    if (continuesTyping(offset, removed, kind)) {
        Step &last = m_undo.back();
        last.inserted.reserve(last.inserted.size() + inserted.size());
        undone.swap(m_redo);
        try {
            m_buffer.replace(offset, removed, inserted);
        } catch (...) {
            m_redo.swap(undone);
            throw;
        }
        last.inserted.append(inserted);
    } else if (continuesDeleting(offset, removed, inserted, kind)) {
        Step &last = m_undo.back();
        std::string gone = m_buffer.copy(offset, removed);
        const bool backwards = offset + removed == last.offset;
        if (backwards) {
            gone.append(last.removed);
        } else {
            gone.insert(0, last.removed);
        }
        undone.swap(m_redo);
        try {
            m_buffer.replace(offset, removed, inserted);
        } catch (...) {
            m_redo.swap(undone);
            throw;
        }
        last.removed.swap(gone);
        last.offset = offset;
    } else {
        Step step;
        step.kind = kind;
        step.offset = offset;
        step.removed = m_buffer.copy(offset, removed);
        step.inserted.assign(inserted);
        MakeRoomForOne(m_undo);
        m_undo.push_back(std::move(step));
        undone.swap(m_redo);
        try {
            m_buffer.replace(offset, removed, inserted);
        } catch (...) {
            m_undo.pop_back();
            m_redo.swap(undone);
            throw;
        }
    }
    m_groupOpen = true;
    return change;
}

void UndoHistory::closeGroup()
{
    m_groupOpen = false;
}

bool UndoHistory::canUndo() const
{
    return !m_inProgramEdit && !m_undo.empty();
}

bool UndoHistory::canRedo() const
{
    return !m_inProgramEdit && !m_redo.empty();
}

// Undo and redo move the step to the other side before the buffer tells its
// listeners of the edit, and back should the edit fail.
std::optional<TextChange> UndoHistory::undo()
{
    if (!canUndo()) {
        return std::nullopt;
    }
    const std::size_t before = m_buffer.size();
    if (m_undo.back().undoOnly) {
        // A run cut short leaves no state to go forward to: what is swapped
        // out is a partial book, and it goes, and so do the steps that were
        // undone back to it.
        Step step = std::move(m_undo.back());
        m_undo.pop_back();
        std::vector<Step> undone;
        undone.swap(m_redo);
        try {
            m_buffer.swapText(step.otherText);
        } catch (...) {
            m_undo.push_back(std::move(step));
            m_redo.swap(undone);
            throw;
        }
        m_groupOpen = false;
        return TextChange{0, before, m_buffer.size()};
    }
    return replay(m_undo, m_redo, true);
}

std::optional<TextChange> UndoHistory::redo()
{
    if (!canRedo()) {
        return std::nullopt;
    }
    return replay(m_redo, m_undo, false);
}

TextChange UndoHistory::replay(std::vector<Step> &from, std::vector<Step> &to, bool backwards)
{
    const std::size_t before = m_buffer.size();
    MakeRoomForOne(to);
    to.push_back(std::move(from.back()));
    from.pop_back();
    Step &step = to.back();
    const std::string &gone = backwards ? step.inserted : step.removed;
    const std::string &back = backwards ? step.removed : step.inserted;
    try {
        if (step.wholeText) {
            m_buffer.swapText(step.otherText);
        } else {
            m_buffer.replace(step.offset, gone.size(), back);
        }
    } catch (...) {
        from.push_back(std::move(to.back()));
        to.pop_back();
        throw;
    }
    m_groupOpen = false;
    if (step.wholeText) {
        return TextChange{0, before, m_buffer.size()};
    }
    return TextChange{step.offset, gone.size(), back.size()};
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_groupOpen = false;
}

void UndoHistory::beginProgramEdit()
{
    if (m_inProgramEdit) {
        throw std::logic_error("UndoHistory: the program is already editing");
    }
    m_inProgramEdit = true;
    m_programEdited = false;
    m_groupOpen = false;
}

TextChange UndoHistory::programEdit(std::size_t offset, std::size_t removed,
                                    std::string_view inserted)
{
    if (!m_inProgramEdit) {
        throw std::logic_error("UndoHistory: a program edit outside beginProgramEdit");
    }
    checkRange(offset, removed);
    const TextChange change{offset, removed, inserted.size()};
    if (m_programEdited) {
        m_buffer.replace(offset, removed, inserted);
        return change;
    }
    // A whole text replaced is taken as it is. An empty one is not: the
    // program may have made room in the buffer for what it is about to
    // append, and a new string would drop that room.
    if (offset == 0 && removed == m_buffer.size() && removed > 0) {
        TextBuffer::DetachedText text{Bytes(inserted)};
        m_buffer.swapText(text);
        m_textBeforeProgram = std::move(text);
    } else {
        TextBuffer::DetachedText before{Bytes(m_buffer.view())};
        m_buffer.replace(offset, removed, inserted);
        m_textBeforeProgram = std::move(before);
    }
    m_programEdited = true;
    return change;
}

void UndoHistory::programReplaceAll(Bytes bytes)
{
    if (!m_inProgramEdit) {
        throw std::logic_error("UndoHistory: a program edit outside beginProgramEdit");
    }
    TextBuffer::DetachedText text{std::move(bytes)};
    m_buffer.swapText(text);
    if (!m_programEdited) {
        m_textBeforeProgram = std::move(text);
        m_programEdited = true;
    }
}

void UndoHistory::endProgramEdit(ProgramStep step)
{
    if (!m_inProgramEdit) {
        throw std::logic_error("UndoHistory: endProgramEdit without beginProgramEdit");
    }
    if (m_programEdited) {
        if (step != ProgramStep::None) {
            MakeRoomForOne(m_undo);
        }
        m_undo.clear();
        m_redo.clear();
        if (step != ProgramStep::None) {
            Step whole;
            whole.wholeText = true;
            whole.otherText = std::move(m_textBeforeProgram);
            whole.undoOnly = step == ProgramStep::UndoOnly;
            m_undo.push_back(std::move(whole));
        }
        m_textBeforeProgram = TextBuffer::DetachedText();
    }
    m_inProgramEdit = false;
    m_programEdited = false;
    m_groupOpen = false;
}

bool UndoHistory::inProgramEdit() const
{
    return m_inProgramEdit;
}

} // namespace text
