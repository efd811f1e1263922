// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpellChecker.h"

namespace spelling {

namespace {

// Scrolling through a whole library of books could keep adding words; past
// this many the answers are forgotten and asked for again as needed.
constexpr std::size_t kMostRemembered = 500'000;

} // namespace

SpellChecker::SpellChecker(std::unique_ptr<Dictionary> dictionary)
    : m_dictionary(std::move(dictionary))
{}

bool SpellChecker::isMisspelt(std::string_view cp1251Word)
{
    if (m_correct.find(cp1251Word) != m_correct.end() ||
        m_ignored.find(cp1251Word) != m_ignored.end())
        return false;
    if (m_misspelt.find(cp1251Word) != m_misspelt.end())
        return true;
    if (m_correct.size() + m_misspelt.size() >= kMostRemembered) {
        m_correct.clear();
        m_misspelt.clear();
    }
    const bool correct = m_dictionary->isCorrect(cp1251Word);
    (correct ? m_correct : m_misspelt).emplace(cp1251Word);
    return !correct;
}

std::vector<std::string> SpellChecker::suggestions(std::string_view cp1251Word) const
{
    return m_dictionary->suggestions(cp1251Word, kMostSuggestions);
}

void SpellChecker::ignoreAll(std::string_view cp1251Word)
{
    m_ignored.emplace(cp1251Word);
    if (const auto found = m_misspelt.find(cp1251Word); found != m_misspelt.end())
        m_misspelt.erase(found);
}

bool SpellChecker::hasChecked(std::string_view cp1251Word) const
{
    return m_correct.find(cp1251Word) != m_correct.end() ||
           m_misspelt.find(cp1251Word) != m_misspelt.end();
}

} // namespace spelling
