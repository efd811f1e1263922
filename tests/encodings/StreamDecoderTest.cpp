// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The compiled-in code pages against the C library's own converters, and the
// decoder fed a part at a time, cut anywhere.

#include "StreamDecoder.h"
#include "Decoding.h"
#include "Encode.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using encodings::DecodingFault;
using encodings::Encoding;
using encodings::StreamDecoder;

// One byte as UTF-8, read by glibc's iconv; nothing when it refuses it.
std::optional<std::string> IconvDecodedByte(unsigned char byte, const char *from)
{
    // The target encoding comes first and the source second.
    iconv_t converter = iconv_open("UTF-8", from);
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char *inPointer = in;
    char *outPointer = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // iconv moves both pointers and lowers both counts as it goes, so the output's length is found
    // from what is left of outLeft.
    const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    // A Cyrillic letter leaves outLeft at 6, so 8 - 6 = 2 bytes are returned. The explicit length
    // also keeps byte 0, which decodes to a single zero byte.
    return std::string(out, sizeof out - outLeft);
}

struct CodePage
{
    Encoding encoding;
    const char *iconvName;
};

const CodePage kCodePages[] = {
    {Encoding::Windows1251, "CP1251"},
    {Encoding::Koi8R, "KOI8-R"},
    {Encoding::Cp866, "CP866"},
    {Encoding::Iso8859_5, "ISO-8859-5"},
};

// Every byte of every code page reads as glibc reads it, but for 0x98 of
// windows-1251, which glibc refuses and the program reads as U+0098, as its
// window does.
TEST(CodePageTables, ReadEveryByteAsTheCLibraryDoes)
{
    for (const CodePage &page : kCodePages) {
        // The counter is wider than a byte: an unsigned char would wrap from 255 to 0 and the loop
        // would not end.
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::optional<std::string> ours =
                encodings::DecodeAs(std::string(1, char(byte)), page.encoding);
            std::optional<std::string> reference = IconvDecodedByte(byte, page.iconvName);
            if (page.encoding == Encoding::Windows1251 && byte == 0x98) {
                EXPECT_FALSE(reference.has_value());
                // U+0098 in UTF-8. The expectation above makes sure the exception is still needed.
                reference = "\xC2\x98";
            }
            // Without this, a byte refused by both sides would compare equal as two empty
            // optionals and pass.
            ASSERT_TRUE(reference.has_value()) << page.iconvName << " cannot read " << byte;
            EXPECT_EQ(ours, reference) << page.iconvName << " byte " << byte;
        }
    }
}

// Feeds one decoder the bytes part by part, so a character split by a cut must be carried over
// inside the decoder. The cuts must be ascending and within the bytes, or end - at would wrap. On
// a fault it returns the text of the parts finished before. The fault is written only on failure,
// so the caller must pass an empty one.
std::string Decode(std::string_view bytes, Encoding encoding, StreamDecoder::Checks checks,
                   const std::vector<std::size_t> &cuts, std::optional<DecodingFault> *fault)
{
    StreamDecoder decoder(encoding, checks);
    std::string utf8;
    std::size_t at = 0;
    std::vector<std::size_t> ends = cuts;
    // The last part runs to the end of the bytes. A cut at 0 or at the full size therefore gives
    // an empty part, which the decoder must accept too.
    ends.push_back(bytes.size());
    for (const std::size_t end : ends) {
        const std::string_view part = bytes.substr(at, end - at);
        at = end;
        // The decoder writes through a bare pointer, so the room for the part's largest output
        // must exist before the call.
        std::string out(StreamDecoder::MaxOutput(part.size()), '\0');
        const std::optional<char *> written = decoder.decode(part, out.data());
        if (!written) {
            *fault = decoder.fault();
            return utf8;
        }
        // The decoder returns the end of what it wrote; the unused tail of the buffer is left out.
        utf8.append(out.data(), *written);
    }
    // Only the end of input shows that a held-back character will not be completed: "abcd"
    // followed by E2 82 becomes a fault here.
    if (!decoder.finish())
        *fault = decoder.fault();
    return utf8;
}

