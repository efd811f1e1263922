// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SearchPattern.h"

#include "PatternCode.h"

#include <algorithm>
#include <utility>

namespace search {

namespace {

// Every character of the find box stands for itself: ASCII punctuation is
// escaped with a backslash, which PCRE2 reads as that character whatever it
// is; letters, digits and other characters are literal as they are.
std::u16string Escaped(std::u16string_view text)
{
    std::u16string escaped;
    escaped.reserve(text.size() * 2);
    for (const char16_t c : text) {
        const bool asciiLetterOrDigit =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (c < 0x80 && !asciiLetterOrDigit)
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

struct CompileContext
{
    CompileContext()
        : context(pcre2_compile_context_create(nullptr))
    {
        if (context == nullptr)
            throw std::bad_alloc();
        // CR LF, a lone CR and a lone LF all end a line in the memo.
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
        pcre2_set_bsr(context, PCRE2_BSR_ANYCRLF);
    }
    CompileContext(const CompileContext &) = delete;
    CompileContext &operator=(const CompileContext &) = delete;
    ~CompileContext() { pcre2_compile_context_free(context); }

    pcre2_compile_context *context;
};

struct Compiled
{
    pcre2_code *code = nullptr;
    int error = 0;
    PCRE2_SIZE offset = 0;
};

Compiled CompileCode(std::u16string_view pattern, std::uint32_t options)
{
    CompileContext context;
    Compiled compiled;
    compiled.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options, &compiled.error, &compiled.offset, context.context);
    return compiled;
}

} // namespace

std::string ErrorText(int error)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(error, buffer, std::size(buffer));
    std::string text;
    // PCRE2's messages are ASCII.
    for (int i = 0; i < std::max(length, 0); ++i)
        text += char(buffer[i] < 0x80 ? buffer[i] : '?');
    return text;
}

std::variant<SearchPattern, PatternProblem> SearchPattern::Compile(std::u16string_view pattern,
                                                                   const SearchOptions &options)
{
    if (pattern.empty())
        return PatternProblem{PatternProblem::Kind::Empty, 0, {}};

    // Unicode properties for \w, \b and caseless matching: Cyrillic letters
    // are word characters and have their other case, ё and Ё included.
    // '^' also matches behind a line break that ends the text: the empty
    // line there is a line of the memo like any other.
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX;
    if (!options.matchCase)
        flags |= PCRE2_CASELESS;

    std::u16string body = options.regularExpression ? std::u16string(pattern) : Escaped(pattern);
    if (options.regularExpression) {
        // The user's expression is checked on its own first, so that a fault
        // is reported where the user made it, and a stray ')' cannot close
        // the group the whole-word test wraps it in.
        const Compiled alone = CompileCode(body, flags);
        if (alone.code == nullptr)
            return PatternProblem{PatternProblem::Kind::InvalidExpression, alone.offset,
                                  ErrorText(alone.error)};
        pcre2_code_free(alone.code);
    }
    // Not \b: a whole word is one that no word character touches, also when
    // the pattern itself begins or ends with a sign, as "<BR>" does.
    if (options.wholeWords)
        body = u"(?<!\\w)(?:" + body + u")(?!\\w)";

    const Compiled compiled = CompileCode(body, flags);
    if (compiled.code == nullptr) {
        // Only the wrapped expression failed: its offset means nothing to
        // the user.
        return PatternProblem{PatternProblem::Kind::InvalidExpression, 0,
                              ErrorText(compiled.error)};
    }
    auto code = std::make_unique<Code>(compiled.code);
    code->jit = pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;

    std::uint32_t lookBehind = 0;
    if (pcre2_pattern_info(code->code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind) != 0)
        lookBehind = 255;
    // One character more for \b, \B and '^', which look at the one before.
    return SearchPattern(std::move(code), options.regularExpression, std::size_t(lookBehind) + 1);
}

SearchPattern::SearchPattern(std::unique_ptr<Code> code, bool expandsReplacement,
                             std::size_t lookBehind)
    : m_code(std::move(code))
    , m_expandsReplacement(expandsReplacement)
    , m_lookBehind(lookBehind)
{}

SearchPattern::SearchPattern(SearchPattern &&) noexcept = default;
SearchPattern &SearchPattern::operator=(SearchPattern &&) noexcept = default;
SearchPattern::~SearchPattern() = default;

} // namespace search
