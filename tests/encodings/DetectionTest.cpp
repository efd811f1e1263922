// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Decoding.h"
#include "Encode.h"
#include "EncodingSamples.h"
#include "RussianReading.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

using encoding_samples::FileEncoding;
using encoding_samples::SampleText;
using encodings::DecodeDetected;
using encodings::DecodedText;
using encodings::Encoding;
using encodings::EncodingName;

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
                         testing::Combine(testing::ValuesIn(encoding_samples::FileEncodings()),
                                          testing::ValuesIn(encoding_samples::SampleTexts())),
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

// A DOS editor's Ctrl+Z at the end, or a last record filled up with it.
TEST(DetectionTest, DosEndMarkIsNoPartOfTheText)
{
    const std::string_view chapter = "Глава первая\r\nОн вернулся домой поздно вечером.";
    for (const FileEncoding &file : encoding_samples::FileEncodings()) {
        if (file.encoding == Encoding::Utf16Le || file.encoding == Encoding::Utf16Be)
            continue;
        for (const std::string_view end : {"\x1A", "\x1A\x1A\x1A\x1A"}) {
            const std::string bytes = std::string(file.mark) +
                                      EncodeWithIconv(chapter, file.iconvName) + std::string(end);

            const std::optional<DecodedText> decoded = DecodeDetected(bytes);

            ASSERT_TRUE(decoded.has_value()) << file.name << " refused";
            EXPECT_EQ(EncodingName(decoded->encoding), EncodingName(file.encoding)) << file.name;
            EXPECT_EQ(decoded->utf8, chapter) << file.name;
        }
    }
}

// In UTF-16 a 0x1A byte is half of a character: big-endian "К" is 04 1A.
TEST(DetectionTest, Utf16EndingInA1ALowByteKeepsItsLastLetter)
{
    const std::string_view heading = "ГЛАВА К";
    for (const std::string_view mark : {std::string_view(), std::string_view("\xFE\xFF")}) {
        const std::string bytes = std::string(mark) + EncodeWithIconv(heading, "UTF-16BE");
        ASSERT_TRUE(bytes.ends_with('\x1A'));

        const std::optional<DecodedText> decoded = DecodeDetected(bytes);

        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding, Encoding::Utf16Be);
        EXPECT_EQ(decoded->utf8, heading);
    }
}

// The code pages are compared on a file's beginning; the whole file is
// still decoded, and still refused for what its end holds.
TEST(DetectionTest, ALongFileIsDecodedWholeAndJudgedToItsEnd)
{
    std::string chapter;
    while (chapter.size() < 300 * 1024)
        chapter += "Утром над рекой стоял туман, и лодочник долго не решался отчалить.\r\n";
    const std::string last = "Конец.";
    for (const std::string_view iconvName : {"CP1251", "KOI8-R", "CP866", "ISO-8859-5"}) {
        const std::string bytes = EncodeWithIconv(chapter + last, iconvName.data());

        const std::optional<DecodedText> decoded = DecodeDetected(bytes);
        ASSERT_TRUE(decoded.has_value()) << iconvName;
        EXPECT_EQ(decoded->utf8, chapter + last) << iconvName;

        const std::optional<DecodedText> withNul = DecodeDetected(
            bytes.substr(0, bytes.size() - 3) + '\0' + bytes.substr(bytes.size() - 2));
        EXPECT_FALSE(withNul.has_value()) << iconvName;
    }
    // 0x98 is no character of windows-1251; in KOI8-R it is one.
    const std::string cp1251 = EncodeWithIconv(chapter, "CP1251") + "\x98";
    EXPECT_FALSE(DecodeDetected(cp1251).has_value());
}

TEST(DetectionTest, ControlCharacterScanAgreesWithTheReading)
{
    for (const std::string_view text :
         {std::string_view("Глава\tпервая\r\n\f\v"), std::string_view("a\x01"),
          std::string_view("\x7F"), std::string_view("\xC2\x80"), std::string_view("\xC2\x9F"),
          std::string_view("\xC2\xA0\xC2\xBB"), std::string_view("\xD0\x90\xC3\x80"),
          std::string_view("\0", 1), std::string_view("\x1A"), std::string_view("\x1F")}) {
        EXPECT_EQ(encodings::HoldsControlCharacters(text), encodings::ReadAsRussian(text).binary)
            << testing::PrintToString(text);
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
        // Only at the end is Ctrl+Z an end mark; inside, the text holds a control byte.
        RefusedFile{"DosEndMarkInTheMiddle", EncodeWithIconv("Глава первая", "CP866") + "\x1A" +
                                                 EncodeWithIconv("Глава вторая", "CP866")},
        RefusedFile{"Utf8MarkThenMalformed", "\xEF\xBB\xBF\xC3\x28 text"},
        RefusedFile{"Utf16MarkThenLoneSurrogate", std::string("\xFF\xFE\x00\xD8", 4)},
        // Western European text is in none of the encodings offered.
        RefusedFile{"Latin1French",
                    EncodeWithIconv("Ça coûte très cher, dit-il à sa sœur.", "ISO-8859-15")}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
