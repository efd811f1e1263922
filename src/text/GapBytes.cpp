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
    const char *data = buffer_.data();
    const std::size_t end = offset + length;
    if (gapLength_ == 0 || end <= gapStart_) {
        return {std::string_view(data + offset, length), {}};
    }
    if (offset >= gapStart_) {
        return {std::string_view(data + offset + gapLength_, length), {}};
    }
    return {std::string_view(data + offset, gapStart_ - offset),
            std::string_view(data + gapStart_ + gapLength_, end - gapStart_)};
}

std::string_view GapBytes::contiguous() const
{
    moveGapTo(size());
    return {buffer_.data(), buffer_.size()};
}

bool GapBytes::holds(const char *byte) const
{
    const std::less<const char *> before;
    return !before(byte, buffer_.data()) && before(byte, buffer_.data() + buffer_.size());
}

void GapBytes::moveGapTo(std::size_t offset) const noexcept
{
    if (gapLength_ == 0) {
        gapStart_ = offset;
        return;
    }
    char *data = buffer_.data();
    if (offset < gapStart_) {
        std::memmove(data + offset + gapLength_, data + offset, gapStart_ - offset);
    } else if (offset > gapStart_) {
        std::memmove(data + gapStart_, data + gapStart_ + gapLength_, offset - gapStart_);
    }
    gapStart_ = offset;
    if (gapStart_ + gapLength_ == buffer_.size()) {
        // Shrinking never reallocates: the gap becomes spare capacity.
        buffer_.resize(gapStart_);
        gapLength_ = 0;
    }
}

std::size_t GapBytes::grownCapacity(std::size_t needed) const
{
    // An eighth more keeps appends amortised O(1) without doubling the memory
    // of a book that is already tens of MiB.
    return std::max(needed, buffer_.size() + buffer_.size() / 8 + kLeastGap);
}

void GapBytes::reserve(std::size_t bytes)
{
    contiguous();
    if (bytes <= buffer_.capacity()) {
        return;
    }
    // A fresh string gets exactly the capacity asked for; reserve() on this
    // one might round it up to twice the old capacity. A little more than
    // asked: the first keys typed into a book that filled its reserve, or
    // the first gap opened in it, then need not copy the whole book.
    Bytes grown;
    grown.reserve(bytes + GapFor(bytes));
    grown.append(buffer_);
    buffer_.swap(grown);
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
    if (length > buffer_.capacity()) {
        Bytes grown;
        grown.reserve(grownCapacity(length));
        grown.append(buffer_.data(), offset);
        grown.append(inserted);
        buffer_.swap(grown);
    } else {
        buffer_.resize(offset);
        buffer_.append(inserted);
    }
    gapStart_ = buffer_.size();
    gapLength_ = 0;
}

void GapBytes::replaceInside(std::size_t offset, std::size_t removed, std::string_view inserted)
{
    moveGapTo(offset);
    if (inserted.size() > gapLength_ + removed) {
        growGap(inserted.size() - gapLength_ - removed);
    }
    gapLength_ += removed;
    if (!inserted.empty()) {
        std::memcpy(buffer_.data() + gapStart_, inserted.data(), inserted.size());
    }
    gapStart_ += inserted.size();
    gapLength_ -= inserted.size();
}

void GapBytes::growGap(std::size_t bytes)
{
    const std::size_t grow = std::max(bytes, GapFor(size()));
    const std::size_t behind = buffer_.size() - gapStart_ - gapLength_;
    const std::size_t length = buffer_.size() + grow;
    if (length <= buffer_.capacity()) {
        buffer_.resize(length);
        char *data = buffer_.data();
        std::memmove(data + length - behind, data + gapStart_ + gapLength_, behind);
    } else {
        Bytes grown;
        grown.reserve(grownCapacity(length));
        grown.append(buffer_.data(), gapStart_);
        grown.append(gapLength_ + grow, '\0');
        grown.append(buffer_.data() + gapStart_ + gapLength_, behind);
        buffer_.swap(grown);
    }
    gapLength_ += grow;
}

void GapBytes::swap(Bytes &bytes) noexcept
{
    moveGapTo(size());
    buffer_.swap(bytes);
    gapStart_ = buffer_.size();
    gapLength_ = 0;
}

} // namespace text
