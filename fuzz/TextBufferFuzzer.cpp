// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The memos' text buffer and its undo history against a std::string model:
// any series of edits, undos, redos, program edits, exchanges, reserves and
// views leaves the same text as the model, a line index that agrees with a
// recount, change notices that replay the text exactly, and the undo and
// redo steps that a text box's grouping gives.

#include "FuzzCheck.h"

#include "TextBuffer.h"
#include "UndoHistory.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using text::EditKind;
using text::ProgramStep;
using text::TextBuffer;
using text::TextChange;
using text::UndoHistory;

// Long enough for the gap to grow past its least size a few times.
constexpr std::size_t kLongestText = 24 * 1024;

// Mostly the bytes that make and break lines.
std::string ConsumeBytes(FuzzedDataProvider &data)
{
    // Carriage return and line feed are half of the picks below 240, so CR LF pairs, lone halves
    // and pairs split by an edit all turn up often.
    static constexpr char kAlphabet[] = {'\r', '\n', 'a', '\xE0'};
    std::string bytes;
    const std::size_t length = data.ConsumeIntegralInRange<std::size_t>(0, 8);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t pick = data.ConsumeIntegral<std::uint8_t>();
        // Each of the four bytes gets 60 of the 256 values of pick, and 240 to 255 stand for
        // themselves. A pick of 5 gives kAlphabet[1], a line feed.
        bytes.push_back(pick < 240 ? kAlphabet[pick % 4] : static_cast<char>(pick));
    }
    // Now and then the same bytes many times over, to move the gap far.
    if (!bytes.empty() && data.ConsumeIntegralInRange<int>(0, 15) == 0) {
        // At most 8 * 2048 = 16384 bytes come out, which is below kLongestText. The whole-text
        // replacements rely on this, as they do not check the length themselves.
        const std::size_t times = data.ConsumeIntegralInRange<std::size_t>(1, 2048);
        std::string many;
        for (std::size_t i = 0; i < times; ++i) {
            many += bytes;
        }
        bytes.swap(many);
    }
    return bytes;
}

