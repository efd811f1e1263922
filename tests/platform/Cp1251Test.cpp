// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Cp1251.h"
#include "Cp1251Table.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

using namespace platform;

namespace {

// Checks the windows-1251 conversions from both sides: the Qt string functions against fixed cases
// and round trips, and the markup table against Qt's codec over every byte and code point.
// allBytes feeds the full byte range to the round trips, and fromUnits builds texts that may hold
// unpaired surrogates. Strict encoding throws at the first character it cannot write, while lossy
// encoding puts a question mark there and goes on. The last tests run the codec check on the
// default codec and on ones it must turn down.
std::string allBytes()
{
    std::string bytes;
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    return bytes;
}

QString fromUnits(std::u16string_view units)
{
    // The units are copied without a check for pairing, so a case may hold a lone 0xD800. The cast
    // relies on QChar being one UTF-16 unit wide.
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

} // namespace

TEST(Cp1251, EveryByteDecodesToOneCharacterAndEncodesBack)
{
    const std::string bytes = allBytes();
    const QString text = DecodeCp1251(bytes);
    ASSERT_EQ(text.size(), 256);
    std::set<char16_t> distinct;
    for (QChar c : text)
        distinct.insert(c.unicode());
    // 256 distinct values among 256 characters mean that no two bytes share one, without which the
    // way back would be ambiguous.
    EXPECT_EQ(distinct.size(), 256u) << "two bytes decode to the same character";
    EXPECT_EQ(EncodeCp1251(text), bytes);
    EXPECT_EQ(EncodeCp1251Lossy(text), bytes);
}

TEST(Cp1251, DecodesTheCyrillicTableAndItsNeighbours)
{
    struct Case
    {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},      {0xC0, u'\u0410'}, {0xDF, u'\u042F'}, {0xE0, u'\u0430'},
        {0xFF, u'\u044F'}, {0xA8, u'\u0401'}, {0xB8, u'\u0451'}, {0x88, u'\u20AC'},
        {0xB9, u'\u2116'}, {0xA0, u'\u00A0'}, {0x98, u'\u0098'}, {0x96, u'\u2013'},
        {0x80, u'\u0402'}, {0x0D, u'\r'},     {0x0A, u'\n'},     {0x00, u'\0'},
    };
    for (const Case &c : cases) {
        // Built from a count and a value, so byte 0x00 gives a string of one NUL and not an empty
        // one.
        const std::string byte(1, static_cast<char>(c.byte));
        const QString decoded = DecodeCp1251(byte);
        ASSERT_EQ(decoded.size(), 1) << int(c.byte);
        EXPECT_EQ(decoded[0].unicode(), c.character) << "byte " << int(c.byte);
        EXPECT_EQ(EncodeCp1251(decoded), byte) << "byte " << int(c.byte);
    }
    EXPECT_EQ(EncodeCp1251(QStringLiteral("Моя книга")), "\xCC\xEE\xFF\x20\xEA\xED\xE8\xE3\xE0");
}

TEST(Cp1251, RepresentableExactlyForTheDecodedCharacters)
{
    const QString decoded = DecodeCp1251(allBytes());
    std::set<char32_t> expected;
    for (QChar c : decoded)
        expected.insert(c.unicode());
    int representable = 0;
    // The decoder's characters are the reference. The walk includes the surrogates D800 to DFFF,
    // which must be turned down like any other character outside the set.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const bool isRepresentable = IsCp1251Representable(codePoint);
        representable += isRepresentable ? 1 : 0;
        EXPECT_EQ(isRepresentable, expected.count(codePoint) == 1)
            << std::hex << std::uint32_t(codePoint);
    }
    // The comparison alone would also pass if the decoder and the predicate lost the same
    // character; the count rules that out.
    EXPECT_EQ(representable, 256);
}

