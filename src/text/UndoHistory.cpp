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
    : buffer_(buffer)
{}

void UndoHistory::checkRange(std::size_t offset, std::size_t removed) const
{
    if (offset > buffer_.size() || removed > buffer_.size() - offset) {
        throw std::out_of_range("UndoHistory: range past the end of the text");
    }
}

bool UndoHistory::continuesTyping(std::size_t offset, std::size_t removed, EditKind kind) const
{
    if (!groupOpen_ || undo_.empty() || kind != EditKind::Typing || removed != 0) {
        return false;
    }
    const Step &last = undo_.back();
    return last.kind == EditKind::Typing && !last.wholeText &&
           offset == last.offset + last.inserted.size();
}

bool UndoHistory::continuesDeleting(std::size_t offset, std::size_t removed,
                                    std::string_view inserted, EditKind kind) const
{
    if (!groupOpen_ || undo_.empty() || kind != EditKind::Deleting || removed == 0 ||
        !inserted.empty()) {
        return false;
    }
    const Step &last = undo_.back();
    if (last.kind != EditKind::Deleting || last.wholeText || !last.inserted.empty()) {
        return false;
    }
    // Backspace runs backwards, Delete stays where it is.
    return offset + removed == last.offset || offset == last.offset;
}

TextChange UndoHistory::edit(std::size_t offset, std::size_t removed, std::string_view inserted,
                             EditKind kind)
{
    if (inProgramEdit_) {
        return programEdit(offset, removed, inserted);
    }
    checkRange(offset, removed);
    const TextChange change{offset, removed, inserted.size()};
    if (removed == 0 && inserted.empty()) {
        // Nothing to undo, and no reason to lose what can be redone.
        buffer_.replace(offset, 0, {});
        return change;
    }
    // The steps are set as they will be before the buffer tells its
    // listeners of the edit, so that a listener asking canUndo() or canRedo()
    // hears the truth; should the edit fail, they are set back.
    std::vector<Step> undone;
    if (continuesTyping(offset, removed, kind)) {
        Step &last = undo_.back();
        last.inserted.reserve(last.inserted.size() + inserted.size());
        undone.swap(redo_);
        try {
            buffer_.replace(offset, removed, inserted);
        } catch (...) {
            redo_.swap(undone);
            throw;
        }
        last.inserted.append(inserted);
    } else if (continuesDeleting(offset, removed, inserted, kind)) {
        Step &last = undo_.back();
        std::string gone = buffer_.copy(offset, removed);
        const bool backwards = offset + removed == last.offset;
        if (backwards) {
            gone.append(last.removed);
        } else {
            gone.insert(0, last.removed);
        }
        undone.swap(redo_);
        try {
            buffer_.replace(offset, removed, inserted);
        } catch (...) {
            redo_.swap(undone);
            throw;
        }
        last.removed.swap(gone);
        last.offset = offset;
    } else {
        Step step;
        step.kind = kind;
        step.offset = offset;
        step.removed = buffer_.copy(offset, removed);
        step.inserted.assign(inserted);
        MakeRoomForOne(undo_);
        undo_.push_back(std::move(step));
        undone.swap(redo_);
        try {
            buffer_.replace(offset, removed, inserted);
        } catch (...) {
            undo_.pop_back();
            redo_.swap(undone);
            throw;
        }
    }
    groupOpen_ = true;
    return change;
}

void UndoHistory::closeGroup()
{
    groupOpen_ = false;
}

bool UndoHistory::canUndo() const
{
    return !inProgramEdit_ && !undo_.empty();
}

bool UndoHistory::canRedo() const
{
    return !inProgramEdit_ && !redo_.empty();
}

// Undo and redo move the step to the other side before the buffer tells its
// listeners of the edit, and back should the edit fail.
std::optional<TextChange> UndoHistory::undo()
{
    if (!canUndo()) {
        return std::nullopt;
    }
    const std::size_t before = buffer_.size();
    if (undo_.back().undoOnly) {
        // A run cut short leaves no state to go forward to: what is swapped
        // out is a partial book, and it goes, and so do the steps that were
        // undone back to it.
        Step step = std::move(undo_.back());
        undo_.pop_back();
        std::vector<Step> undone;
        undone.swap(redo_);
        try {
            buffer_.swapText(step.otherText);
        } catch (...) {
            undo_.push_back(std::move(step));
            redo_.swap(undone);
            throw;
        }
        groupOpen_ = false;
        return TextChange{0, before, buffer_.size()};
    }
    return replay(undo_, redo_, true);
}

