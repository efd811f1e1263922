// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpellWords.h"

#include <array>

namespace spelling {

namespace {

// Cuts windows-1251 text into runs of letters, digits and inner hyphens, and reports those whose
// letters are all Russian. A table built at compile time gives the kind of each byte, and the run
// scanner decides by it where a run starts, goes on and ends. FindWords chooses the stretches to
// scan, either the whole line or the text between tags. The scanner gets the full text with bounds
// rather than a piece of it, so offsets count from the start of the line.
enum class ByteKind : unsigned char
{
    Other,
    RussianLetter,
    // A digit or a letter of another alphabet: part of a run, but a run
    // holding one is no Russian word.
    ForeignLetter,
    Hyphen,
};

constexpr std::array<ByteKind, 256> MakeKinds()
{
    // Zero-filling makes every byte Other until set below, which holds only while Other is the
    // first enumerator.
    std::array<ByteKind, 256> kinds{};
    for (unsigned byte = '0'; byte <= '9'; ++byte)
        kinds[byte] = ByteKind::ForeignLetter;
    for (unsigned byte = 'A'; byte <= 'Z'; ++byte)
        kinds[byte] = ByteKind::ForeignLetter;
    for (unsigned byte = 'a'; byte <= 'z'; ++byte)
        kinds[byte] = ByteKind::ForeignLetter;
    kinds['-'] = ByteKind::Hyphen;
    // А..я, Ё, ё.
    for (unsigned byte = 0xC0; byte <= 0xFF; ++byte)
        kinds[byte] = ByteKind::RussianLetter;
    kinds[0xA8] = ByteKind::RussianLetter;
    kinds[0xB8] = ByteKind::RussianLetter;
    // The other Cyrillic letters of windows-1251: Serbian, Macedonian,
    // Ukrainian and Belarusian.
    for (unsigned byte : {0x80u, 0x81u, 0x83u, 0x8Au, 0x8Cu, 0x8Du, 0x8Eu, 0x8Fu, 0x90u, 0x9Au,
                          0x9Cu, 0x9Du, 0x9Eu, 0x9Fu, 0xA1u, 0xA2u, 0xA3u, 0xA5u, 0xAAu, 0xAFu,
                          0xB2u, 0xB3u, 0xB4u, 0xBAu, 0xBCu, 0xBDu, 0xBEu, 0xBFu})
        kinds[byte] = ByteKind::ForeignLetter;
    return kinds;
}

constexpr std::array<ByteKind, 256> kKinds = MakeKinds();

ByteKind KindOf(char byte)
{
    // Where char is signed, 'я' (0xFF) would otherwise index the table at -1.
    return kKinds[static_cast<unsigned char>(byte)];
}

bool IsWordByte(ByteKind kind)
{
    return kind == ByteKind::RussianLetter || kind == ByteKind::ForeignLetter;
}

// Finds the runs in [begin, end) of text, appending the Russian ones.
void FindWordsIn(std::string_view text, std::size_t begin, std::size_t end,
                 std::vector<WordSpan> &words)
{
    std::size_t at = begin;
    while (at < end) {
        if (!IsWordByte(KindOf(text[at]))) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        // A foreign byte clears this for good but does not end the run; otherwise "5-й" would
        // report "й" alone.
        bool russian = true;
        while (at < end) {
            const ByteKind kind = KindOf(text[at]);
            if (IsWordByte(kind)) {
                russian = russian && kind == ByteKind::RussianLetter;
                ++at;
            } else if (kind == ByteKind::Hyphen && at + 1 < end &&
                       IsWordByte(KindOf(text[at + 1]))) {
                // A hyphen joins only when a letter or digit follows before `end`: "кто-то" is one
                // span of 6 bytes, while "кто--то" gives two words.
                ++at;
            } else {
                break;
            }
        }
        if (russian)
            words.push_back({start, at - start});
    }
}

} // namespace

std::vector<WordSpan> FindWords(std::string_view text, WordScope scope)
{
    std::vector<WordSpan> words;
    if (scope == WordScope::WholeLine) {
        FindWordsIn(text, 0, text.size(), words);
        return words;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t tag = text.find('<', at);
        const std::size_t textEnd = tag == std::string_view::npos ? text.size() : tag;
        FindWordsIn(text, at, textEnd, words);
        if (tag == std::string_view::npos)
            break;
        const std::size_t close = text.find('>', tag + 1);
        if (close == std::string_view::npos)
            break;
        // In "да<b>нет" the tag opens at 2 and closes at 4, so scanning resumes at 5 and the spans
        // are {0, 2} and {5, 3}.
        at = close + 1;
    }
    return words;
}

} // namespace spelling
