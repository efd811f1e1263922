// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Insertion at the caret: the text splits at the clamped offset, the inserted
// bytes go in between, and the caret stays in front of them; the memo command
// agrees with the pure one.

#include "FakeControls.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "Insertion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Offsets near the text are where the interesting splits are; arbitrary
// 32-bit values probe the clamping. Drawn before the texts take the rest of
// the input, and fitted to the text afterwards.
struct OffsetChoice
{
    bool arbitrary;
    std::int32_t value;

    static OffsetChoice consume(FuzzedDataProvider &data)
    {
        if (data.ConsumeBool()) {
            return {true, data.ConsumeIntegral<std::int32_t>()};
        }
        return {false, data.ConsumeIntegral<std::uint16_t>()};
    }

    std::int32_t fitTo(std::size_t textLength) const
    {
        if (arbitrary) {
            return value;
        }
        // One of -2 .. textLength + 2.
        const auto span = static_cast<std::int64_t>(textLength) + 5;
        return static_cast<std::int32_t>(value % span - 2);
    }
};

std::int32_t ExpectedCaret(std::int32_t selStart, std::size_t textLength)
{
    if (selStart < 0) {
        return 0;
    }
    return static_cast<std::int32_t>(std::min(static_cast<std::size_t>(selStart), textLength));
}

void CheckInsertText(markup::TextView text, std::int32_t selStart, markup::TextView inserted)
{
    const std::int32_t caret = ExpectedCaret(selStart, text.size());
    const auto split = static_cast<std::size_t>(caret);
    const markup::Insertion result = markup::InsertText(text, selStart, inserted);
    FUZZ_CHECK(result.caret == caret);
    FUZZ_CHECK(result.text.size() == text.size() + inserted.size());
    FUZZ_CHECK(result.text.substr(0, split) == text.substr(0, split));
    FUZZ_CHECK(result.text.substr(split, inserted.size()) == inserted);
    FUZZ_CHECK(result.text.substr(split + inserted.size()) == text.substr(split));
    FUZZ_CHECK(markup::ClampOffset(selStart, static_cast<std::int32_t>(text.size())) == caret);
}

// Two insertions without a move of the caret in between: the memo ends up
// holding the second in front of the first, the caret in front of both.
void CheckInsertTextToMemo(const markup::Text &text, std::int32_t selStart, std::int32_t selLength,
                           markup::TextView first, markup::TextView second)
{
    fakes::FakeMemo memo(text);
    memo.select(selStart, selLength);
    const markup::Insertion expectedFirst = markup::InsertText(text, selStart, first);

    markup::InsertTextToMemo(memo, first);
    FUZZ_CHECK(memo.bytes() == expectedFirst.text);
    FUZZ_CHECK(memo.selStart() == expectedFirst.caret);
    FUZZ_CHECK(memo.selLength() == 0);
    FUZZ_CHECK(memo.caretInView());
    // Nothing to insert leaves no undo step in the memo.
    FUZZ_CHECK(memo.inserts() == (first.empty() ? 0 : 1));

    markup::InsertTextToMemo(memo, second);
    const markup::Insertion expectedSecond =
        markup::InsertText(expectedFirst.text, expectedFirst.caret, second);
    FUZZ_CHECK(memo.bytes() == expectedSecond.text);
    FUZZ_CHECK(memo.selStart() == expectedFirst.caret);
    FUZZ_CHECK(memo.selLength() == 0);
    const auto split = static_cast<std::size_t>(expectedFirst.caret);
    FUZZ_CHECK(memo.bytes().compare(split, second.size() + first.size(),
                                    markup::Text(second) + markup::Text(first)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // The offsets come from the end of the input, the texts from its start.
    const OffsetChoice selStartChoice = OffsetChoice::consume(provider);
    const std::int32_t selLength = provider.ConsumeIntegralInRange<std::int32_t>(0, 8);
    const std::vector<std::string> fields = fuzzing::SplitFields(provider, 3);
    const std::string &first = fields[0];
    const std::string &second = fields[1];
    const std::string &text = fields[2];
    const std::int32_t selStart = selStartChoice.fitTo(text.size());

    CheckInsertText(text, selStart, first);
    CheckInsertTextToMemo(text, selStart, selLength, first, second);
    return 0;
}
