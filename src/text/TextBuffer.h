// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "TextChange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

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
    // move the text again.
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
    std::string exchange(std::string bytes);

    // The line index, kept up to date as edits happen.
    std::size_t lineCount() const;
    std::size_t lineStart(std::size_t line) const;
    // Without the line's CR LF.
    std::size_t lineLength(std::size_t line) const;
    // The line an offset lies on; the LF of a CR LF and the offset just
    // behind the text count to the line they end.
    std::size_t lineOf(std::size_t offset) const;

    // Changes with every edit, by anyone.
    std::uint64_t revision() const;

    // Listeners hear every change after it is made, in the order they
    // subscribed. A listener may read the buffer but not edit it.
    Subscription subscribe(ChangeListener listener);
    void unsubscribe(Subscription subscription);

private:
    struct Storage;
    // (the helper chooses the representation)
};

} // namespace text
