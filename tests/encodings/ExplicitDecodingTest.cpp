// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Decoding.h"
#include "Encode.h"
#include "Encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using encodings::DecodeAs;
using encodings::Encoding;
using encodings::EncodingName;
using encodings::EncodingNamed;

// Checks that encodings are found by name and that bytes decode from an encoding the caller has
// named. One table sends names through EncodingNamed; another sends bytes through DecodeAs and
// compares the whole optional, so a refusal is an expected result like any other. Two plain tests
// add the round trip from each entry of kEncodings to its name and back, and a long text made of
// symbols that grow threefold in UTF-8. Valid legacy input comes from EncodeWithIconv, while
// malformed input is spelled out byte by byte.
struct NameCase
{
    // Becomes the test's name suffix, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char *name;
    std::string_view given;
    // Empty when the lookup must refuse the name.
    std::optional<Encoding> expected;
};

void PrintTo(const NameCase &row, std::ostream *out)
{
    *out << row.name;
}

class EncodingNamedTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(EncodingNamedTest, FindsTheEncodingByAnyOfItsNames)
{
    const std::optional<Encoding> found = EncodingNamed(GetParam().given);

    // Stops here when only one side has a value, so the branch below can dereference both.
    ASSERT_EQ(found.has_value(), GetParam().expected.has_value());
    if (found) {
        EXPECT_EQ(EncodingName(*found), EncodingName(*GetParam().expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EncodingNamedTest,
    testing::Values(NameCase{"Utf8", "utf-8", Encoding::Utf8},
                    NameCase{"Utf8WithoutDash", "UTF8", Encoding::Utf8},
                    NameCase{"Utf16Le", "utf-16le", Encoding::Utf16Le},
                    NameCase{"Utf16Be", "UTF-16BE", Encoding::Utf16Be},
                    NameCase{"Windows1251", "windows-1251", Encoding::Windows1251},
                    NameCase{"Cp1251", "CP1251", Encoding::Windows1251},
                    NameCase{"Koi8R", "koi8-r", Encoding::Koi8R},
                    NameCase{"Koi8RUnderscore", "KOI8_R", Encoding::Koi8R},
                    NameCase{"Cp866", "cp866", Encoding::Cp866},
                    NameCase{"Ibm866", "IBM866", Encoding::Cp866},
                    NameCase{"Iso8859_5", "iso-8859-5", Encoding::Iso8859_5},
                    NameCase{"Unknown", "latin1", std::nullopt},
                    // The bare "UTF-16" leaves the byte order open; the user must say it.
                    NameCase{"Utf16WithoutOrder", "utf-16", std::nullopt},
                    NameCase{"Empty", "", std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

// A round trip over kEncodings: it would fail if two listed encodings shared one name, because the
// lookup could give back only one of them.
TEST(EncodingNameTest, EachNameFindsItsEncoding)
{
    for (const Encoding encoding : encodings::kEncodings) {
        const std::optional<Encoding> found = EncodingNamed(EncodingName(encoding));
        ASSERT_TRUE(found.has_value()) << EncodingName(encoding);
        EXPECT_EQ(*found, encoding) << EncodingName(encoding);
    }
}

struct ExplicitCase
{
    const char *name;
    Encoding encoding;
    std::string bytes;
    // Empty when the bytes must be refused as a whole, with no partial text.
    std::optional<std::string> expected;
};

void PrintTo(const ExplicitCase &row, std::ostream *out)
{
    *out << row.name;
}

class DecodeAsTest : public testing::TestWithParam<ExplicitCase>
{
};

TEST_P(DecodeAsTest, DecodesFromTheNamedEncodingOnly)
{
    EXPECT_EQ(DecodeAs(GetParam().bytes, GetParam().encoding), GetParam().expected);
}

// Eleven Cyrillic letters and a space: 23 bytes in UTF-8, 12 in a single-byte page, 24 in UTF-16.
const std::string kHeading = "ГЛАВА ПЕРВАЯ";

// Reading the wrong page works byte by byte: Г is 0xC3 in windows-1251, and 0xC3 is ц in KOI8-R.
// Strings with a zero byte carry an explicit length, since a bare literal would end at the zero.
// Among the refused UTF-8, C0 AF and E0 80 AF both spell U+002F in too many bytes, ED A0 80 is the
// surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeAsTest,
    testing::Values(
        ExplicitCase{"Windows1251", Encoding::Windows1251, EncodeWithIconv(kHeading, "CP1251"),
                     kHeading},
        ExplicitCase{"Koi8R", Encoding::Koi8R, EncodeWithIconv(kHeading, "KOI8-R"), kHeading},
        ExplicitCase{"Cp866", Encoding::Cp866, EncodeWithIconv(kHeading, "CP866"), kHeading},
        ExplicitCase{"Iso8859_5", Encoding::Iso8859_5, EncodeWithIconv(kHeading, "ISO-8859-5"),
                     kHeading},
        // Named, the encoding is taken as it is, even where detection would not take it.
        ExplicitCase{"Windows1251BytesReadAsKoi8R", Encoding::Koi8R,
                     EncodeWithIconv(kHeading, "CP1251"), "цкюбю оепбюъ"},
        ExplicitCase{"Utf16LeWithMark", Encoding::Utf16Le,
                     "\xFF\xFE" + EncodeWithIconv(kHeading, "UTF-16LE"), kHeading},
        ExplicitCase{"Utf16BeWithoutMark", Encoding::Utf16Be, EncodeWithIconv(kHeading, "UTF-16BE"),
                     kHeading},
        ExplicitCase{"Utf8MarkIsDropped", Encoding::Utf8, "\xEF\xBB\xBF" + kHeading, kHeading},
        ExplicitCase{"Utf16OddLength", Encoding::Utf16Le, std::string("A\0B", 3), std::nullopt},
        ExplicitCase{"Utf16LoneSurrogate", Encoding::Utf16Be, std::string("\xD8\x00\x00\x41", 4),
                     std::nullopt},
        // 0x98, which Microsoft's table leaves undefined, is U+0098 as in the window.
        ExplicitCase{"Windows1251ByteWithoutACharacter", Encoding::Windows1251, "abc\x98",
                     "abc\xC2\x98"},
        ExplicitCase{"Utf8Overlong", Encoding::Utf8, "\xC0\xAF", std::nullopt},
        ExplicitCase{"Utf8OverlongThreeBytes", Encoding::Utf8, "\xE0\x80\xAF", std::nullopt},
        ExplicitCase{"Utf8Surrogate", Encoding::Utf8, "\xED\xA0\x80", std::nullopt},
        ExplicitCase{"Utf8PastLastCodePoint", Encoding::Utf8, "\xF4\x90\x80\x80", std::nullopt},
        ExplicitCase{"Utf8Truncated", Encoding::Utf8, "\xE2\x82", std::nullopt},
        ExplicitCase{"Utf8LastCodePoint", Encoding::Utf8, "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        ExplicitCase{"Utf8LastBeforeSurrogates", Encoding::Utf8, "\xED\x9F\xBF", "\xED\x9F\xBF"}),
    [](const auto &row) { return std::string(row.param.name); });

// A Cyrillic letter takes two bytes of UTF-8, a dash, an ellipsis or the
// numero sign three: a text made mostly of those still decodes whole.
TEST(DecodeAsTest, SymbolsLongerInUtf8ThanLettersDecodeWhole)
{
    // The finished text has 15010 characters, one byte each in windows-1251, but takes 10 + 45000
    // + 10 = 45020 bytes of UTF-8. Output room reckoned at two bytes per input byte, 30020, would
    // not hold it.
    std::string utf8 = "Глава";
    for (int i = 0; i < 5000; ++i)
        utf8 += "—…№";
    utf8 += "конец";

    const std::optional<std::string> decoded =
        DecodeAs(EncodeWithIconv(utf8, "CP1251"), Encoding::Windows1251);

    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, utf8);
}

} // namespace
