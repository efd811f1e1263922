// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "RussianReading.h"
#include "RussianBigrams.h"
#include "Utf8.h"

#include <algorithm>

namespace encodings {

namespace {

// Penalties are in hundredths of a nat, as the letter-pair table is.

// What a foreign character costs: more than the rarest letter pair, so that
// a reading full of box drawing never beats one of unlikely letters.
constexpr int kForeignPenalty = -1200;
// A lower-case letter followed by a capital inside a word: what cp1251 and
// KOI8-R make of each other's capitalised words.
constexpr int kCaseFlipPenalty = -400;
// Text begins with a capital, and every wrong reading of an all-caps
// heading in KOI8-R or windows-1251 is in lower case: a nudge that settles
// headings, too small to matter in prose.
constexpr int kLowerCaseStartPenalty = -200;
// A symbol such as "°" or "№" with letters on both sides: what windows-1251
// makes of the capitals of ISO-8859-5.
constexpr int kGluedSymbolPenalty = -600;
// The least average log-likelihood of a letter or word edge, penalties
// included, of a plausible reading. Prose averages about -2.5; all-caps
// headings of two short words reach -4.5, and a wrong code page's reading of
// prose falls far below.
constexpr double kLeastAverage = -5.0;
// Foreign characters allowed among the Russian letters: a rare symbol or a
// word in another Cyrillic alphabet.
constexpr int kMostForeignPerLetters = 20;

enum class Kind
{
    RussianLetter,
    Neutral,
    Foreign,
    Control,
};

bool IsControl(char32_t c)
{
    const bool whiteSpace = c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    return (c < 0x20 && !whiteSpace) || (c >= 0x7F && c <= 0x9F);
}

// Punctuation and symbols that Russian texts use, from the typographer's
// quotes and dashes to the numero sign.
bool IsTypographic(char32_t c)
{
    switch (c) {
    case 0x00A0: // no-break space
    case 0x00A7: // §
    case 0x00A9: // ©
    case 0x00AB: // «
    case 0x00AD: // soft hyphen
    case 0x00AE: // ®
    case 0x00B0: // °
    case 0x00B1: // ±
    case 0x00B7: // ·
    case 0x00BB: // »
    case 0x2116: // №
    case 0x2122: // ™
    case 0x20AC: // €
        return true;
    default:
        return c >= 0x2010 && c <= 0x2027; // dashes, quotes, bullets, ellipsis
    }
}

// ASCII, hyphens, dashes, the apostrophe and the soft hyphen may come between
// two letters; the other symbols do not.
bool MayStandBetweenLetters(char32_t c)
{
    return c < 0x80 || c == 0x00A0 || c == 0x00AD || (c >= 0x2010 && c <= 0x2015) || c == 0x2019;
}

Kind KindOf(char32_t c)
{
    if ((c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451)
        return Kind::RussianLetter;
    if (IsControl(c))
        return Kind::Control;
    // ASCII, and the Latin letters of Western European texts.
    if (c < 0x80 || (c >= 0xC0 && c < 0x0250 && c != 0xD7 && c != 0xF7) || IsTypographic(c))
        return Kind::Neutral;
    return Kind::Foreign;
}

bool IsCapital(char32_t letter)
{
    return (letter >= 0x0410 && letter <= 0x042F) || letter == 0x0401;
}

// The letter's place in "абвгдеёжзийклмнопрстуфхцчшщъыьэюя".
int LetterSymbol(char32_t letter)
{
    if (letter == 0x0401 || letter == 0x0451)
        return 6;
    const int index = static_cast<int>(IsCapital(letter) ? letter - 0x0410 : letter - 0x0430);
    return index < 6 ? index : index + 1;
}

int PairLog(int previous, int next)
{
    return kRussianBigramLog[static_cast<std::size_t>(previous * kRussianSymbols + next)];
}

} // namespace

RussianReading ReadAsRussian(std::string_view utf8)
{
    RussianReading reading;
    // In hundredths of a nat, as the table and the penalties are: sums of
    // whole numbers, so equal readings tie exactly.
    long long score = 0;
    int previous = kWordEdge;
    bool previousLower = false;
    bool seenLetter = false;
    // A symbol other than ASCII came right after a letter.
    bool symbolAfterLetter = false;
    const auto endWord = [&] {
        if (previous != kWordEdge) {
            score += PairLog(previous, kWordEdge);
            ++reading.scoredSymbols;
        }
        previous = kWordEdge;
        previousLower = false;
    };
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, at);
        ++reading.characters;
        switch (KindOf(c)) {
        case Kind::RussianLetter: {
            const int symbol = LetterSymbol(c);
            score += PairLog(previous, symbol);
            ++reading.scoredSymbols;
            ++reading.russianLetters;
            if (previousLower && IsCapital(c))
                score += kCaseFlipPenalty;
            if (!seenLetter && !IsCapital(c))
                score += kLowerCaseStartPenalty;
            if (symbolAfterLetter)
                score += kGluedSymbolPenalty;
            previous = symbol;
            previousLower = !IsCapital(c);
            seenLetter = true;
            symbolAfterLetter = false;
            break;
        }
        case Kind::Neutral:
            symbolAfterLetter = previous != kWordEdge && !MayStandBetweenLetters(c);
            endWord();
            break;
        case Kind::Foreign:
            symbolAfterLetter = false;
            endWord();
            score += kForeignPenalty;
            ++reading.foreign;
            break;
        case Kind::Control:
            symbolAfterLetter = false;
            endWord();
            reading.binary = true;
            break;
        }
    }
    endWord();
    reading.score = static_cast<double>(score) / 100.0;
    return reading;
}

bool HoldsControlCharacters(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x20 || byte == 0x7F) {
            if (IsControl(byte))
                return true;
        } else if (byte == 0xC2 && at + 1 < utf8.size()) {
            // U+0080 to U+009F: in well-formed UTF-8, 0xC2 is always a lead byte.
            const auto next = static_cast<unsigned char>(utf8[at + 1]);
            if (next <= 0x9F)
                return true;
        }
    }
    return false;
}

bool IsPlausibleRussian(const RussianReading &reading)
{
    if (reading.binary || reading.russianLetters == 0)
        return false;
    if (reading.foreign * kMostForeignPerLetters > reading.russianLetters)
        return false;
    return reading.score >= kLeastAverage * reading.scoredSymbols;
}

bool IsPlausibleText(const RussianReading &reading)
{
    return !reading.binary && reading.characters > 0 &&
           reading.foreign * kMostForeignPerLetters <= reading.characters;
}

} // namespace encodings
