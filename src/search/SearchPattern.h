// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace search {

// How the text typed into the find box is read.
struct SearchOptions
{
    // Off: letters match their other case too, Cyrillic (ё and Ё) included.
    bool matchCase = false;
    // A match may not begin or end inside a word: no letter, digit or
    // underscore right before or right after it.
    bool wholeWords = false;
    // The find box holds a regular expression (PCRE2's syntax); otherwise
    // every character of it stands for itself.
    bool regularExpression = false;
};

// Why a pattern cannot be searched for.
struct PatternProblem
{
    enum class Kind
    {
        Empty,
        InvalidExpression,
    };
    Kind kind = Kind::Empty;
    // For an invalid expression: the character of the pattern where the
    // fault was found, and the library's description of it (English).
    std::size_t offset = 0;
    std::string detail;
};

// A pattern compiled for searching the memo's text, as decoded from
// windows-1251 to UTF-16. Line breaks are CR LF, a lone CR or a lone LF: '^'
// and '$' match at each line's start and end, and '.' matches no line break
// character.
class SearchPattern
{
public:
    static std::variant<SearchPattern, PatternProblem> Compile(std::u16string_view pattern,
                                                               const SearchOptions &options);

    SearchPattern(SearchPattern &&) noexcept;
    SearchPattern &operator=(SearchPattern &&) noexcept;
    ~SearchPattern();

    // Whether a replacement is a template ($1, ${name}, $$) or literal text.
    bool expandsReplacement() const { return m_expandsReplacement; }
    // How many characters before a match's start the pattern may look at.
    std::size_t lookBehind() const { return m_lookBehind; }

    // The compiled code, for the scans (PatternCode.h).
    struct Code;
    const Code &code() const { return *m_code; }

private:
    explicit SearchPattern(std::unique_ptr<Code> code, bool expandsReplacement,
                           std::size_t lookBehind);

    std::unique_ptr<Code> m_code;
    bool m_expandsReplacement = false;
    std::size_t m_lookBehind = 1;
};

} // namespace search
