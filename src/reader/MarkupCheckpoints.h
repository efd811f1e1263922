// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MarkupScanner.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace reader {

// The markup scanner's state at places spread through a text, so that the
// state anywhere is a short scan away: a view that colours a page of a long
// book scans from the checkpoint before the page, never from the start.
//
// An edit makes the checkpoints before it stay as they are. Those after it
// are kept on trial: the text after them is unchanged, so once a scan
// reaches one and finds the state it holds, it and all after it hold again.
// Typing a letter into a book's text therefore costs a short scan to the
// next checkpoint, not a scan of the rest of the book; an edit that opens a
// comment changes every state after it and is scanned as far as it is seen.
// Appending scans only what was appended, and only when it is looked at.
class MarkupCheckpoints
{
public:
    // The bytes of [offset, offset + length) of the text, as at most two
    // views (text::TextBuffer::pieces).
    using Pieces = std::function<std::array<std::string_view, 2>(std::size_t, std::size_t)>;

    struct Checkpoint
    {
        std::size_t offset = 0;
        MarkupState state;
    };

    static constexpr std::size_t kSpacing = 64 * 1024;

    explicit MarkupCheckpoints(std::size_t spacing = kSpacing);

    // The text changed: at `offset`, `removed` bytes gave way to `inserted`.
    void edited(std::size_t offset, std::size_t removed, std::size_t inserted);

    // The last checkpoint at or before `offset` (not past the end of the
    // text), at most the spacing before it; scans the text up to it first
    // where no checkpoint holds yet.
    Checkpoint before(std::size_t offset, const Pieces &pieces);

    // The bytes scanned so far, for a check that an edit rescans little.
    std::size_t scannedBytes() const { return m_scanned; }

private:
    MarkupState scan(MarkupState state, std::size_t from, std::size_t to, const Pieces &pieces);

    // A checkpoint on trial, and whether its state follows from the one
    // before it on trial (no edit between them since): one found to hold
    // vouches only for those that follow it so.
    struct OnTrial
    {
        Checkpoint checkpoint;
        bool followsPrevious = false;
    };

    std::size_t m_spacing;
    // Checkpoints known to hold, the first at 0, in order of offset.
    std::vector<Checkpoint> m_holding;
    // Checkpoints after an edit, on trial, all after those that hold.
    std::vector<OnTrial> m_onTrial;
    std::size_t m_scanned = 0;
};

} // namespace reader
