// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "GapBytes.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace text {

namespace {

// A gap smaller than this is not worth moving the bytes behind it for.
constexpr std::size_t kLeastGap = 4096;

// The room a gap opens with, in proportion to the text, so that a long run of
// typing moves the bytes behind the gap only now and then.
std::size_t GapFor(std::size_t textSize)
{
    return std::max(kLeastGap, textSize / 64);
}

} // namespace

Bytes GapBytes::WithRoomToEdit(std::string_view bytes)
{
    Bytes text;
    text.reserve(bytes.size() + GapFor(bytes.size()));
    text.append(bytes);
    return text;
}

std::array<std::string_view, 2> GapBytes::pieces(std::size_t offset, std::size_t length) const
{
    const char *data = m_buffer.data();
    const std::size_t end = offset + length;
    if (m_gapLength == 0 || end <= m_gapStart) {
        return {std::string_view(data + offset, length), {}};
    }
    if (offset >= m_gapStart) {
        return {std::string_view(data + offset + m_gapLength, length), {}};
    }
    return {std::string_view(data + offset, m_gapStart - offset),
            std::string_view(data + m_gapStart + m_gapLength, end - m_gapStart)};
}

std::string_view GapBytes::contiguous() const
{
    moveGapTo(size());
    return {m_buffer.data(), m_buffer.size()};
}

bool GapBytes::holds(const char *byte) const
{
    const std::less<const char *> before;
    return !before(byte, m_buffer.data()) && before(byte, m_buffer.data() + m_buffer.size());
}

void GapBytes::moveGapTo(std::size_t offset) const noexcept
{
    if (m_gapLength == 0) {
        m_gapStart = offset;
        return;
    }
    char *data = m_buffer.data();
    if (offset < m_gapStart) {
        std::memmove(data + offset + m_gapLength, data + offset, m_gapStart - offset);
    } else if (offset > m_gapStart) {
        std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, offset - m_gapStart);
    }
    m_gapStart = offset;
    if (m_gapStart + m_gapLength == m_buffer.size()) {
        // Shrinking never reallocates: the gap becomes spare capacity.
        m_buffer.resize(m_gapStart);
        m_gapLength = 0;
    }
}

std::size_t GapBytes::grownCapacity(std::size_t needed) const
{
    // An eighth more keeps appends amortised O(1) without doubling the memory
    // of a book that is already tens of MiB.
    return std::max(needed, m_buffer.size() + m_buffer.size() / 8 + kLeastGap);
}

void GapBytes::reserve(std::size_t bytes)
{
    contiguous();
    if (bytes <= m_buffer.capacity()) {
        return;
    }
    // A fresh string gets exactly the capacity asked for; reserve() on this
    // one might round it up to twice the old capacity. A little more than
    // asked: the first keys typed into a book that filled its reserve, or
    // the first gap opened in it, then need not copy the whole book.
    Bytes grown;
    grown.reserve(bytes + GapFor(bytes));
    grown.append(m_buffer);
    m_buffer.swap(grown);
}

void GapBytes::replace(std::size_t offset, std::size_t removed, std::string_view inserted)
{
    if (offset + removed == size()) {
        replaceThroughEnd(offset, inserted);
    } else {
        replaceInside(offset, removed, inserted);
    }
}

void GapBytes::replaceThroughEnd(std::size_t offset, std::string_view inserted)
{
    // With the gap at offset, the bytes in front of it are those kept.
    moveGapTo(offset);
    const std::size_t length = offset + inserted.size();
    if (length > m_buffer.capacity()) {
        Bytes grown;
        grown.reserve(grownCapacity(length));
        grown.append(m_buffer.data(), offset);
        grown.append(inserted);
        m_buffer.swap(grown);
    } else {
        m_buffer.resize(offset);
        m_buffer.append(inserted);
    }
    m_gapStart = m_buffer.size();
    m_gapLength = 0;
}

void GapBytes::replaceInside(std::size_t offset, std::size_t removed, std::string_view inserted)
{
    moveGapTo(offset);
    if (inserted.size() > m_gapLength + removed) {
        growGap(inserted.size() - m_gapLength - removed);
    }
    m_gapLength += removed;
    if (!inserted.empty()) {
        std::memcpy(m_buffer.data() + m_gapStart, inserted.data(), inserted.size());
    }
    m_gapStart += inserted.size();
    m_gapLength -= inserted.size();
}

void GapBytes::growGap(std::size_t bytes)
{
    const std::size_t grow = std::max(bytes, GapFor(size()));
    const std::size_t behind = m_buffer.size() - m_gapStart - m_gapLength;
    const std::size_t length = m_buffer.size() + grow;
    if (length <= m_buffer.capacity()) {
        m_buffer.resize(length);
        char *data = m_buffer.data();
        std::memmove(data + length - behind, data + m_gapStart + m_gapLength, behind);
    } else {
        Bytes grown;
        grown.reserve(grownCapacity(length));
        grown.append(m_buffer.data(), m_gapStart);
        grown.append(m_gapLength + grow, '\0');
        grown.append(m_buffer.data() + m_gapStart + m_gapLength, behind);
        m_buffer.swap(grown);
    }
    m_gapLength += grow;
}

void GapBytes::swap(Bytes &bytes) noexcept
{
    moveGapTo(size());
    m_buffer.swap(bytes);
    m_gapStart = m_buffer.size();
    m_gapLength = 0;
}

} // namespace text
