#include "TextConversion.h"

#include "CommandError.h"

#include "Cp1251.h"

#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

// Small enough that a slice and its UTF-16 form stay in the cache.
constexpr std::size_t kSliceBytes = std::size_t{256} << 10;

struct TextPosition
{
    std::size_t line = 1;
    std::size_t column = 1;

    void advance(bool lineFeed, bool startsCharacter)
    {
        if (lineFeed) {
            ++line;
            column = 1;
        } else if (startsCharacter) {
            ++column;
        }
    }
};

std::string Describe(TextPosition position)
{
    return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column);
}

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// `prefix` is well-formed UTF-8; its continuation bytes add no column.
TextPosition PositionAfterUtf8(std::string_view prefix)
{
    TextPosition position;
    for (const char byte : prefix)
        position.advance(byte == '\n', !IsContinuationByte(byte));
    return position;
}

// The low half of a surrogate pair adds no column: the pair is one character.
TextPosition PositionInUtf16(QStringView text, qsizetype index, TextPosition position)
{
    for (qsizetype i = 0; i < index; ++i) {
        const QChar unit = text.at(i);
        position.advance(unit == u'\n', !unit.isLowSurrogate());
    }
    return position;
}

std::string CodePointName(char32_t codePoint)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
    return buffer;
}

std::string ByteName(unsigned char byte)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned>(byte));
    return buffer;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// Length of the well-formed sequence that starts at `at`, or 0.
std::size_t SequenceLength(std::string_view bytes, std::size_t at)
{
    const auto byteAt = [&](std::size_t i) -> unsigned char {
        return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
    };
    const unsigned char lead = byteAt(0);
    // The second byte's range depends on the lead byte: it is what rules out
    // overlong forms, surrogates and values beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (!InRange(byteAt(1), secondLow, secondHigh))
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!InRange(byteAt(i), 0x80, 0xBF))
            return 0;
    }
    return length;
}

} // namespace

std::optional<std::size_t> FindInvalidUtf8(std::string_view bytes)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Text is mostly ASCII: skip it eight bytes at a time.
        if (bytes.size() - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & kHighBits) == 0) {
                at += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(bytes, at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::nullopt;
}

markup::Text Utf8ToCp1251(std::string_view utf8, std::string_view what)
{
    // Editors put a byte order mark at the start, and windows-1251 has no
    // place for it; anywhere else U+FEFF is a character like any other. It
    // goes first, so positions count the characters an editor shows.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (utf8.starts_with(kByteOrderMark))
        utf8.remove_prefix(kByteOrderMark.size());

    if (const std::optional<std::size_t> invalid = FindInvalidUtf8(utf8)) {
        throw CommandError("the " + std::string(what) + " is not valid UTF-8: byte " +
                           ByteName(static_cast<unsigned char>(utf8[*invalid])) + " at " +
                           Describe(PositionAfterUtf8(utf8.substr(0, *invalid))));
    }

    // Converted in slices that stay in the cache, through one reused buffer:
    // a text of many megabytes never exists as a whole in UTF-16.
    markup::Text encoded;
    encoded.reserve(utf8.size()); // windows-1251 never takes more bytes
    QString slice(static_cast<qsizetype>(std::min(utf8.size(), kSliceBytes)), Qt::Uninitialized);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = std::min(at + kSliceBytes, utf8.size());
        while (end < utf8.size() && IsContinuationByte(utf8[end]))
            --end;
        const QByteArrayView bytes(utf8.data() + at, static_cast<qsizetype>(end - at));
        const QStringView text(slice.data(),
                               decoder.appendToBuffer(slice.data(), bytes) - slice.data());
        try {
            encoded += platform::EncodeCp1251(text);
        } catch (const platform::UnrepresentableCharacter &error) {
            const TextPosition sliceStart = PositionAfterUtf8(utf8.substr(0, at));
            throw CommandError("the " + std::string(what) + " holds " +
                               CodePointName(error.codePoint()) + " at " +
                               Describe(PositionInUtf16(text, error.index(), sliceStart)) +
                               ", which windows-1251 has no character for");
        }
        at = end;
    }
    return encoded;
}

std::string Cp1251ToUtf8(markup::TextView text)
{
    return platform::DecodeCp1251(text).toStdString();
}

namespace {

bool IsLoneLineFeed(markup::TextView text, std::size_t at)
{
    return at == 0 || text[at - 1] != markup::kCr;
}

} // namespace

markup::Text ConvertLineFeeds(markup::TextView text)
{
    // Two passes over memchr-fast searches: count, then copy the runs in
    // between, so the result is allocated once.
    std::size_t loneLineFeeds = 0;
    for (std::size_t lf = text.find(markup::kLf); lf != markup::TextView::npos;
         lf = text.find(markup::kLf, lf + 1)) {
        loneLineFeeds += IsLoneLineFeed(text, lf) ? 1 : 0;
    }

    markup::Text converted;
    converted.reserve(text.size() + loneLineFeeds);
    std::size_t runStart = 0;
    for (std::size_t lf = text.find(markup::kLf); lf != markup::TextView::npos;
         lf = text.find(markup::kLf, lf + 1)) {
        if (IsLoneLineFeed(text, lf)) {
            converted.append(text.substr(runStart, lf - runStart));
            converted += markup::kCr;
            runStart = lf;
        }
    }
    converted.append(text.substr(runStart));
    return converted;
}

} // namespace cli