// Recounts the line starts from the model and holds the buffer's line index against them. Only the
// pair CR LF ends a line; a lone CR or LF is ordinary text. There is always at least one line, so
// an empty text has one line of length 0.
void CheckLines(const TextBuffer &buffer, const std::string &model)
{
    std::vector<std::size_t> starts{0};
    // Looks at each byte together with the one before it. In "a\r\nb" the pair is complete at i =
    // 2, so the starts are 0 and 3.
    for (std::size_t i = 1; i < model.size(); ++i) {
        if (model[i - 1] == '\r' && model[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    FUZZ_CHECK(buffer.lineCount() == starts.size());
    for (std::size_t line = 0; line < starts.size(); ++line) {
        FUZZ_CHECK(buffer.lineStart(line) == starts[line]);
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 2 : model.size();
        FUZZ_CHECK(buffer.lineLength(line) == end - starts[line]);
        // Around each start, where an off-by-one would show.
        for (std::size_t offset = starts[line] > 0 ? starts[line] - 1 : 0;
             offset <= std::min(starts[line] + 1, model.size()); ++offset) {
            const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
            FUZZ_CHECK(buffer.lineOf(offset) ==
                       static_cast<std::size_t>(after - starts.begin()) - 1);
        }
    }
    // The offset just past the last byte is valid too and belongs to the last line, even when that
    // line is empty because the text ends in CR LF.
    FUZZ_CHECK(buffer.lineOf(model.size()) == starts.size() - 1);
}

// Runs after every turn of both loops. It draws from the fuzzer's data itself, so the way the text
// is read varies from turn to turn.
void CheckText(const TextBuffer &buffer, const std::string &model, FuzzedDataProvider &data)
{
    FUZZ_CHECK(buffer.size() == model.size());
    // Through the gap sometimes, and sometimes through a closed one.
    if (data.ConsumeBool()) {
        // The two pieces are the text in order, and either may be empty. Their sizes are checked
        // first, so that the comparisons below cover the whole model.
        const auto [first, second] = buffer.pieces(0, model.size());
        FUZZ_CHECK(first.size() + second.size() == model.size());
        FUZZ_CHECK(model.compare(0, first.size(), first) == 0);
        FUZZ_CHECK(model.compare(first.size(), second.size(), second) == 0);
    } else {
        FUZZ_CHECK(buffer.view() == model);
    }
    if (!model.empty()) {
        const std::size_t offset = data.ConsumeIntegralInRange<std::size_t>(0, model.size() - 1);
        FUZZ_CHECK(buffer.at(offset) == model[offset]);
    }
    CheckLines(buffer, model);
}

// The undo history as a stack of whole texts, with the grouping rules
// written out the plain way.
struct HistoryModel
{
    // One undo step, kept as the whole text to go back to. With undoOnly set, undoing the step
    // leaves nothing to redo.
    struct Step
    {
        std::string before;
        bool undoOnly = false;
    };

    std::vector<Step> undo;
    // Whole texts to go forward to, the next one at the back.
    std::vector<std::string> redo;
    bool groupOpen = false;
    EditKind lastKind = EditKind::Other;
    // Where the next typed byte must go to join the open step: just behind the bytes last
    // inserted.
    std::size_t typingEnd = 0;
    // Offset of the last edit. A deletion that ends or starts here can join the open step.
    std::size_t deletingAt = 0;
    bool inProgram = false;
    // The text before the first edit of the running program edit. It stays empty until such an
    // edit happens, which is how the end of a program edit tells whether there is anything to
    // record.
    std::optional<std::string> beforeProgram;

    // Applies the edit to textModel and decides whether it opens a new undo step or joins the open
    // one. The caller has already checked the range against the text.
    void edit(std::string &textModel, std::size_t offset, std::size_t removed,
              const std::string &inserted, EditKind kind)
    {
        const std::string before = textModel;
        textModel.replace(offset, removed, inserted);
        if (inProgram) {
            // Only the first edit saves the text, so the whole program edit collapses into one
            // step at most. An edit that changes nothing counts here as well, because this test
            // comes before the one for empty edits.
            if (!beforeProgram) {
                beforeProgram = before;
            }
            return;
        }
        // An edit that neither removes nor inserts makes no step, keeps the redo texts and leaves
        // the open group as it was.
        if (removed == 0 && inserted.empty()) {
            return;
        }
        // Typing "a" at 5 sets typingEnd to 6, so typing at 6 with nothing removed joins the step.
        // Typing over a selection opens a new step, which later typing may then continue.
        const bool typingOn = groupOpen && lastKind == EditKind::Typing &&
                              kind == EditKind::Typing && removed == 0 && offset == typingEnd;
        // After a deletion at 5, Backspace removes one byte at 4 and matches by 4 + 1 == 5, while
        // Delete removes at 5 again and matches by the offset itself.
        const bool deletingOn = groupOpen && lastKind == EditKind::Deleting &&
                                kind == EditKind::Deleting && inserted.empty() && removed > 0 &&
                                (offset + removed == deletingAt || offset == deletingAt);
        // A joined edit pushes nothing: the step keeps the text from before its first edit, so one
        // undo takes back the whole run.
        if (!typingOn && !deletingOn) {
            undo.push_back({before, false});
        }
        lastKind = kind;
        typingEnd = offset + inserted.size();
        deletingAt = offset;
        // A Deleting step that inserted bytes takes no more deletions.
        if (kind == EditKind::Deleting && !inserted.empty()) {
            lastKind = EditKind::Other;
        }
        if (typingOn) {
            typingEnd = offset + inserted.size();
        }
        redo.clear();
        groupOpen = true;
    }
};

void RunHistory(FuzzedDataProvider &data)
{
    TextBuffer buffer;
    UndoHistory history(buffer);
    std::string model;
    HistoryModel steps;
    std::size_t caret = 0;

    std::string mirror;
    std::vector<TextChange> notices;
    // The mirror is built from the notices alone. It reads the inserted bytes back from the
    // buffer, so a notice has to come once the buffer holds the new text, and with offsets that
    // fit that text.
    buffer.subscribe([&](const TextChange &change) {
        notices.push_back(change);
        mirror.replace(change.offset, change.removed, buffer.copy(change.offset, change.inserted));
    });

    while (data.remaining_bytes() > 0) {
        notices.clear();
        const std::uint64_t revision = buffer.revision();
        std::optional<TextChange> reported;
        switch (data.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1:
        case 2: {
            const auto kind = static_cast<EditKind>(data.ConsumeIntegralInRange<int>(0, 2));
            const std::size_t removed =
                data.ConsumeIntegralInRange<std::size_t>(0, data.ConsumeBool() ? 2 : 64);
            // Mostly where a user types and deletes: at the caret, or just
            // in front of it as Backspace does.
            std::size_t offset = caret;
            switch (data.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                // Reaches one past the end of the text, so that an offset that must be refused is
                // drawn now and then.
                offset = data.ConsumeIntegralInRange<std::size_t>(0, model.size() + 1);
                break;
            case 1:
                offset = caret >= removed ? caret - removed : 0;
                break;
            default:
                break;
            }
            const std::string inserted = kind == EditKind::Deleting && data.ConsumeBool()
                                             ? std::string()
                                             : ConsumeBytes(data);
            // The subtraction is reached only when offset is within the text, so it cannot wrap.
            // With a size of 3, removing 2 at offset 2 is refused, as only 1 byte is left. The
            // checks after the switch then show that the refused edit changed nothing.
            if (offset > model.size() || removed > model.size() - offset) {
                bool refused = false;
                try {
                    history.edit(offset, removed, inserted, kind);
                } catch (const std::out_of_range &) {
                    refused = true;
                }
                FUZZ_CHECK(refused);
                break;
            }
            if (model.size() - removed + inserted.size() > kLongestText) {
                break;
            }
            reported = history.edit(offset, removed, inserted, kind);
            steps.edit(model, offset, removed, inserted, kind);
            caret = offset + inserted.size();
            FUZZ_CHECK(*reported == (TextChange{offset, removed, inserted.size()}));
            break;
        }
        case 3:
            history.closeGroup();
            // From here on even typing right at typingEnd opens a step of its own.
            steps.groupOpen = false;
            break;
        case 4: {
            reported = history.undo();
            // During a program edit undo is refused whatever the stack holds.
            const bool possible = !steps.inProgram && !steps.undo.empty();
            FUZZ_CHECK(reported.has_value() == possible);
            if (possible) {
                // Forward from a partial book is nowhere to go.
                if (steps.undo.back().undoOnly) {
                    // Texts left from undoing later edits go as well, since they followed on from
                    // the text that is now being left.
                    steps.redo.clear();
                } else {
                    // The current text has to be saved before the next lines replace it with the
                    // older one.
                    steps.redo.push_back(model);
                }
                model = steps.undo.back().before;
                steps.undo.pop_back();
                steps.groupOpen = false;
            }
            break;
        }
        case 5: {
            reported = history.redo();
            const bool possible = !steps.inProgram && !steps.redo.empty();
            FUZZ_CHECK(reported.has_value() == possible);
            if (possible) {
                // A step that comes back by redo is never undoOnly, because undoing such a step
                // puts no text on the redo stack.
                steps.undo.push_back({model, false});
                model = steps.redo.back();
                steps.redo.pop_back();
                steps.groupOpen = false;
            }
            break;
        }
        case 6:
            if (steps.inProgram) {
                const auto step = static_cast<ProgramStep>(data.ConsumeIntegralInRange<int>(0, 2));
                history.endProgramEdit(step);
                // A program edit that made no edits leaves the history as it was. Otherwise all
                // earlier steps go, and unless the step is None a single one takes their place,
                // leading back to the text from before the program edit.
                if (steps.beforeProgram) {
                    steps.undo.clear();
                    steps.redo.clear();
                    if (step != ProgramStep::None) {
                        steps.undo.push_back({*steps.beforeProgram, step == ProgramStep::UndoOnly});
                    }
                }
                steps.inProgram = false;
                steps.beforeProgram.reset();
            } else {
                history.beginProgramEdit();
                steps.inProgram = true;
            }
            // Beginning and ending a program edit both close the group, so typing never joins a
            // step across either.
            steps.groupOpen = false;
            break;
        case 7:
            if (steps.inProgram) {
                std::string book = ConsumeBytes(data);
                const std::string copy = book;
                history.programReplaceAll(text::Bytes(book));
                if (!steps.beforeProgram) {
                    // The model still holds the old text at this point, so this must come before
                    // the copy is assigned to it.
                    steps.beforeProgram = model;
                }
                model = copy;
            }
            break;
        case 8:
            if (steps.inProgram) {
                // The book grows at its end, or the program edits anywhere.
                const bool append = data.ConsumeBool();
                const std::size_t offset =
                    append ? model.size()
                           : data.ConsumeIntegralInRange<std::size_t>(0, model.size());
                const std::size_t removed =
                    append ? 0 : data.ConsumeIntegralInRange<std::size_t>(0, model.size() - offset);
                const std::string inserted = ConsumeBytes(data);
                if (model.size() - removed + inserted.size() > kLongestText) {
                    break;
                }
                reported = history.programEdit(offset, removed, inserted);
                steps.edit(model, offset, removed, inserted, EditKind::Other);
            }
            break;
        case 9:
            buffer.reserve(data.ConsumeIntegralInRange<std::size_t>(0, kLongestText));
            break;
        }
        FUZZ_CHECK(history.canUndo() == (!steps.inProgram && !steps.undo.empty()));
        FUZZ_CHECK(history.canRedo() == (!steps.inProgram && !steps.redo.empty()));
        FUZZ_CHECK(history.inProgramEdit() == steps.inProgram);
        // The revision goes up by exactly one for each notice, so a refused or skipped action must
        // leave it alone.
        FUZZ_CHECK(buffer.revision() == revision + notices.size());
        if (reported) {
            FUZZ_CHECK(notices.size() == 1 && notices.front() == *reported);
        }
        FUZZ_CHECK(mirror == model);
        CheckText(buffer, model, data);
        // Undo, redo and program edits do not move the caret, so a shorter text could leave it
        // past the end.
        caret = std::min(caret, model.size());
    }
}

// The buffer alone, with its own edits (inserting its own bytes among them)
// and exchanges.
void RunBuffer(FuzzedDataProvider &data)
{
    TextBuffer buffer;
    std::string model;
    std::string mirror;
    std::size_t noticeCount = 0;
    buffer.subscribe([&](const TextChange &change) {
        ++noticeCount;
        mirror.replace(change.offset, change.removed, buffer.copy(change.offset, change.inserted));
    });
    while (data.remaining_bytes() > 0) {
        const std::uint64_t revision = buffer.revision();
        const std::size_t noticesBefore = noticeCount;
        // How many notices and revisions this turn must produce. Refused edits, reserve and view()
        // leave it at 0, while a replacement counts as 1 even when it removes and inserts nothing.
        std::size_t edits = 0;
        switch (data.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
        case 1: {
            const std::size_t offset =
                data.ConsumeIntegralInRange<std::size_t>(0, model.size() + 1);
            const std::size_t removed = data.ConsumeIntegralInRange<std::size_t>(0, 64);
            const std::string inserted = ConsumeBytes(data);
            if (offset > model.size() || removed > model.size() - offset) {
                bool refused = false;
                try {
                    buffer.replace(offset, removed, inserted);
                } catch (const std::out_of_range &) {
                    refused = true;
                }
                FUZZ_CHECK(refused);
                break;
            }
            if (model.size() - removed + inserted.size() > kLongestText) {
                break;
            }
            buffer.replace(offset, removed, inserted);
            model.replace(offset, removed, inserted);
            edits = 1;
            break;
        }
        case 2: {
            // A piece of its own text, straight from view().
            const std::size_t offset = data.ConsumeIntegralInRange<std::size_t>(0, model.size());
            const std::size_t length =
                data.ConsumeIntegralInRange<std::size_t>(0, model.size() - offset);
            const std::size_t at = data.ConsumeIntegralInRange<std::size_t>(0, model.size());
            if (model.size() + length > kLongestText) {
                break;
            }
            // The inserted bytes lie in the buffer's own storage, which the insertion itself may
            // shift or outgrow. The target may also fall inside the piece: in "abcd", inserting
            // "bc" at 2 must give "abbccd".
            buffer.insert(at, buffer.view().substr(offset, length));
            model.insert(at, model.substr(offset, length));
            edits = 1;
            break;
        }
        case 3: {
            std::string bytes = ConsumeBytes(data);
            const std::string copy = bytes;
            // The buffer takes the new text and hands back the old one, which must equal the model
            // before the model is updated.
            const text::Bytes old = buffer.exchange(text::Bytes(bytes));
            FUZZ_CHECK(std::string_view(old) == model);
            model = copy;
            edits = 1;
            break;
        }
        case 4:
            buffer.reserve(data.ConsumeIntegralInRange<std::size_t>(0, kLongestText));
            break;
        case 5:
            FUZZ_CHECK(buffer.view() == model);
            break;
        }
        FUZZ_CHECK(noticeCount == noticesBefore + edits);
        FUZZ_CHECK(buffer.revision() == revision + edits);
        FUZZ_CHECK(mirror == model);
        CheckText(buffer, model, data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // One draw settles which of the two loops gets the whole rest of the input; each runs until
    // the data is used up.
    if (provider.ConsumeBool()) {
        RunHistory(provider);
    } else {
        RunBuffer(provider);
    }
    return 0;
}
