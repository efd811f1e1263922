#pragma once

#include "FuzzCheck.h"

#include "Controls.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

// In-memory controls for running the markup's commands without a window.
// They check the contract of each call as strictly as a real control would
// react to a wrong one, so a caller that breaks it shows up as a crash.
namespace fuzzing {

// An edit: its text, and how often a command read it.
class FakeText : public markup::TextSource
{
public:
    explicit FakeText(markup::Text text)
        : m_text(std::move(text))
    {}

    markup::Text text() const override
    {
        ++m_reads;
        return m_text;
    }
    std::uint64_t revision() const override { return 0; }
    int reads() const { return m_reads; }

private:
    markup::Text m_text;
    mutable int m_reads = 0;
};

class FakeMemo : public markup::Memo
{
public:
    explicit FakeMemo(markup::Text text = {})
        : m_text(std::move(text))
    {}

    markup::Text text() const override { return m_text; }
    std::uint64_t revision() const override { return m_revision; }
    const markup::Text &contents() const { return m_text; }

    void clear() override { replace({}); }
    void addLine(markup::TextView line) override
    {
        m_text.append(line).append(markup::kCrLf);
        changed();
    }
    void append(markup::TextView bytes) override
    {
        m_text.append(bytes);
        changed();
    }
    std::int32_t length() const override
    {
        FUZZ_CHECK(m_text.size() <= std::size_t{std::numeric_limits<std::int32_t>::max()});
        return static_cast<std::int32_t>(m_text.size());
    }

    // The selection as the memo would report it. A real memo keeps it inside
    // the text; a fuzzer may put it anywhere to probe the callers' clamping.
    void select(std::int32_t start, std::int32_t length)
    {
        m_selStart = start;
        m_selLength = length;
    }
    std::int32_t selStart() const override { return m_selStart; }
    std::int32_t selLength() const { return m_selLength; }
    void setSelStart(std::int32_t offset) override
    {
        FUZZ_CHECK(offset >= 0 && offset <= length());
        m_selStart = offset;
        m_selLength = 0;
        m_caretInView = false;
    }
    void setSelLength(std::int32_t selectionLength) override
    {
        FUZZ_CHECK(selectionLength >= 0 && m_selStart >= 0 &&
                   m_selStart <= length() - selectionLength);
        m_selLength = selectionLength;
        m_caretInView = true;
    }
    // Whether the last change of the selection scrolled the caret into view.
    bool caretInView() const { return m_caretInView; }

    void insert(std::int32_t offset, markup::TextView bytes) override
    {
        FUZZ_CHECK(offset >= 0 && offset <= length());
        m_text.insert(static_cast<std::size_t>(offset), bytes);
        ++m_edits;
        changed();
    }
    // Undo steps that insertions left behind.
    int edits() const { return m_edits; }

private:
    void replace(markup::Text text)
    {
        m_text = std::move(text);
        changed();
    }
    // Like a text box, any change of the text resets the caret to the start.
    void changed()
    {
        ++m_revision;
        m_selStart = 0;
        m_selLength = 0;
        m_caretInView = false;
    }

    markup::Text m_text;
    std::uint64_t m_revision = 0;
    std::int32_t m_selStart = 0;
    std::int32_t m_selLength = 0;
    bool m_caretInView = false;
    int m_edits = 0;
};

class FakeProgressBar : public markup::ProgressBar
{
public:
    void setMin(std::int32_t value) override
    {
        FUZZ_CHECK(value <= max);
        min = value;
    }
    void setMax(std::int32_t value) override
    {
        if (value < min) {
            throw std::range_error("progress maximum below its minimum");
        }
        max = value;
    }
    void setPosition(std::int32_t value) override { positions.push_back(value); }

    // A range that no run sets, so a test can tell whether a run changed it.
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::vector<std::int32_t> positions;
};

// Handles nothing: no input arrives while a fuzzed run goes on.
class IdlePump : public markup::EventPump
{
public:
    void processMessages() override { ++calls; }
    int calls = 0;
};

class FakeMessageBox : public markup::MessageBox
{
public:
    void showMessage(markup::TextView text) override { messages.emplace_back(text); }
    std::vector<markup::Text> messages;
};

} // namespace fuzzing
