// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Decoding.h"
#include "RussianReading.h"
#include "StreamDecoder.h"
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
constexpr std::size_t kMostBytesToCompare = kDetectionBytes;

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

// The bytes decoded whole; nothing at a fault. Decoded a part at a time
// into a string that grows as a Cyrillic text needs (two bytes of UTF-8 a
// letter), not into one sized for the rarest symbols.
std::optional<std::string> DecodeWhole(std::string_view bytes, Encoding encoding,
                                       StreamDecoder::Checks checks)
{
    constexpr std::size_t kPart = std::size_t{64} << 10;
    StreamDecoder decoder(encoding, checks);
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, kPart);
        bytes.remove_prefix(part.size());
        const std::size_t size = utf8.size();
        utf8.resize(size + StreamDecoder::MaxOutput(part.size()));
        const std::optional<char *> end = decoder.decode(part, utf8.data() + size);
        if (!end)
            return std::nullopt;
        utf8.resize(std::size_t(*end - utf8.data()));
    }
    if (!decoder.finish())
        return std::nullopt;
    return utf8;
}

// The beginning of a text decoded as far as it holds whole characters; the
// rest is not seen yet.
std::optional<std::string> DecodeBeginning(std::string_view bytes, Encoding encoding, bool whole)
{
    if (whole)
        return DecodeWhole(bytes, encoding, StreamDecoder::Checks::AnyCharacter);
    StreamDecoder decoder(encoding, StreamDecoder::Checks::AnyCharacter);
    std::string utf8(StreamDecoder::MaxOutput(bytes.size()), '\0');
    const std::optional<char *> end = decoder.decode(bytes, utf8.data());
    if (!end)
        return std::nullopt;
    utf8.resize(std::size_t(*end - utf8.data()));
    return utf8;
}

// UTF-16 without a byte order mark, in whichever byte order reads as text.
std::optional<Encoding> DetectUnmarkedUtf16(std::string_view bytes, bool whole)
{
    std::optional<Encoding> best;
    RussianReading bestReading;
    for (const Encoding encoding : Utf16ByteOrders(bytes)) {
        const std::optional<std::string> utf8 = DecodeBeginning(bytes, encoding, whole);
        if (!utf8)
            continue;
        const RussianReading reading = ReadAsRussian(*utf8);
        if (!IsPlausibleText(reading))
            continue;
        if (!best || reading.foreign < bestReading.foreign ||
            (reading.foreign == bestReading.foreign && reading.score > bestReading.score)) {
            best = encoding;
            bestReading = reading;
        }
    }
    return best;
}

// The code page whose reading of the text's beginning looks most like Russian.
std::optional<Encoding> DetectCodePage(std::string_view bytes)
{
    const std::string_view beginning = bytes.substr(0, kMostBytesToCompare);
    struct Candidate
    {
        Encoding encoding;
        RussianReading reading;
    };
    std::vector<Candidate> plausible;
    for (const Encoding encoding : kCodePages) {
        const std::optional<std::string> utf8 =
            DecodeWhole(beginning, encoding, StreamDecoder::Checks::AnyCharacter);
        if (!utf8)
            continue;
        const RussianReading reading = ReadAsRussian(*utf8);
        if (IsPlausibleRussian(reading))
            plausible.push_back(Candidate{encoding, reading});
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
    return chosen->encoding;
}

// The beginning without the end of a UTF-8 character it cuts off.
std::string_view WholeUtf8Characters(std::string_view bytes)
{
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0U) == 0x80U)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.substr(0, bytes.size() - back) : bytes;
    }
    return bytes;
}

} // namespace

std::string_view ByteOrderMarkOf(Encoding encoding)
{
    return MarkOf(encoding);
}

std::optional<DetectedEncoding> DetectEncoding(std::string_view beginning, bool whole)
{
    if (const std::optional<Encoding> marked = MarkedEncoding(beginning))
        return DetectedEncoding{*marked, true};
    const std::string_view text =
        WithoutDosEndMark(whole ? beginning : WholeUtf8Characters(beginning));
    if (IsWellFormedUtf8(text) && !HoldsControlCharacters(text))
        return DetectedEncoding{Encoding::Utf8, false};
    if (const std::optional<Encoding> utf16 = DetectUnmarkedUtf16(beginning, whole))
        return DetectedEncoding{*utf16, false};
    if (const std::optional<Encoding> codePage = DetectCodePage(WithoutDosEndMark(beginning)))
        return DetectedEncoding{*codePage, false};
    return std::nullopt;
}

std::optional<DecodedText> DecodeDetected(std::string_view bytes)
{
    const std::optional<DetectedEncoding> detected = DetectEncoding(bytes, true);
    if (!detected)
        return std::nullopt;
    if (detected->byteOrderMark)
        bytes.remove_prefix(MarkOf(detected->encoding).size());
    std::optional<std::string> utf8 =
        DecodeWhole(bytes, detected->encoding, StreamDecoder::Checks::TextOnly);
    if (!utf8)
        return std::nullopt;
    return DecodedText{detected->encoding, detected->byteOrderMark, std::move(*utf8)};
}

std::optional<std::string> DecodeAs(std::string_view bytes, Encoding encoding)
{
    const std::string_view mark = MarkOf(encoding);
    if (!mark.empty() && bytes.starts_with(mark))
        bytes.remove_prefix(mark.size());
    return DecodeWhole(bytes, encoding, StreamDecoder::Checks::AnyCharacter);
}

} // namespace encodings
