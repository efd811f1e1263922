// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The windows-1251 codec: every byte string survives decoding and encoding,
// strict encoding either round-trips or names the first character it cannot
// hold, and lossy encoding gives one byte per character, '?' for the ones it
// cannot hold.

#include "FuzzCheck.h"

#include "Cp1251.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The characters the 256 bytes decode to, one by one: by definition the only
// characters the code page holds.
struct CodePage
{
    std::array<char16_t, 256> byByte{};
    std::array<char16_t, 256> sorted{};

    CodePage()
    {
        for (std::size_t byte = 0; byte < byByte.size(); ++byte) {
            const char single = static_cast<char>(byte);
            const QString decoded = platform::DecodeCp1251(std::string_view(&single, 1));
            FUZZ_CHECK(decoded.size() == 1);
            byByte[byte] = decoded.front().unicode();
        }
        sorted = byByte;
        std::sort(sorted.begin(), sorted.end());
        // Distinct, or some byte could not be told from another after a round trip.
        FUZZ_CHECK(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
    }

    bool holds(char32_t codePoint) const
    {
        return codePoint <= 0xFFFF &&
               std::binary_search(sorted.begin(), sorted.end(), static_cast<char16_t>(codePoint));
    }
};

const CodePage &TheCodePage()
{
    static const CodePage codePage;
    return codePage;
}

struct Character
{
    char32_t codePoint;
    qsizetype units;
};

// A surrogate pair is one character; an unpaired surrogate is one on its own.
Character CharacterAt(const QString &text, qsizetype index)
{
    const QChar unit = text.at(index);
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        return {QChar::surrogateToUcs4(unit, text.at(index + 1)), 2};
    }
    return {unit.unicode(), 1};
}

// Builds UTF-16 text from the fuzz bytes. Mostly characters the code page
// holds, so that long representable texts are common, mixed with arbitrary
// units (lone surrogates included) and characters beyond the BMP.
QString TextFromBytes(const std::uint8_t *data, std::size_t size)
{
    QString text;
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t {
        return at < size ? data[at++] : 0;
    };
    while (at < size) {
        const std::uint8_t kind = next();
        switch (kind & 3U) {
        case 0: {
            const auto low = next();
            text.append(QChar(static_cast<char16_t>(low | next() << 8)));
            break;
        }
        case 1: {
            const auto low = next();
            const char32_t codePoint = 0x10000 + ((low | next() << 8) << 4 | (kind >> 4));
            text.append(QString::fromUcs4(&codePoint, 1));
            break;
        }
        default:
            text.append(QChar(TheCodePage().byByte[next()]));
            break;
        }
    }
    return text;
}

void CheckBytesRoundTrip(std::string_view bytes)
{
    const QString decoded = platform::DecodeCp1251(bytes);
    FUZZ_CHECK(decoded.size() == static_cast<qsizetype>(bytes.size()));
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        FUZZ_CHECK(decoded.at(i).unicode() ==
                   TheCodePage().byByte[static_cast<unsigned char>(bytes[std::size_t(i)])]);
    }
    FUZZ_CHECK(platform::EncodeCp1251(decoded) == bytes);
    FUZZ_CHECK(platform::EncodeCp1251Lossy(decoded) == bytes);
}

void CheckStrictEncoding(const QString &text)
{
    qsizetype firstUnrepresentable = -1;
    for (qsizetype i = 0; i < text.size();) {
        const Character character = CharacterAt(text, i);
        if (!TheCodePage().holds(character.codePoint)) {
            firstUnrepresentable = i;
            break;
        }
        i += character.units;
    }

    try {
        const std::string bytes = platform::EncodeCp1251(text);
        FUZZ_CHECK(firstUnrepresentable < 0);
        FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(text.size()));
        FUZZ_CHECK(platform::DecodeCp1251(bytes) == text);
    } catch (const platform::UnrepresentableCharacter &error) {
        FUZZ_CHECK(error.index() == firstUnrepresentable);
        FUZZ_CHECK(error.codePoint() == CharacterAt(text, firstUnrepresentable).codePoint);
        FUZZ_CHECK(!platform::IsCp1251Representable(error.codePoint()));
    }
}

void CheckLossyEncoding(const QString &text)
{
    const std::string bytes = platform::EncodeCp1251Lossy(text);
    std::size_t byte = 0;
    for (qsizetype i = 0; i < text.size(); ++byte) {
        const Character character = CharacterAt(text, i);
        i += character.units;
        FUZZ_CHECK(byte < bytes.size());
        const bool held = TheCodePage().holds(character.codePoint);
        FUZZ_CHECK(platform::IsCp1251Representable(character.codePoint) == held);
        const auto encoded = static_cast<unsigned char>(bytes[byte]);
        if (held) {
            FUZZ_CHECK(TheCodePage().byByte[encoded] == character.codePoint);
        } else {
            // Never the SUB control character, which some converters write
            // for what they cannot hold: a reader could not tell it from a
            // real one.
            FUZZ_CHECK(encoded == '?');
        }
        FUZZ_CHECK(encoded != 0x1A || character.codePoint == 0x1A);
    }
    FUZZ_CHECK(byte == bytes.size());
    FUZZ_CHECK(platform::DecodeCp1251(bytes) == platform::ReplaceUnrepresentable(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CheckBytesRoundTrip(std::string_view(reinterpret_cast<const char *>(data), size));
    const QString text = TextFromBytes(data, size);
    CheckStrictEncoding(text);
    CheckLossyEncoding(text);
    return 0;
}
