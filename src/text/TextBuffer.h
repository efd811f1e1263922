// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "GapBytes.h"
#include "LineIndex.h"
#include "TextChange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// Why a gap buffer: Save, Generate (reading the source) and the export all
// need the whole text as one contiguous view, and the memory budget allows no
// second copy of a 32 MiB text. A piece table or a rope would have to be
// flattened into a copy for that; a gap buffer only closes its gap, moving
// the bytes behind it once. Typing and a growing book edit at one place after
// another, which is where the gap already is, so they cost only their own
// bytes (amortised O(1)), and a book appended after one reserve() costs a
// memcpy. An edit elsewhere moves the gap there first: a memmove of the bytes
// in between, a few ms for 32 MiB, once per jump of the caret. The line index
// is gapped the same way (see LineIndex), so lineOf is a binary search and an
// edit changes only the entries next to it.
//
// Measured with bench/text on 32 MiB of 70-byte lines (CPU time, a shared
// two-core machine): appending the book in 64 KiB slices after one reserve
// takes 1.2 times a copy of its bytes into a fresh string (the difference is
// the line index); a key typed at the top or at the end takes about 0.1 us;
// the first key at the top after view() 1.9 ms, and view() after it 1.7 ms;
// lineOf 0.2 us; undo and redo of a generated book 0.07 us.

// The bytes of a memo's text (windows-1251, exactly as Save writes them,
// CR LF and any lone CR or LF included), with an index of its lines and
// notices of every change.
//
// A line ends at a CR LF pair; a lone CR or LF belongs to its line. The text
// "a\r\nb" has two lines, "a\r\n" two (the second empty), "" one.
//
// Every edit is one replace(): bytes removed at an offset, bytes inserted
// there. An edit that throws (out of memory) leaves the text, its line index
// and its revision as they were, and no listener hears of it.
class TextBuffer
{
public:
    using ChangeListener = std::function<void(const TextChange &)>;
    using Subscription = std::uint64_t;

    TextBuffer();
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;
    ~TextBuffer();

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    char at(std::size_t offset) const;

    // The bytes of [offset, offset + length), clamped to the text.
    std::string copy(std::size_t offset, std::size_t length) const;
    // The same range as at most two views, without a copy; valid until the
    // next edit or view().
    std::array<std::string_view, 2> pieces(std::size_t offset, std::size_t length) const;
    // The whole text as one view, valid until the next edit. The first call
    // after an edit away from the end may move bytes once.
    std::string_view view() const;

    // Makes room for a text of this many bytes, so appends up to it never
    // move the text again. Texts are limited to LineIndex::kLongestText
    // bytes; an edit past that throws std::length_error.
    void reserve(std::size_t bytes);

    // The one edit. Throws std::out_of_range when offset or removed reach
    // past the end; the text is then unchanged.
    void replace(std::size_t offset, std::size_t removed, std::string_view inserted);
    void insert(std::size_t offset, std::string_view bytes) { replace(offset, 0, bytes); }
    void remove(std::size_t offset, std::size_t length) { replace(offset, length, {}); }
    void append(std::string_view bytes) { replace(size(), 0, bytes); }
    // Replaces the whole text with these bytes, taking their storage, and
    // gives back the old text's bytes, without copying either. Listeners hear
    // one change of the whole text.
    Bytes exchange(Bytes bytes);
    // A copy of the bytes to hand to exchange(), with room behind them for
    // the first edits: the first key typed into a long text given whole then
    // moves no byte of it.
    static Bytes WithRoomToEdit(std::string_view bytes) { return GapBytes::WithRoomToEdit(bytes); }
    // The same exchange in place: afterwards the text is what bytes held and
    // bytes hold the old text. When it throws (out of memory), both are as
    // they were, which a by-value argument cannot promise.
    void swapText(Bytes &bytes);

    // A whole text out of a buffer together with its line index, so that it
    // goes back in (an undo of a generated book) without its lines being
    // counted again: swapping one in and out costs O(1) once the gap is
    // closed.
    class DetachedText
    {
    public:
        DetachedText() = default;
        explicit DetachedText(Bytes bytes)
            : m_bytes(std::move(bytes))
        {}
        std::string_view bytes() const { return {m_bytes.data(), m_bytes.size()}; }

    private:
        friend class TextBuffer;
        Bytes m_bytes;
        // Empty until the text has been in a buffer.
        std::optional<LineIndex> m_lines;
    };
    // Like swapText(Bytes &): the text becomes the detached one, which
    // becomes the old text with its index.
    void swapText(DetachedText &text);

    // The line index, kept up to date as edits happen.
    std::size_t lineCount() const;
    std::size_t lineStart(std::size_t line) const;
    // Without the line's CR LF.
    std::size_t lineLength(std::size_t line) const;
    // The line an offset lies on; the LF of a CR LF and the offset just
    // behind the text count to the line they end.
    std::size_t lineOf(std::size_t offset) const;
    // lineStart, lineLength and lineOf throw std::out_of_range past the
    // last line or the end of the text.

    // Changes with every edit, by anyone.
    std::uint64_t revision() const;

    // Listeners hear every change after it is made, in the order they
    // subscribed. A listener may read the buffer but not edit it. Listening
    // changes nothing of the text, so a reader of the buffer may listen.
    Subscription subscribe(ChangeListener listener) const;
    void unsubscribe(Subscription subscription) const;

private:
    void checkLength(std::size_t length) const;
    void notify(const TextChange &change);

    GapBytes m_bytes;
    LineIndex m_lines;
    std::uint64_t m_revision = 0;
    // Shared, so that a listener can be held for its call for sure: copying
    // the pointer cannot fail once the edit is made.
    mutable std::vector<std::pair<Subscription, std::shared_ptr<const ChangeListener>>> m_listeners;
    mutable Subscription m_lastSubscription = 0;
};

} // namespace text
