// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

namespace encodings {

// How much a decoded text looks like Russian. A wrong code page turns
// Russian into letters in an unlikely order, letters whose case flips inside
// a word, box drawing, control characters and letters of other alphabets;
// each of those lowers the score.
struct RussianReading
{
    // The log-likelihood of the text's Russian letters and word edges under
    // the letter-pair table, less the penalties; comparable between readings
    // of the same bytes.
    double score = 0;
    int characters = 0;
    int russianLetters = 0;
    int scoredSymbols = 0;
    // Characters that no Russian text holds: box drawing, letters of other
    // alphabets, ideographs, private use...
    int foreign = 0;
    // Control characters other than white space: the bytes are not text.
    bool binary = false;
};

// Reads well-formed UTF-8. Letters are compared without case, so that an
// all-caps heading scores as its lower-case spelling would.
RussianReading ReadAsRussian(std::string_view utf8);

// Whether well-formed UTF-8 holds a control character other than white
// space: what ReadAsRussian reports as binary, found without reading the
// letters, for a whole file once its encoding is known.
bool HoldsControlCharacters(std::string_view utf8);

// True when the reading holds Russian prose rather than a wrong decoding:
// no control characters, few foreign characters and letter pairs that are
// likely enough.
bool IsPlausibleRussian(const RussianReading &reading);

// True when the reading is text of any alphabet near Cyrillic, Latin or
// punctuation, with no control characters: what a UTF-16 file without a byte
// order mark must look like to be taken as one.
bool IsPlausibleText(const RussianReading &reading);

} // namespace encodings
