// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace spelling {

// A word of a windows-1251 text: its byte offset and length.
struct WordSpan
{
    std::size_t start = 0;
    std::size_t length = 0;

    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// Which bytes of a line may hold words to check.
enum class WordScope
{
    // All of it: the source text.
    WholeLine,
    // Only what lies outside '<' ... '>' on the line (a '<' left open hides
    // the rest of the line): the book markup, whose tags are no words.
    OutsideMarkup,
};

// The Russian words of windows-1251 text, in order. A word is a run of
// Cyrillic letters (ё and Ё included), with single hyphens inside it
// ("по-русски", "кто-нибудь"). A run that holds a digit or a letter of
// another alphabet ("5-й", "iPhone", "Windows-версия", a Ukrainian "її") is
// no Russian word and is left out whole: the Russian dictionary can say
// nothing right about it.
std::vector<WordSpan> FindWords(std::string_view text, WordScope scope = WordScope::WholeLine);

} // namespace spelling
