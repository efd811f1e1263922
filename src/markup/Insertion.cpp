// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Insertion.h"

#include <algorithm>
#include <limits>

namespace markup {

namespace {

std::int32_t SaturatedLength(std::size_t size)
{
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(size, kMax));
}

} // namespace

std::int32_t ClampOffset(std::int32_t offset, std::int32_t length)
{
    return std::clamp(offset, std::int32_t{0}, std::max(length, std::int32_t{0}));
}

Insertion InsertText(TextView text, std::int32_t selStart, TextView inserted)
{
    const std::int32_t caret = ClampOffset(selStart, SaturatedLength(text.size()));
    const auto split = static_cast<std::size_t>(caret);
    Insertion result{Text{}, caret};
    result.text.reserve(text.size() + inserted.size());
    result.text.append(text.substr(0, split)).append(inserted).append(text.substr(split));
    return result;
}

// The caret goes back in front of the inserted text so that tags inserted one
// after another without moving the caret end up in reverse order, each new one
// in front of the earlier ones; writers rely on that to build nested markup.
void InsertTextToMemo(Memo &memo, TextView inserted)
{
    const std::int32_t caret = ClampOffset(memo.selStart(), memo.length());
    if (!inserted.empty()) {
        // An empty edit would still leave an undo step behind in the memo.
        memo.insert(caret, inserted);
    }
    memo.setSelStart(caret);
    memo.setSelLength(0);
}

} // namespace markup