struct StreamCase
{
    const char *name;
    Encoding encoding;
    const char *iconvName;
};

class DecodesInParts : public testing::TestWithParam<StreamCase>
{
};

// "Ёж — «€» 😀\r\n" and a CR LF cut apart: one to four bytes of UTF-8 per
// character, a surrogate pair in UTF-16. Cut at every place, and a byte at a
// time, the decoder gives what iconv read from the whole.
TEST_P(DecodesInParts, AsTheWholeWhereverTheBytesAreCut)
{
    const bool unicode = GetParam().encoding == Encoding::Utf8 ||
                         GetParam().encoding == Encoding::Utf16Le ||
                         GetParam().encoding == Encoding::Utf16Be;
    // The dash, guillemets and euro sign go only to windows-1251 and the Unicode encodings, and
    // the emoji only to the latter, so that EncodeWithIconv can write the text in the encoding
    // under test.
    const std::string text = std::string("\xD0\x81\xD0\xB6 ") +
                             (GetParam().encoding == Encoding::Windows1251 || unicode
                                  ? "\xE2\x80\x94 \xC2\xAB\xE2\x82\xAC\xC2\xBB"
                                  : "") +
                             (unicode ? " \xF0\x9F\x98\x80" : "") + "\r\nx\r\n\xD0\xAF";
    const std::string bytes = EncodeWithIconv(text, GetParam().iconvName);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        for (const auto checks :
             {StreamDecoder::Checks::AnyCharacter, StreamDecoder::Checks::TextOnly}) {
            // Declared inside the loop so that a fault from one cut cannot show up under the next.
            std::optional<DecodingFault> fault;
            EXPECT_EQ(Decode(bytes, GetParam().encoding, checks, {cut}, &fault), text)
                << "cut at " << cut;
            EXPECT_FALSE(fault.has_value()) << "cut at " << cut;
        }
    }
    std::vector<std::size_t> everyByte;
    // Inner cuts only, since Decode adds the end itself: n bytes give n - 1 cuts and n parts of
    // one byte.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut)
        everyByte.push_back(cut);
    std::optional<DecodingFault> fault;
    EXPECT_EQ(
        Decode(bytes, GetParam().encoding, StreamDecoder::Checks::TextOnly, everyByte, &fault),
        text);
    EXPECT_FALSE(fault.has_value());
}

INSTANTIATE_TEST_SUITE_P(Table, DecodesInParts,
                         testing::Values(StreamCase{"Utf8", Encoding::Utf8, "UTF-8"},
                                         StreamCase{"Utf16Le", Encoding::Utf16Le, "UTF-16LE"},
                                         StreamCase{"Utf16Be", Encoding::Utf16Be, "UTF-16BE"},
                                         StreamCase{"Windows1251", Encoding::Windows1251, "CP1251"},
                                         StreamCase{"Koi8R", Encoding::Koi8R, "KOI8-R"},
                                         StreamCase{"Cp866", Encoding::Cp866, "CP866"},
                                         StreamCase{"Iso8859_5", Encoding::Iso8859_5,
                                                    "ISO-8859-5"}),
                         [](const auto &row) { return std::string(row.param.name); });

struct FaultCase
{
    const char *name;
    Encoding encoding;
    StreamDecoder::Checks checks;
    std::string bytes;
    DecodingFault::Kind kind;
    // Counted in bytes, not characters, to the first byte of the faulty character.
    std::uint64_t offset;
};

class PlacesTheFault : public testing::TestWithParam<FaultCase>
{
};

