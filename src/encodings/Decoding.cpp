// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Decoding.h"
#include "Iconv.h"
#include "RussianReading.h"
#include "Uchardet.h"
#include "Utf16Pattern.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <vector>

namespace encodings {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Readings whose scores differ by less than this are a tie, which
// uchardet's guess settles. It settles nothing more: its mistakes fall on
// exactly the short and all-caps texts where the letter pairs are closest,
// and on fortunes-ru any weight above a tie made more headings go wrong than
// right. Scores are sums of hundredths, so a tie is an equal score.
constexpr double kTie = 0.005;
// uchardet takes about two milliseconds a kilobyte; a tie only happens on a
// few letters, which the file's beginning holds.
constexpr std::size_t kMostBytesForUchardet = 4096;
// The code pages' readings are compared on the text's beginning: many times
// the letters a choice needs, and a long file is decoded and read once, in
// the encoding chosen, instead of four times over.
constexpr std::size_t kMostBytesToCompare = std::size_t{64} << 10;

constexpr std::array kCodePages = {Encoding::Windows1251, Encoding::Koi8R, Encoding::Cp866,
                                   Encoding::Iso8859_5};

std::string_view MarkOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return kUtf8Mark;
    case Encoding::Utf16Le:
        return kUtf16LeMark;
    case Encoding::Utf16Be:
        return kUtf16BeMark;
    default:
        return {};
    }
}

// DOS editors ended a text with Ctrl+Z (0x1A), and older ones filled the
// file's last record up with it: an end mark, no part of the text. Only a
// single-byte reading drops it; in UTF-16 a 0x1A byte may be half of a
// letter ("К" is 04 1A).
std::string_view WithoutDosEndMark(std::string_view bytes)
{
    while (bytes.ends_with('\x1A'))
        bytes.remove_suffix(1);
    return bytes;
}

std::optional<Encoding> MarkedEncoding(std::string_view bytes)
{
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        if (bytes.starts_with(MarkOf(encoding)))
            return encoding;
    }
    return std::nullopt;
}

std::optional<std::string> Decode(std::string_view bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        if (!IsWellFormedUtf8(bytes))
            return std::nullopt;
        return std::string(bytes);
    }
    // The names are glibc iconv's names too, each a literal ending in NUL.
    return IconvToUtf8(bytes, EncodingName(encoding).data());
}

struct Candidate
{
    Encoding encoding;
    std::string utf8;
    RussianReading reading;
};

std::optional<DecodedText> Chosen(std::optional<Candidate> best)
{
    if (!best)
        return std::nullopt;
    return DecodedText{best->encoding, false, std::move(best->utf8)};
}

// UTF-16 without a byte order mark, in whichever byte order reads as text.
std::optional<DecodedText> DecodeUnmarkedUtf16(std::string_view bytes)
{
    std::optional<Candidate> best;
    for (const Encoding encoding : Utf16ByteOrders(bytes)) {
        std::optional<std::string> utf8 = Decode(bytes, encoding);
        if (!utf8)
            continue;
        const RussianReading reading = ReadAsRussian(*utf8);
        if (!IsPlausibleText(reading))
            continue;
        if (!best || reading.foreign < best->reading.foreign ||
            (reading.foreign == best->reading.foreign && reading.score > best->reading.score))
            best = Candidate{encoding, std::move(*utf8), reading};
    }
    return Chosen(std::move(best));
}

// The code page whose reading looks most like Russian.
std::optional<DecodedText> DecodeCodePage(std::string_view bytes)
{
    const std::string_view beginning = bytes.substr(0, kMostBytesToCompare);
    std::vector<Candidate> plausible;
    for (const Encoding encoding : kCodePages) {
        std::optional<std::string> utf8 = Decode(beginning, encoding);
        if (!utf8)
            continue;
        const RussianReading reading = ReadAsRussian(*utf8);
        if (IsPlausibleRussian(reading))
            plausible.push_back(Candidate{encoding, std::move(*utf8), reading});
    }
    if (plausible.empty())
        return std::nullopt;
    // Stable, so that without uchardet's word a tie goes to the more common code page.
    std::stable_sort(plausible.begin(), plausible.end(), [](const auto &a, const auto &b) {
        return a.reading.score > b.reading.score;
    });
    const auto tied = std::find_if(plausible.begin(), plausible.end(), [&](const auto &c) {
        return plausible.front().reading.score - c.reading.score >= kTie;
    });
    auto chosen = plausible.begin();
    if (tied - plausible.begin() > 1) {
        const std::optional<Encoding> guess = UchardetGuess(bytes.substr(0, kMostBytesForUchardet));
        const auto guessed = std::find_if(plausible.begin(), tied,
                                          [&](const auto &c) { return c.encoding == guess; });
        if (guessed != tied)
            chosen = guessed;
    }
    if (beginning.size() == bytes.size())
        return DecodedText{chosen->encoding, false, std::move(chosen->utf8)};
    // The rest of the file must be text in the chosen code page too.
    std::optional<std::string> utf8 = Decode(bytes, chosen->encoding);
    if (!utf8 || HoldsControlCharacters(*utf8))
        return std::nullopt;
    return DecodedText{chosen->encoding, false, std::move(*utf8)};
}

} // namespace

std::optional<DecodedText> DecodeDetected(std::string_view bytes)
{
    if (const std::optional<Encoding> marked = MarkedEncoding(bytes)) {
        std::optional<std::string> utf8 =
            DecodeAs(*marked == Encoding::Utf8 ? WithoutDosEndMark(bytes) : bytes, *marked);
        if (!utf8 || HoldsControlCharacters(*utf8))
            return std::nullopt;
        return DecodedText{*marked, true, std::move(*utf8)};
    }
    const std::string_view text = WithoutDosEndMark(bytes);
    if (IsWellFormedUtf8(text) && !HoldsControlCharacters(text))
        return DecodedText{Encoding::Utf8, false, std::string(text)};
    if (std::optional<DecodedText> utf16 = DecodeUnmarkedUtf16(bytes))
        return utf16;
    return DecodeCodePage(text);
}

std::optional<std::string> DecodeAs(std::string_view bytes, Encoding encoding)
{
    const std::string_view mark = MarkOf(encoding);
    if (!mark.empty() && bytes.starts_with(mark))
        bytes.remove_prefix(mark.size());
    return Decode(bytes, encoding);
}

} // namespace encodings
