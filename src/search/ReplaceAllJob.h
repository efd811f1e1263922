// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "SearchPattern.h"
#include "TextScan.h"

#include "TextBuffer.h"
#include "TextBytes.h"

#include <cstddef>
#include <string>

namespace search {

// Replace all, as a new whole text built in one pass over the old one, in
// steps short enough for the window to stay responsive; the memo then takes
// the new text as one edit, one undo step. The buffer must not change while
// the job is in use.
class ReplaceAllJob
{
public:
    enum class State
    {
        Working,
        Done,
        Failed,
    };

    // With a regular expression the replacement is a template ($1, ${name},
    // $$); otherwise it is put in as it is.
    ReplaceAllJob(const SearchPattern &pattern, const text::TextBuffer &buffer,
                  std::u16string replacement, std::size_t window = TextScan::kWindow);

    // Looks at about `budget` bytes more of the old text.
    State step(std::size_t budget);
    State state() const { return m_state; }
    std::size_t count() const { return m_count; }
    // How far the job has got, in bytes of the old text.
    std::size_t position() const { return m_copied; }
    // The library's message for a faulty template or a pattern too costly to
    // match.
    const std::string &failure() const { return m_failure; }
    // The new text, once done; the job keeps none of it.
    // In the storage a memo takes whole, without a copy.
    text::Bytes takeText() { return std::move(m_text); }

private:
    void copyUpTo(std::size_t offset);

    const SearchPattern &m_pattern;
    const text::TextBuffer &m_buffer;
    std::u16string m_replacement;
    std::string m_literalBytes;
    TextScan m_scan;
    State m_state = State::Working;
    std::size_t m_count = 0;
    // The old text up to here is in m_text, replaced.
    std::size_t m_copied = 0;
    text::Bytes m_text;
    std::string m_failure;
};

} // namespace search