std::optional<TextChange> UndoHistory::redo()
{
    if (!canRedo()) {
        return std::nullopt;
    }
    return replay(redo_, undo_, false);
}

TextChange UndoHistory::replay(std::vector<Step> &from, std::vector<Step> &to, bool backwards)
{
    const std::size_t before = buffer_.size();
    MakeRoomForOne(to);
    to.push_back(std::move(from.back()));
    from.pop_back();
    Step &step = to.back();
    const std::string &gone = backwards ? step.inserted : step.removed;
    const std::string &back = backwards ? step.removed : step.inserted;
    try {
        if (step.wholeText) {
            buffer_.swapText(step.otherText);
        } else {
            buffer_.replace(step.offset, gone.size(), back);
        }
    } catch (...) {
        from.push_back(std::move(to.back()));
        to.pop_back();
        throw;
    }
    groupOpen_ = false;
    if (step.wholeText) {
        return TextChange{0, before, buffer_.size()};
    }
    return TextChange{step.offset, gone.size(), back.size()};
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
    groupOpen_ = false;
}

void UndoHistory::beginProgramEdit()
{
    if (inProgramEdit_) {
        throw std::logic_error("UndoHistory: the program is already editing");
    }
    inProgramEdit_ = true;
    programEdited_ = false;
    groupOpen_ = false;
}

TextChange UndoHistory::programEdit(std::size_t offset, std::size_t removed,
                                    std::string_view inserted)
{
    if (!inProgramEdit_) {
        throw std::logic_error("UndoHistory: a program edit outside beginProgramEdit");
    }
    checkRange(offset, removed);
    const TextChange change{offset, removed, inserted.size()};
    if (programEdited_) {
        buffer_.replace(offset, removed, inserted);
        return change;
    }
    // A whole text replaced is taken as it is. An empty one is not: the
    // program may have made room in the buffer for what it is about to
    // append, and a new string would drop that room.
    if (offset == 0 && removed == buffer_.size() && removed > 0) {
        TextBuffer::DetachedText text{Bytes(inserted)};
        buffer_.swapText(text);
        textBeforeProgram_ = std::move(text);
    } else {
        TextBuffer::DetachedText before{Bytes(buffer_.view())};
        buffer_.replace(offset, removed, inserted);
        textBeforeProgram_ = std::move(before);
    }
    programEdited_ = true;
    return change;
}

void UndoHistory::programReplaceAll(Bytes bytes)
{
    if (!inProgramEdit_) {
        throw std::logic_error("UndoHistory: a program edit outside beginProgramEdit");
    }
    TextBuffer::DetachedText text{std::move(bytes)};
    buffer_.swapText(text);
    if (!programEdited_) {
        textBeforeProgram_ = std::move(text);
        programEdited_ = true;
    }
}

void UndoHistory::endProgramEdit(ProgramStep step)
{
    if (!inProgramEdit_) {
        throw std::logic_error("UndoHistory: endProgramEdit without beginProgramEdit");
    }
    if (programEdited_) {
        if (step != ProgramStep::None) {
            MakeRoomForOne(undo_);
        }
        undo_.clear();
        redo_.clear();
        if (step != ProgramStep::None) {
            Step whole;
            whole.wholeText = true;
            whole.otherText = std::move(textBeforeProgram_);
            whole.undoOnly = step == ProgramStep::UndoOnly;
            undo_.push_back(std::move(whole));
        }
        textBeforeProgram_ = TextBuffer::DetachedText();
    }
    inProgramEdit_ = false;
    programEdited_ = false;
    groupOpen_ = false;
}

bool UndoHistory::inProgramEdit() const
{
    return inProgramEdit_;
}

} // namespace text
