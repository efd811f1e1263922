// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextScan.h"

#include "PatternCode.h"

#include "Cp1251Table.h"

#include <algorithm>
#include <new>
#include <utility>

namespace search {

// The match data and the JIT's stack, made once per scan.
struct TextScan::Matcher
{
    explicit Matcher(const pcre2_code *code)
        : data(pcre2_match_data_create_from_pattern(code, nullptr))
        , context(pcre2_match_context_create(nullptr))
        // The default 32 KiB runs out on a pattern with many alternatives
        // over a long match; 1 MiB is the most a scan keeps.
        , jitStack(pcre2_jit_stack_create(32 << 10, 1 << 20, nullptr))
    {
        if (data == nullptr || context == nullptr || jitStack == nullptr) {
            release();
            throw std::bad_alloc();
        }
        pcre2_jit_stack_assign(context, nullptr, jitStack);
    }
    Matcher(const Matcher &) = delete;
    Matcher &operator=(const Matcher &) = delete;
    ~Matcher() { release(); }

    void release()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(jitStack);
    }

    pcre2_match_data *data;
    pcre2_match_context *context;
    pcre2_jit_stack *jitStack;
    // The last match's start in the decoded window, for expand().
    PCRE2_SIZE startOffset = 0;
    std::uint32_t options = 0;
};

TextScan::TextScan(const SearchPattern &pattern, const text::TextBuffer &buffer, std::size_t from,
                   std::size_t last, std::size_t window)
    : m_pattern(&pattern)
    , m_buffer(&buffer)
    , m_position(std::min(from, buffer.size()))
    , m_last(std::min(last, buffer.size()))
    , m_window(std::max<std::size_t>(window, 1))
    , m_grownWindow(m_window)
    , m_finished(from > last || from > buffer.size())
    , m_matcher(std::make_unique<Matcher>(pattern.code().code))
{
    // PCRE2 wants a subject pointer even for an empty text.
    m_decoded.reserve(1);
}

TextScan::TextScan(TextScan &&) noexcept = default;
TextScan &TextScan::operator=(TextScan &&) noexcept = default;
TextScan::~TextScan() = default;

bool TextScan::finished() const
{
    return m_finished;
}

void TextScan::decode(std::size_t start, std::size_t end)
{
    const markup::Cp1251Table &table = markup::Cp1251();
    m_decoded.resize(end - start);
    m_decodedStart = start;
    char16_t *out = m_decoded.data();
    for (const std::string_view piece : m_buffer->pieces(start, end - start)) {
        for (const char byte : piece)
            *out++ = table.characterFor(static_cast<unsigned char>(byte));
    }
}

std::optional<Match> TextScan::next(std::size_t budget)
{
    const std::size_t size = m_buffer->size();
    const SearchPattern::Code &code = m_pattern->code();
    std::size_t looked = 0;
    while (!m_finished && looked < budget) {
        const std::size_t lookBehind = std::min(m_position, m_pattern->lookBehind());
        std::size_t windowEnd = m_decodedStart + m_decoded.size();
        // The window decoded for the last match serves for the next as long
        // as the scan is inside it: a book with a match in every line is not
        // decoded once per match.
        const bool inWindow = m_windowValid && m_position >= m_decodedStart + lookBehind &&
                              (m_position < windowEnd || windowEnd == size);
        const std::size_t positionBefore = m_position;
        if (!inWindow) {
            windowEnd = std::min(size, m_position + m_grownWindow);
            // A window never ends between a CR and its LF, where the text's
            // end would look like a line start.
            if (windowEnd < size && m_buffer->at(windowEnd - 1) == '\r')
                ++windowEnd;
            decode(m_position - lookBehind, windowEnd);
            m_windowValid = true;
            looked += windowEnd - m_position;
        }
        const std::size_t start = m_decodedStart;

        // Short of the text's end, a match that could go on past the window
        // is reported as partial instead of being cut short.
        std::uint32_t options = PCRE2_NO_UTF_CHECK;
        if (windowEnd < size)
            options |= PCRE2_PARTIAL_HARD;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(m_decoded.data());
        const PCRE2_SIZE startOffset = m_position - start;
        const int result = code.jit
                               ? pcre2_jit_match(code.code, subject, m_decoded.size(), startOffset,
                                                 options, m_matcher->data, m_matcher->context)
                               : pcre2_match(code.code, subject, m_decoded.size(), startOffset,
                                             options, m_matcher->data, m_matcher->context);
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_matcher->data);

        if (result >= 0) {
            const std::size_t matchStart = start + ovector[0];
            // \K may put the reported start behind the end.
            const std::size_t matchEnd = std::max(start + ovector[1], matchStart);
            if (matchStart > m_last) {
                m_finished = true;
                return std::nullopt;
            }
            m_position = matchEnd > matchStart ? matchEnd : matchEnd + 1;
            m_grownWindow = m_window;
            looked += std::max<std::size_t>(m_position - positionBefore, 1);
            m_finished = m_position > m_last;
            m_matcher->startOffset = startOffset;
            m_matcher->options = options;
            return Match{matchStart, matchEnd - matchStart};
        }
        if (result == PCRE2_ERROR_PARTIAL) {
            const std::size_t partialStart = start + ovector[0];
            // The next window starts at the partial match, or is longer.
            m_windowValid = false;
            if (partialStart > m_last) {
                m_finished = true;
            } else if (partialStart > m_position) {
                m_position = partialStart;
                m_grownWindow = m_window;
            } else {
                // A match as long as the window or longer: more text at once,
                // also in the next call should the budget run out now.
                m_grownWindow *= 2;
            }
            continue;
        }
        if (result == PCRE2_ERROR_NOMATCH) {
            if (windowEnd >= size || windowEnd > m_last)
                m_finished = true;
            else
                m_position = windowEnd;
            m_grownWindow = m_window;
            m_windowValid = false;
            continue;
        }
        m_failure = ErrorText(result);
        m_finished = true;
    }
    return std::nullopt;
}

TextScan::Expansion TextScan::expand(std::u16string_view replacement) const
{
    const auto subject = reinterpret_cast<PCRE2_SPTR>(m_decoded.data());
    const auto templateText = reinterpret_cast<PCRE2_SPTR>(replacement.data());
    const std::uint32_t options = PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                                  PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                                  PCRE2_NO_UTF_CHECK;
    Expansion expansion;
    expansion.text.resize(replacement.size() + 64);
    for (;;) {
        PCRE2_SIZE length = expansion.text.size();
        const int result = pcre2_substitute(
            m_pattern->code().code, subject, m_decoded.size(), m_matcher->startOffset, options,
            m_matcher->data, m_matcher->context, templateText, replacement.size(),
            reinterpret_cast<PCRE2_UCHAR *>(expansion.text.data()), &length);
        if (result == PCRE2_ERROR_NOMEMORY) {
            // The length needed is given back; one more for the terminator.
            expansion.text.resize(length + 1);
            continue;
        }
        if (result < 0) {
            expansion.text.clear();
            expansion.problem = ErrorText(result);
        } else {
            expansion.text.resize(length);
        }
        return expansion;
    }
}

std::string EncodeReplacement(std::u16string_view text)
{
    const markup::Cp1251Table &table = markup::Cp1251();
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t c : text) {
        const std::optional<unsigned char> byte = table.byteFor(c);
        bytes += byte ? char(*byte) : '?';
    }
    return bytes;
}

} // namespace search