// The fault's offset counts from the first byte of all, wherever the parts
// were cut.
TEST_P(PlacesTheFault, AtItsOffsetWhereverTheBytesAreCut)
{
    const FaultCase &row = GetParam();
    for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut) {
        std::optional<DecodingFault> fault;
        Decode(row.bytes, row.encoding, row.checks, {cut}, &fault);
        // Stops before the fault is dereferenced below.
        ASSERT_TRUE(fault.has_value()) << "cut at " << cut;
        EXPECT_EQ(fault->kind, row.kind) << "cut at " << cut;
        EXPECT_EQ(fault->offset, row.offset) << "cut at " << cut;
    }
}

constexpr auto kAny = StreamDecoder::Checks::AnyCharacter;
constexpr auto kText = StreamDecoder::Checks::TextOnly;
using Kind = DecodingFault::Kind;

// In "ab", D0 AF, 01 the letter Я takes two bytes, so the control is at 4, not 3. A high surrogate
// followed by a letter is blamed at its own offset 2, not at the letter's 4. End marks with more
// text after them are blamed at the first mark, 2, though only the byte at 4 shows that the text
// goes on.
INSTANTIATE_TEST_SUITE_P(
    Table, PlacesTheFault,
    testing::Values(
        FaultCase{"Utf8Overlong", Encoding::Utf8, kAny, "abc\xC0\xAF", Kind::Invalid, 3},
        FaultCase{"Utf8Surrogate", Encoding::Utf8, kAny, "ab\xED\xA0\x80z", Kind::Invalid, 2},
        FaultCase{"Utf8CutAtTheEnd", Encoding::Utf8, kAny, "abcd\xE2\x82", Kind::Cut, 4},
        FaultCase{"Utf8ControlInText", Encoding::Utf8, kText, "ab\xD0\xAF\x01", Kind::Control, 4},
        FaultCase{"Utf8C1ControlInText", Encoding::Utf8, kText, "ab\xC2\x85", Kind::Control, 2},
        FaultCase{"Utf16LoneLowSurrogate", Encoding::Utf16Le, kAny, std::string("a\0\0\xDC", 4),
                  Kind::Invalid, 2},
        FaultCase{"Utf16HighSurrogateThenLetter", Encoding::Utf16Be, kAny,
                  std::string("\0a\xD8\x3D\0b", 6), Kind::Invalid, 2},
        FaultCase{"Utf16OddLength", Encoding::Utf16Le, kAny, std::string("a\0b", 3), Kind::Cut, 2},
        FaultCase{"Utf16EndMarkIsAControl", Encoding::Utf16Le, kText, std::string("a\0\x1A\0", 4),
                  Kind::Control, 2},
        FaultCase{"EndMarkBeforeMoreText", Encoding::Koi8R, kText, "ab\x1A\x1A\xC1", Kind::Control,
                  2},
        FaultCase{"Windows1251UndefinedByteIsAControl", Encoding::Windows1251, kText, "abc\x98",
                  Kind::Control, 3},
        FaultCase{"Iso8859_5C1Control", Encoding::Iso8859_5, kText, "\xB0\xB1\x85", Kind::Control,
                  2}),
    [](const auto &row) { return std::string(row.param.name); });

// Ctrl+Z at the very end is a DOS text's end mark, dropped wherever the
// parts were cut; without the text-only checks it is a character.
TEST(StreamDecoderEndMark, IsDroppedOnlyAtTheEndOfText)
{
    // А and Б in windows-1251, then two end marks. A cut at 3 parts the marks, so the first one
    // ends its part before the decoder can know whether text follows.
    const std::string bytes = "\xC0\xC1\x1A\x1A";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        std::optional<DecodingFault> fault;
        EXPECT_EQ(Decode(bytes, Encoding::Windows1251, kText, {cut}, &fault), "\xD0\x90\xD0\x91");
        EXPECT_FALSE(fault.has_value());
        // With any character allowed, both marks come out as ordinary 0x1A bytes.
        EXPECT_EQ(Decode(bytes, Encoding::Windows1251, kAny, {cut}, &fault),
                  "\xD0\x90\xD0\x91\x1A\x1A");
    }
}

} // namespace
