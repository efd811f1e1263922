// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace text {

// Joins a gapped byte store with an index of line starts and keeps the two in step. Edits of a
// range go through replace(), and whole-text swaps through the swapText() overloads. Each first
// checks lengths and does the index work that may throw, then changes the bytes, then installs the
// index, raises the revision and notifies the listeners. Line queries pass the current size to the
// index, because starts behind its gap are stored as distances from the end of the text.
TextBuffer::TextBuffer() = default;
TextBuffer::~TextBuffer() = default;

std::size_t TextBuffer::size() const
{
    return m_bytes.size();
}

char TextBuffer::at(std::size_t offset) const
{
    if (offset >= size()) {
        throw std::out_of_range("TextBuffer::at: offset past the end");
    }
    return m_bytes.at(offset);
}

std::string TextBuffer::copy(std::size_t offset, std::size_t length) const
{
    const auto [first, second] = pieces(offset, length);
    std::string bytes;
    bytes.reserve(first.size() + second.size());
    bytes.append(first);
    bytes.append(second);
    return bytes;
}

std::array<std::string_view, 2> TextBuffer::pieces(std::size_t offset, std::size_t length) const
{
    // Clamping offset first keeps the subtraction below from wrapping: with 10 bytes, offset 8 and
    // length 5 give 2 bytes, and offset 20 gives an empty range.
    offset = std::min(offset, size());
    length = std::min(length, size() - offset);
    return m_bytes.pieces(offset, length);
}

std::string_view TextBuffer::view() const
{
    return m_bytes.contiguous();
}

void TextBuffer::reserve(std::size_t bytes)
{
    m_bytes.reserve(std::min(bytes, LineIndex::kLongestText));
}

void TextBuffer::checkLength(std::size_t length) const
{
    if (length > LineIndex::kLongestText) {
        throw std::length_error("TextBuffer: text too long");
    }
}

void TextBuffer::replace(std::size_t offset, std::size_t removed, std::string_view inserted)
{
    const std::size_t length = size();
    // Compared by subtraction, since offset + removed could wrap around and pass; the first test
    // ensures that length - offset does not.
    if (offset > length || removed > length - offset) {
        throw std::out_of_range("TextBuffer::replace: range past the end");
    }
    // Tested on its own first, so that the sum in the next check adds two bounded numbers.
    if (inserted.size() > LineIndex::kLongestText) {
        throw std::length_error("TextBuffer: text too long");
    }
    checkLength(length - removed + inserted.size());
    // Bytes of this very text (a line duplicated from view()) would move
    // under the edit.
    std::string ownBytes;
    if (!inserted.empty() && m_bytes.holds(inserted.data())) {
        ownBytes.assign(inserted);
        inserted = ownBytes;
    }
    // The neighbours are read before the bytes move. The cast to unsigned char keeps byte 0xFF at
    // 255, apart from kNoByte, which is -1.
    const EditSite site{
        offset, removed, inserted,
        offset > 0 ? static_cast<unsigned char>(m_bytes.at(offset - 1)) : EditSite::kNoByte,
        offset + removed < length ? static_cast<unsigned char>(m_bytes.at(offset + removed))
                                  : EditSite::kNoByte};
    // Takes the length before the edit, which the stored distances still refer to. commit() scans
    // the inserted bytes again, so ownBytes has to outlive it.
    const LineIndex::Plan plan = m_lines.prepare(site, length);
    m_bytes.replace(offset, removed, inserted);
    m_lines.commit(site, plan);
    ++m_revision;
    notify(TextChange{offset, removed, inserted.size()});
}

Bytes TextBuffer::exchange(Bytes bytes)
{
    swapText(bytes);
    return bytes;
}

void TextBuffer::swapText(Bytes &bytes)
{
    checkLength(bytes.size());
    // Built before the swap, so that running out of memory here leaves both texts untouched.
    LineIndex lines = LineIndex::of(bytes);
    const std::size_t removed = size();
    m_bytes.swap(bytes);
    m_lines = std::move(lines);
    ++m_revision;
    notify(TextChange{0, removed, size()});
}

void TextBuffer::swapText(DetachedText &text)
{
    checkLength(text.m_bytes.size());
    if (!text.m_lines) {
        text.m_lines.emplace(LineIndex::of(text.m_bytes));
    }
    const std::size_t removed = size();
    m_bytes.swap(text.m_bytes);
    // Each index travels with its own bytes, so the old text comes back out already indexed and
    // the next swap skips the count.
    std::swap(m_lines, *text.m_lines);
    ++m_revision;
    notify(TextChange{0, removed, size()});
}

std::size_t TextBuffer::lineCount() const
{
    return m_lines.breakCount() + 1;
}

std::size_t TextBuffer::lineStart(std::size_t line) const
{
    if (line >= lineCount()) {
        throw std::out_of_range("TextBuffer::lineStart: no such line");
    }
    return line == 0 ? 0 : m_lines.startBehindBreak(line - 1, size());
}

std::size_t TextBuffer::lineLength(std::size_t line) const
{
    const std::size_t start = lineStart(line);
    const std::size_t end = line + 1 < lineCount() ? lineStart(line + 1) - 2 : size();
    return end - start;
}

std::size_t TextBuffer::lineOf(std::size_t offset) const
{
    if (offset > size()) {
        throw std::out_of_range("TextBuffer::lineOf: offset past the end");
    }
    return m_lines.startsUpTo(offset, size());
}

std::uint64_t TextBuffer::revision() const
{
    return m_revision;
}

TextBuffer::Subscription TextBuffer::subscribe(ChangeListener listener) const
{
    auto shared = std::make_shared<const ChangeListener>(std::move(listener));
    // The id is counted up only after the entry is stored, so a failed allocation uses none up.
    m_listeners.emplace_back(m_lastSubscription + 1, std::move(shared));
    return ++m_lastSubscription;
}

void TextBuffer::unsubscribe(Subscription subscription) const
{
    // Only emptied here: a listener may unsubscribe (itself or another) while
    // the listeners are being told of a change.
    for (auto &[id, listener] : m_listeners) {
        if (id == subscription) {
            listener = nullptr;
        }
    }
}

void TextBuffer::notify(const TextChange &change)
{
    // Emptied entries are dropped only here, before the loop, which relies on the vector not
    // shrinking while it runs.
    std::erase_if(m_listeners, [](const auto &entry) { return !entry.second; });
    // By index and through a copy of the pointer: a listener may subscribe
    // another, which can move the vector under the one being called.
    const std::size_t count = m_listeners.size();
    // The count is fixed beforehand, so a listener added during this round first hears the next
    // change.
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<const ChangeListener> listener = m_listeners[i].second;
        // The pointer is null when an earlier listener of this round unsubscribed this one; the
        // second test skips an empty std::function, which would throw when called.
        if (listener && *listener) {
            (*listener)(change);
        }
    }
}

} // namespace text
