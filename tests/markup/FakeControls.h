/*
 * Keeps text, selection and progress values in plain memory behind the markup's control interfaces
 * and records what a run does with them, for a test to check afterwards. Operations that can be
 * made to fail call enter() first, so an injected failure strikes before any text or counter has
 * changed. Edits to a text raise its revision, while moving the memo's selection does not.
 * FakePump hands control back to the test in the middle of a run, so that it can play the user
 * there.
 */
#pragma once

#include "Controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// In-memory stand-ins for the window's controls. Each can be told to throw
// from one of its operations, to drive a run down its failure path.
namespace fakes {

using markup::Text;
using markup::TextView;

class Faulty
{
public:
    // The operation named here throws a std::runtime_error when called.
    std::string throwOn;

protected:
    void enter(const char *operation) const
    {
        // Compares the text of the names, so throwOn must be spelt exactly as the method is. The
        // exception carries the same name, by which a test can recognise it.
        if (throwOn == operation) {
            throw std::runtime_error(operation);
        }
    }
};

class FakeTextSource : public markup::TextSource, public Faulty
{
public:
    explicit FakeTextSource(Text text = {})
        : m_text(std::move(text))
    {}

    Text text() const override
    {
        // A read that throws is not counted.
        enter("text");
        ++m_reads;
        return m_text;
    }
    std::uint64_t revision() const override { return m_revision; }

    // An edit by the user.
    void setText(Text text)
    {
        // Goes round enter(), so a fault set for the run never hits the user's own edit.
        m_text = std::move(text);
        ++m_revision;
    }
    int reads() const { return m_reads; }

private:
    Text m_text;
    std::uint64_t m_revision = 1;
    // Mutable because text() is const and still has to count.
    mutable int m_reads = 0;
};

class FakeMemo : public markup::Memo, public Faulty
{
public:
    explicit FakeMemo(Text text = {})
        : m_text(std::move(text))
    {}

    Text text() const override
    {
        enter("text");
        return m_text;
    }
    std::uint64_t revision() const override { return m_revision; }
    void clear() override
    {
        enter("clear");
        change();
        m_text.clear();
    }
    void addLine(TextView line) override
    {
        enter("addLine");
        // One call counts as one change, although the line and its line break are appended
        // separately.
        change();
        m_text.append(line).append(markup::kCrLf);
    }
    void append(TextView bytes) override
    {
        enter("append");
        change();
        m_text.append(bytes);
    }
    std::int32_t length() const override { return static_cast<std::int32_t>(m_text.size()); }
    std::int32_t selStart() const override { return m_selStart; }
    void setSelStart(std::int32_t offset) override
    {
        // Drops the old selection, so setSelLength has to come after setSelStart to have an
        // effect.
        m_selStart = offset;
        m_selLength = 0;
    }
    void setSelLength(std::int32_t length) override { m_selLength = length; }
    void insert(std::int32_t offset, TextView bytes) override
    {
        enter("insert");
        // An offset equal to the length is allowed and appends: "abc" takes 0 to 3. Anything
        // outside fails the test and leaves text and counters alone, where std::string would
        // throw.
        if (offset < 0 || offset > length()) {
            ADD_FAILURE() << "insert at " << offset << " outside 0.." << length();
            return;
        }
        ++m_inserts;
        change();
        m_text.insert(static_cast<std::size_t>(offset), bytes);
    }

    // The user's own selection, made outside the markup's calls.
    void select(std::int32_t start, std::int32_t length)
    {
        m_selStart = start;
        m_selLength = length;
    }
    const Text &bytes() const { return m_text; }
    std::int32_t selLength() const { return m_selLength; }
    int changes() const { return m_changes; }
    int inserts() const { return m_inserts; }

private:
    void change()
    {
        ++m_changes;
        ++m_revision;
    }

    Text m_text;
    std::uint64_t m_revision = 1;
    std::int32_t m_selStart = 0;
    std::int32_t m_selLength = 0;
    int m_changes = 0;
    int m_inserts = 0;
};

class FakeProgressBar : public markup::ProgressBar, public Faulty
{
public:
    void setMin(std::int32_t value) override
    {
        enter("setMin");
        min = value;
    }
    void setMax(std::int32_t value) override
    {
        enter("setMax");
        // The minimum counts as it stands at this moment, so the order of setMin and setMax
        // matters. A maximum equal to the minimum passes.
        if (value < min) {
            throw std::out_of_range("maximum below minimum");
        }
        max = value;
    }
    void setPosition(std::int32_t value) override
    {
        enter("setPosition");
        // Kept in order and without a range check, so a test can follow the whole course.
        positions.push_back(value);
    }

    std::int32_t min = 0;
    std::int32_t max = 100;
    std::vector<std::int32_t> positions;
};

class FakePump : public markup::EventPump, public Faulty
{
public:
    void processMessages() override
    {
        enter("processMessages");
        // Counted before the callback, which therefore sees 1 on the first call. A call that
        // throws in enter() is not counted.
        ++calls;
        // Calling an empty std::function would throw.
        if (onEvents) {
            onEvents(calls);
        }
    }

    // What the user does while the events are handled, given the number of
    // this call, counted from 1.
    std::function<void(int call)> onEvents;
    int calls = 0;
};

class FakeMessageBox : public markup::MessageBox
{
public:
    // Builds a Text of its own, so the record outlives the caller's view.
    void showMessage(TextView text) override { shown.emplace_back(text); }

    std::vector<Text> shown;
};

} // namespace fakes
