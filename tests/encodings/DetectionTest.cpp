// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Decoding.h"
#include "Encode.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

using encodings::DecodeDetected;
using encodings::DecodedText;
using encodings::Encoding;
using encodings::EncodingName;

// How a file is written: in which encoding, as iconv names it, and with or
// without a byte order mark.
struct FileEncoding
{
    const char *name;
    Encoding encoding;
    const char *iconvName;
    std::string_view mark;
};

const FileEncoding kFileEncodings[] = {
    {"Utf8", Encoding::Utf8, "UTF-8", ""},
    {"Utf8WithMark", Encoding::Utf8, "UTF-8", "\xEF\xBB\xBF"},
    {"Utf16Le", Encoding::Utf16Le, "UTF-16LE", ""},
    {"Utf16LeWithMark", Encoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    {"Utf16Be", Encoding::Utf16Be, "UTF-16BE", ""},
    {"Utf16BeWithMark", Encoding::Utf16Be, "UTF-16BE", "\xFE\xFF"},
    {"Windows1251", Encoding::Windows1251, "CP1251", ""},
    {"Koi8R", Encoding::Koi8R, "KOI8-R", ""},
    {"Cp866", Encoding::Cp866, "CP866", ""},
    {"Iso8859_5", Encoding::Iso8859_5, "ISO-8859-5", ""},
};

struct SampleText
{
    const char *name;
    std::string_view utf8;
};

// Only characters that every encoding has: no dashes or typographer's quotes,
// which KOI8-R, CP866 and ISO-8859-5 lack.
const SampleText kSampleTexts[] = {
    {"Short", "Он вернулся домой поздно вечером."},
    {"Long", "Утром над рекой стоял туман, и лодочник долго не решался отчалить. Пассажиры "
             "ждали на берегу, кутаясь в платки и переговариваясь вполголоса.\r\n"
             "- Подождём ещё немного, - сказал он наконец, - солнце поднимется, и всё "
             "разойдётся.\r\nК полудню туман действительно рассеялся, и лодка, тяжело "
             "осевшая под грузом мешков с мукой, медленно пошла вверх по течению."},
    // The heading uchardet takes for Thai in windows-1251.
    {"CapsGlavaPervaya", "ГЛАВА ПЕРВАЯ"},
    {"CapsPartTwo", "ЧАСТЬ ВТОРАЯ. ВОЗВРАЩЕНИЕ"},
    // uchardet takes this one in windows-1251 for KOI8-R.
    {"CapsThreeWords", "ДОРОГА НА СЕВЕР"},
    {"CapsLong", "ЧАСТЬ ПЕРВАЯ. ДОРОГА ДОМОЙ.\r\nГЛАВА ПЕРВАЯ. ВСТРЕЧА НА ПЕРЕПРАВЕ"},
    {"CapsWithLowerCaseText", "ГЛАВА ТРЕТЬЯ\r\nВ доме было тихо."},
};

void PrintTo(const FileEncoding &row, std::ostream *out)
{
    *out << row.name;
}

void PrintTo(const SampleText &row, std::ostream *out)
{
    *out << row.name;
}

class DetectionTest : public testing::TestWithParam<std::tuple<FileEncoding, SampleText>>
{
};

TEST_P(DetectionTest, FindsTheEncodingAndDecodesTheText)
{
    const auto &[file, sample] = GetParam();
    const std::string bytes = std::string(file.mark) + EncodeWithIconv(sample.utf8, file.iconvName);

    const std::optional<DecodedText> decoded = DecodeDetected(bytes);

    ASSERT_TRUE(decoded.has_value()) << "refused";
    EXPECT_EQ(EncodingName(decoded->encoding), EncodingName(file.encoding));
    EXPECT_EQ(decoded->byteOrderMark, !file.mark.empty());
    EXPECT_EQ(decoded->utf8, sample.utf8);
}

INSTANTIATE_TEST_SUITE_P(EachEncodingAndText, DetectionTest,
                         testing::Combine(testing::ValuesIn(kFileEncodings),
                                          testing::ValuesIn(kSampleTexts)),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// Two short words give the letter pairs too little to go on; what settles
// each of these is written beside it.
struct ShortText
{
    const char *name;
    Encoding encoding;
    const char *iconvName;
    std::string_view utf8;
};

void PrintTo(const ShortText &row, std::ostream *out)
{
    *out << row.name;
}

class ShortTextTest : public testing::TestWithParam<ShortText>
{
};

TEST_P(ShortTextTest, FindsTheEncoding)
{
    const std::optional<DecodedText> decoded =
        DecodeDetected(EncodeWithIconv(GetParam().utf8, GetParam().iconvName));

    ASSERT_TRUE(decoded.has_value()) << "refused";
    EXPECT_EQ(EncodingName(decoded->encoding), EncodingName(GetParam().encoding));
    EXPECT_EQ(decoded->utf8, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    TwoWords, ShortTextTest,
    testing::Values(
        // windows-1251 reads these capitals as "чета ч" and "врн ф": text that
        // begins in lower case.
        ShortText{"Koi8RCapitalsNotLowerCase", Encoding::Koi8R, "KOI8-R", "ВЕРЮ В"},
        ShortText{"Windows1251CapitalsNotLowerCase", Encoding::Windows1251, "CP1251", "ЧТО Ж"},
        // Read in the other code page, a capitalised word turns into a lower-case
        // letter followed by capitals.
        ShortText{"Koi8RCaseNotFlipped", Encoding::Koi8R, "KOI8-R", "Где же"},
        ShortText{"Iso8859_5CaseNotFlipped", Encoding::Iso8859_5, "ISO-8859-5", "Я был"},
        // windows-1251 reads CP866 capitals as quotes and dashes between letters.
        ShortText{"Cp866NoSymbolsBetweenLetters", Encoding::Cp866, "CP866", "Если он"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DetectionTest, LatinTextInUtf16WithoutMarkIsNotTakenForAscii)
{
    const std::string_view english = "Chapter One\r\nIt was a dark and stormy night.";
    for (const auto &[iconvName, encoding] :
         {std::pair{"UTF-16LE", Encoding::Utf16Le}, std::pair{"UTF-16BE", Encoding::Utf16Be}}) {
        const std::optional<DecodedText> decoded =
            DecodeDetected(EncodeWithIconv(english, iconvName));
        ASSERT_TRUE(decoded.has_value()) << iconvName;
        EXPECT_EQ(EncodingName(decoded->encoding), EncodingName(encoding));
        EXPECT_EQ(decoded->utf8, english);
    }
}

TEST(DetectionTest, AsciiAndEmptyFilesAreUtf8)
{
    for (const std::string_view text : {std::string_view("Chapter One\n"), std::string_view()}) {
        const std::optional<DecodedText> decoded = DecodeDetected(text);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding, Encoding::Utf8);
        EXPECT_EQ(decoded->utf8, text);
    }
}

struct RefusedFile
{
    const char *name;
    std::string bytes;
};

std::string RandomBytes(std::size_t count)
{
    std::mt19937 random(20);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char &b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

const std::string kPngStart("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0"
                            "\x1F\xF3\xFF\x61",
                            33);

void PrintTo(const RefusedFile &row, std::ostream *out)
{
    *out << row.name;
}

class RefusalTest : public testing::TestWithParam<RefusedFile>
{
};

TEST_P(RefusalTest, NoEncodingReadsItAsText)
{
    const std::optional<DecodedText> decoded = DecodeDetected(GetParam().bytes);

    EXPECT_FALSE(decoded.has_value()) << "taken for " << EncodingName(decoded->encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusalTest,
    testing::Values(
        RefusedFile{"BinaryNoise", RandomBytes(4096)}, RefusedFile{"PngHeader", kPngStart},
        // Russian text with a NUL inside is a binary file with some text in it.
        RefusedFile{"TextWithNul",
                    EncodeWithIconv("Глава первая", "CP1251") + std::string(1, '\0') + "end"},
        RefusedFile{"Utf8MarkThenMalformed", "\xEF\xBB\xBF\xC3\x28 text"},
        RefusedFile{"Utf16MarkThenLoneSurrogate", std::string("\xFF\xFE\x00\xD8", 4)},
        // Western European text is in none of the encodings offered.
        RefusedFile{"Latin1French",
                    EncodeWithIconv("Ça coûte très cher, dit-il à sa sœur.", "ISO-8859-15")}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
