// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FakeControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace fakes {

// Keeps text, selection and counters in plain members, so that a test can drive the markup and
// then read what it did. Operations that can be told to throw call Faulty::enter before they touch
// any state, so an injected failure leaves the fake as it was. Each change of a memo's text ends
// in changed(), which raises the revision, while m_changes leaves out setText, the user's edit. A
// broken contract aborts instead of throwing, so no handler in the calling code can swallow it.
void ContractBroken(const char *control, const std::string &what)
{
    std::fprintf(stderr, "%s: contract broken: %s\n", control, what.c_str());
    std::fflush(stderr);
    std::abort();
}

void Faulty::enter(const char *operation) const
{
    // Compares the text, not the pointer. The operation goes on throwing until the test changes
    // throwOn.
    if (throwOn == operation) {
        throw std::runtime_error(operation);
    }
}

FakeTextSource::FakeTextSource(Text text)
    : m_text(std::move(text))
{}

TextView FakeTextSource::text() const
{
    enter("text");
    // Counted after enter, so a read that threw is left out; the counter is mutable because text()
    // is const.
    ++m_reads;
    return m_text;
}

void FakeTextSource::setText(Text text)
{
    m_text = std::move(text);
    ++m_revision;
}

FakeMemo::FakeMemo(Text text)
    : m_text(std::move(text))
{}

TextView FakeMemo::text() const
{
    enter("text");
    return m_text;
}

void FakeMemo::expectLength(std::size_t bytes)
{
    enter("expectLength");
    m_expectedLength = bytes;
    // Only the capacity grows; length() and the revision stay as they are.
    m_text.reserve(bytes);
}

void FakeMemo::clear()
{
    enter("clear");
    m_text.clear();
    m_selStart = 0;
    m_selLength = 0;
    m_caretInView = false;
    ++m_changes;
    changed();
}

void FakeMemo::addLine(TextView line)
{
    enter("addLine");
    m_text.append(line).append(markup::kCrLf);
    ++m_changes;
    changed();
}

// Appending moves neither the caret nor the selection, also when the caret
// stands at the end.
void FakeMemo::append(TextView bytes)
{
    enter("append");
    m_text.append(bytes);
    ++m_changes;
    changed();
}

std::int32_t FakeMemo::length() const
{
    // Past 2147483647 the cast below would no longer give the true length, and the offset checks
    // that rely on it would be wrong.
    if (m_text.size() > std::size_t{std::numeric_limits<std::int32_t>::max()}) {
        ContractBroken("FakeMemo", "text longer than an offset can count");
    }
    return static_cast<std::int32_t>(m_text.size());
}

void FakeMemo::setSelStart(std::int32_t offset)
{
    if (offset < 0 || offset > length()) {
        ContractBroken("FakeMemo::setSelStart", "offset " + std::to_string(offset) +
                                                    " outside 0.." + std::to_string(length()));
    }
    m_selStart = offset;
    // A new start drops the old selection, so setSelLength has to come after setSelStart.
    m_selLength = 0;
    m_caretInView = false;
}

void FakeMemo::setSelLength(std::int32_t selectionLength)
{
    // The start can be negative or past the end after select(), so it is checked again. The sum is
    // taken in 64 bits, where two large offsets cannot overflow.
    if (selectionLength < 0 || m_selStart < 0 ||
        std::int64_t{m_selStart} + selectionLength > length()) {
        ContractBroken("FakeMemo::setSelLength", "selection " + std::to_string(m_selStart) + "+" +
                                                     std::to_string(selectionLength) +
                                                     " outside 0.." + std::to_string(length()));
    }
    m_selLength = selectionLength;
    // Set for a length of 0 too, so setSelLength(0) is how a caller scrolls to a bare caret.
    m_caretInView = true;
}

// Like the document under a real memo: a selection end behind the insertion
// point moves along with the text; a caret standing exactly there moves to
// after the inserted bytes, while a selection that ends there keeps its end.
// A selection a test put outside the text stays where it was put.
void FakeMemo::insert(std::int32_t offset, TextView bytes)
{
    enter("insert");
    // Taken before the text grows: the offset and the old selection are both measured against the
    // old text.
    const std::int32_t oldLength = length();
    if (offset < 0 || offset > oldLength) {
        ContractBroken("FakeMemo::insert", "offset " + std::to_string(offset) + " outside 0.." +
                                               std::to_string(oldLength));
    }
    m_text.insert(static_cast<std::size_t>(offset), bytes);
    const std::int64_t start = m_selStart;
    const std::int64_t end = start + m_selLength;
    if (start >= 0 && m_selLength >= 0 && end <= oldLength) {
        const auto added = static_cast<std::int64_t>(bytes.size());
        const bool collapsed = m_selLength == 0;
        // With 2 bytes inserted at 5, a caret at 5 goes to 7, a selection 5..8 becomes 7..10, 4..6
        // stretches to 4..8 and 3..5 stays.
        const std::int64_t newStart = start >= offset ? start + added : start;
        const std::int64_t newEnd = collapsed ? newStart : end > offset ? end + added : end;
        m_selStart = static_cast<std::int32_t>(newStart);
        m_selLength = static_cast<std::int32_t>(newEnd - newStart);
    }
    ++m_inserts;
    ++m_changes;
    changed();
}

void FakeMemo::select(std::int32_t start, std::int32_t selectionLength)
{
    // Neither checked nor counted, and the revision stays, since the text is the same.
    m_selStart = start;
    m_selLength = selectionLength;
}

void FakeMemo::setText(Text text)
{
    m_text = std::move(text);
    m_selStart = 0;
    m_selLength = 0;
    changed();
}

void FakeMemo::changed()
{
    ++m_revision;
}

void FakeProgressBar::setMin(std::int32_t value)
{
    enter("setMin");
    min = value;
}

void FakeProgressBar::setMax(std::int32_t value)
{
    enter("setMax");
    // Checked against the minimum now in force, so a run moving the range below it must call
    // setMin first.
    if (value < min) {
        throw std::out_of_range("progress maximum below its minimum");
    }
    max = value;
}

void FakeProgressBar::setPosition(std::int32_t value)
{
    enter("setPosition");
    position = value;
    if (keepPositions) {
        positions.push_back(value);
    }
}

std::size_t FakeDeadline::allowance()
{
    enter("allowance");
    // The smaller of one ask's share and what the slice has left: with 10 bytes a slice and 4 an
    // ask, the calls give 4, 4, 2 and then 0 until newSlice().
    const int granted = std::min(m_bytesPerAsk, m_bytesPerSlice - m_granted);
    m_granted += granted;
    return static_cast<std::size_t>(granted);
}

} // namespace fakes
