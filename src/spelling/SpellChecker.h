// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Dictionary.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace spelling {

// The spelling of one run of the program: a dictionary, the answers it gave
// so far and the words the user chose to ignore (kept in memory only, never
// written anywhere). The memos ask about the same words on every paint, so
// each word goes to Hunspell once.
//
// Not thread-safe: made on any thread, then used on one.
class SpellChecker
{
public:
    static constexpr std::size_t kMostSuggestions = 5;

    explicit SpellChecker(std::unique_ptr<Dictionary> dictionary);

    bool isMisspelt(std::string_view cp1251Word);
    // At most kMostSuggestions, best first.
    std::vector<std::string> suggestions(std::string_view cp1251Word) const;
    // The word counts as correct from now on, for the rest of the run.
    void ignoreAll(std::string_view cp1251Word);

    // Whether the dictionary has been asked about the word yet.
    bool hasChecked(std::string_view cp1251Word) const;

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const
        {
            return std::hash<std::string_view>{}(word);
        }
    };
    using WordSet = std::unordered_set<std::string, Hash, std::equal_to<>>;

    std::unique_ptr<Dictionary> m_dictionary;
    // Words the dictionary knows and words it does not; a book has some
    // tens of thousands of different words, so the two stay small.
    WordSet m_correct;
    WordSet m_misspelt;
    WordSet m_ignored;
};

} // namespace spelling