TEST(Cp1251, UnrepresentableCharacterIsReportedNeverSubstituted)
{
    struct Case
    {
        std::u16string_view text;
        char32_t codePoint;
        // Where the first refused character stands, counted from 0. In the third case U+00FF at 2
        // is reported, not the U+4E2D after it.
        qsizetype index;
    };
    const Case cases[] = {
        {u"ab\u4E2Dc", 0x4E2D, 2},
        {u"\u00E9", 0xE9, 0},
        {u"\u0416x\u00FF\u4E2D", 0xFF, 2},
        {u"a\U0001F600b", 0x1F600, 1}, // a surrogate pair is one character
        {u"a\xD800"
         u"b",
         0xD800, 1},              // unpaired high surrogate
        {u"a\xDC00", 0xDC00, 1},  // unpaired low surrogate
        {u"ab\xD83D", 0xD83D, 2}, // high surrogate at the very end
        {u"\x1A\u4E2D", 0x4E2D, 1},
    };
    for (const Case &c : cases) {
        const QString text = fromUnits(c.text);
        try {
            const std::string bytes = EncodeCp1251(text);
            ADD_FAILURE() << "encoded to " << bytes.size() << " bytes for index " << c.index;
        } catch (const UnrepresentableCharacter &e) {
            EXPECT_EQ(e.codePoint(), c.codePoint);
            EXPECT_EQ(e.index(), c.index);
            // Only the fixed part is matched, since the code point in front of it differs from
            // case to case. The whole message is compared once below.
            EXPECT_NE(std::string(e.what()).find("cannot be written in windows-1251"),
                      std::string::npos);
        }
    }
    try {
        EncodeCp1251(QStringLiteral("\u4E2D"));
        ADD_FAILURE() << "no exception";
    } catch (const UnrepresentableCharacter &e) {
        EXPECT_STREQ(e.what(), "U+4E2D cannot be written in windows-1251");
    }
}

TEST(Cp1251, RealSubstituteCharacterEncodes)
{
    // U+001A is a character of the code page in its own right, so an encoder that took 0x1A in its
    // output for a sign of failure would fail here.
    EXPECT_EQ(EncodeCp1251(fromUnits(u"a\x1A\u0416")), std::string("a\x1A\xC6"));
    EXPECT_EQ(EncodeCp1251(QString()), std::string());
}

TEST(Cp1251, LossyEncodingWritesOneQuestionMarkPerCharacter)
{
    struct Case
    {
        std::u16string_view text;
        std::u16string_view replaced;
        std::string_view bytes;
    };
    // A mark stands for a character, not a UTF-16 unit: two emoji are four units and give two
    // marks, and two lone high surrogates also give two.
    const Case cases[] = {
        {u"ab", u"ab", "ab"},
        {u"a\u4E2Db", u"a?b", "a?b"},
        {u"\U0001F600\U0001F600", u"??", "??"},
        {u"\xD800\xD800", u"??", "??"},
        {u"x\xDC00\U0001F600\u0416", u"x??\u0416", "x??\xC6"},
        {u"\x1A\u00E9\xD83D", u"\x1A??", "\x1A??"},
        {u"", u"", ""},
    };
    for (const Case &c : cases) {
        const QString text = fromUnits(c.text);
        EXPECT_EQ(ReplaceUnrepresentable(text), fromUnits(c.replaced));
        EXPECT_EQ(EncodeCp1251Lossy(text), std::string(c.bytes));
    }
}

// The markup's table, which the command line encodes and decodes with, and
// Qt's codec, which the window uses, must agree on every byte and every
// Unicode scalar: the same chapter makes the same book either way.
TEST(Cp1251Table, DecodesEveryByteAsQtsCodecDoes)
{
    QStringDecoder decoder("windows-1251", QStringConverter::Flag::Stateless);
    const std::string bytes = allBytes();
    const QString decoded = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    // Fatal checks, because the loop below indexes decoded by byte and would run past the end of a
    // shorter string.
    ASSERT_FALSE(decoder.hasError());
    ASSERT_EQ(decoded.size(), 256);
    for (int byte = 0; byte < 256; ++byte) {
        const char16_t character = decoded[byte].unicode();
        EXPECT_EQ(markup::Cp1251().characterFor(static_cast<unsigned char>(byte)), character)
            << byte;
        EXPECT_EQ(markup::Cp1251().byteFor(character), static_cast<unsigned char>(byte)) << byte;
    }
    // The byte that Microsoft's table leaves without a character.
    EXPECT_EQ(markup::Cp1251().characterFor(0x98), u'\u0098');
}

