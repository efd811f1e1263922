// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "MemoDecorator.h"

#include <cstddef>
#include <optional>

namespace platform {
class Memo;
}

namespace windows {

// The match the find dialog selected, drawn as a selection while the dialog
// has the keyboard: a memo shows its own selection only while it has the
// focus. It shows only as long as the memo's selection is the match.
class MatchHighlight : public platform::MemoDecorator
{
public:
    explicit MatchHighlight(platform::Memo &memo);
    MatchHighlight(const MatchHighlight &) = delete;
    MatchHighlight &operator=(const MatchHighlight &) = delete;
    ~MatchHighlight() override;

    void show(std::size_t offset, std::size_t length);
    void decorate(std::size_t line, QList<QTextLayout::FormatRange> &formats) override;

private:
    platform::Memo &m_memo;
    std::size_t m_offset = 0;
    std::size_t m_length = 0;
};

} // namespace windows
