// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Controls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// In-memory stand-ins for the window's controls, shared by the unit tests, the
// fuzzers and the benchmarks. They behave as the real controls do where the
// markup can see it: a memo keeps its caret through appends, moves it with
// insertions in front of it, puts it at 0 when cleared, and bumps its
// revision with every change. A call that breaks a control's contract (an
// offset outside the text, a selection past its end) aborts with a message,
// so a test, a fuzzer and a benchmark all stop at the faulty caller.
//
// Each fake can also be told to throw from one of its operations, to drive a
// run down its failure path.
namespace fakes {

using markup::Text;
using markup::TextView;

// Prints where the contract was broken and aborts.
[[noreturn]] void ContractBroken(const char *control, const std::string &what);

class Faulty
{
public:
    // The operation named here throws a std::runtime_error when called.
    std::string throwOn;

protected:
    void enter(const char *operation) const;
};

// A one-line edit or a memo the markup only reads.
class FakeTextSource : public markup::TextSource, public Faulty
{
public:
    explicit FakeTextSource(Text text = {});

    TextView text() const override;
    std::uint64_t revision() const override { return m_revision; }

    // An edit by the user.
    void setText(Text text);
    // How often the markup read the whole text.
    int reads() const { return m_reads; }

private:
    Text m_text;
    std::uint64_t m_revision = 0;
    mutable int m_reads = 0;
};

class FakeMemo : public markup::Memo, public Faulty
{
public:
    explicit FakeMemo(Text text = {});

    TextView text() const override;
    std::uint64_t revision() const override { return m_revision; }
    void clear() override;
    // Remembered, and the text makes room for it as a real memo's does.
    void expectLength(std::size_t bytes) override;
    void addLine(TextView line) override;
    void append(TextView bytes) override;
    std::int32_t length() const override;
    std::int32_t selStart() const override { return m_selStart; }
    void setSelStart(std::int32_t offset) override;
    void setSelLength(std::int32_t length) override;
    void insert(std::int32_t offset, TextView bytes) override;

    // The user's own selection, made outside the markup's calls. A real memo
    // keeps it inside the text; a test may put it anywhere to probe the
    // callers' clamping.
    void select(std::int32_t start, std::int32_t length);
    // The user replaces the whole text, as typing over a selection of all.
    void setText(Text text);

    const Text &bytes() const { return m_text; }
    std::int32_t selLength() const { return m_selLength; }
    // Whether the last change of the selection scrolled the caret into view.
    bool caretInView() const { return m_caretInView; }
    // Changes of the text made through the markup's calls.
    int changes() const { return m_changes; }
    // Insertions: each leaves one undo step in a real memo.
    int inserts() const { return m_inserts; }
    // The length the markup last said the text would grow to.
    std::size_t expectedLength() const { return m_expectedLength; }

private:
    void changed();

    Text m_text;
    std::uint64_t m_revision = 0;
    std::int32_t m_selStart = 0;
    std::int32_t m_selLength = 0;
    bool m_caretInView = false;
    int m_changes = 0;
    int m_inserts = 0;
    std::size_t m_expectedLength = 0;
};

class FakeProgressBar : public markup::ProgressBar, public Faulty
{
public:
    void setMin(std::int32_t value) override;
    // Throws std::out_of_range below the minimum; the range then stays.
    void setMax(std::int32_t value) override;
    void setPosition(std::int32_t value) override;

    // A range no run sets, so a test can tell whether a run changed it.
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::int32_t position = 0;
    // Every position set, in order, while keepPositions is on; a benchmark
    // turns it off so the bar costs nothing per byte.
    bool keepPositions = true;
    std::vector<std::int32_t> positions;
};

// A slice's deadline that hands out a given number of bytes a slice, at most
// `bytesPerAsk` of them at each ask (all at once when 0).
class FakeDeadline : public markup::Deadline, public Faulty
{
public:
    explicit FakeDeadline(int bytesPerSlice = 1, int bytesPerAsk = 0)
        : m_bytesPerSlice(bytesPerSlice)
        , m_bytesPerAsk(bytesPerAsk > 0 ? bytesPerAsk : bytesPerSlice)
    {}
    std::size_t allowance() override;

    // A new slice starts with its whole share.
    void newSlice() { m_granted = 0; }

private:
    int m_bytesPerSlice;
    int m_bytesPerAsk;
    int m_granted = 0;
};

class FakeMessageBox : public markup::MessageBox
{
public:
    void showMessage(TextView text) override { shown.emplace_back(text); }

    std::vector<Text> shown;
};

} // namespace fakes