TEST(Cp1251Table, AgreesWithQtsEncoderOnEveryCodePoint)
{
    int held = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // A fresh encoder each time: resetState() leaves an ICU encoder's
        // error flag set once it has refused a character.
        QStringEncoder encoder("windows-1251", QStringConverter::Flag::Stateless);
        // Surrogate code points go in as a lone unit, which no encoder may
        // accept either.
        const QString text = QString::fromUcs4(&codePoint, 1);
        // Naming the type QByteArray makes the conversion happen here. Qt's encode returns a lazy
        // result, and with auto the error flag would be read before anything was encoded.
        const QByteArray encoded = encoder.encode(text);
        // Exactly one byte counts as accepted, so an empty or longer result is a refusal even if
        // the error flag is clear.
        const bool accepted = !encoder.hasError() && encoded.size() == 1;
        const std::optional<unsigned char> byte = markup::Cp1251().byteFor(codePoint);
        // Fatal, so a disagreement stops the walk instead of being reported for up to a million
        // code points.
        ASSERT_EQ(byte.has_value(), accepted) << "U+" << std::hex << std::uint32_t(codePoint);
        if (byte) {
            ASSERT_EQ(static_cast<unsigned char>(encoded[0]), *byte)
                << "U+" << std::hex << std::uint32_t(codePoint);
            // nonAsciiByte is asked only from U+0080 up. It answers with a plain byte, where 0 can
            // mean "none" because byte 0 belongs to U+0000.
            if (codePoint >= 0x80) {
                EXPECT_EQ(markup::Cp1251().nonAsciiByte(char16_t(codePoint)), *byte);
            }
            ++held;
        } else if (codePoint >= 0x80 && codePoint <= 0xFFFF) {
            // The limit of 0xFFFF above keeps the cast from cutting a code point short: U+10410
            // would turn into U+0410, which does have a byte.
            EXPECT_EQ(markup::Cp1251().nonAsciiByte(char16_t(codePoint)), 0)
                << "U+" << std::hex << std::uint32_t(codePoint);
        }
    }
    EXPECT_EQ(held, 256);
}

TEST(Cp1251CodecProblem, NoneWithThisQt)
{
    EXPECT_EQ(Cp1251CodecProblem(), std::nullopt);
}

// The window's start-up check refuses a codec that is missing, is not one
// byte per character, or is another single-byte code page than the table.
TEST(Cp1251CodecProblem, FoundInACodecThatIsMissingOrDiffersFromTheTable)
{
    struct Case
    {
        const char *codec;
        const char *problem;
    };
    // The two single-byte pages share bytes 0 to 127 with the table, so the first difference shows
    // at 128, which is U+0402 in the table and the euro sign in windows-1252.
    const Case cases[] = {
        {"no-such-codec", "is missing"},
        {"UTF-8", "does not decode every byte to one character"},
        {"UTF-16", "does not decode every byte to one character"},
        {"ISO-8859-5", "decodes byte 128 unexpectedly"},
        {"windows-1252", "decodes byte 128 unexpectedly"},
    };
    for (const Case &c : cases) {
        const std::optional<std::string> problem = Cp1251CodecProblem(c.codec);
        ASSERT_TRUE(problem.has_value()) << c.codec << " accepted";
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        EXPECT_NE(problem->find("ICU"), std::string::npos) << *problem;
    }
}
