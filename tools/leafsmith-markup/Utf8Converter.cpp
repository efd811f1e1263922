// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Utf8Converter.h"

#include "CommandError.h"

#include "LineBreaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

// What a line break of book text becomes: "<BR>" in front of the CR LF.
constexpr std::string_view kBookLineBreak = "<BR>\r\n";
// A lone CR or LF, one byte, gives the most.
constexpr std::size_t kMaxBytesPerInputByte = kBookLineBreak.size();
constexpr std::size_t kMaxSequence = 4;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the sequence a lead byte opens, or 0 for a byte that opens
// none (a continuation byte, or one that only overlong forms or values
// beyond U+10FFFF would use).
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (InRange(lead, 0xC2, 0xDF))
        return 2;
    if (InRange(lead, 0xE0, 0xEF))
        return 3;
    if (InRange(lead, 0xF0, 0xF4))
        return 4;
    return 0;
}

std::size_t Characters(const unsigned char *begin, const unsigned char *end)
{
    return static_cast<std::size_t>(
        std::count_if(begin, end, [](unsigned char byte) { return !IsContinuation(byte); }));
}

// Where the slice must stop so that no character is cut: before a lead byte
// near the end whose sequence runs past it.
const unsigned char *EndOfWholeCharacters(const unsigned char *begin, const unsigned char *end)
{
    for (std::size_t back = 1; back < kMaxSequence && back <= std::size_t(end - begin); ++back) {
        const unsigned char byte = end[-std::ptrdiff_t(back)];
        if (!IsContinuation(byte))
            return SequenceLength(byte) > back ? end - back : end;
    }
    return end;
}

constexpr std::uint64_t Repeated(unsigned char byte)
{
    return 0x0101010101010101ULL * byte;
}

constexpr std::uint64_t kHighBits = Repeated(0x80);

// Whether any byte of the word equals `byte`.
constexpr bool Holds(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ Repeated(byte);
    return ((x - Repeated(0x01)) & ~x & kHighBits) != 0;
}

// Copies the run of ASCII that needs no more than copying, eight bytes at a
// time while it lasts: text is mostly ASCII between the line breaks, which
// stop it because they are counted.
const unsigned char *CopyPlainAscii(const unsigned char *p, const unsigned char *end, char *&out)
{
    const auto plain = [](unsigned char byte) {
        return byte < 0x80 && byte != '\n' && byte != '\r';
    };
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if ((word & kHighBits) != 0 || Holds(word, '\n') || Holds(word, '\r'))
            break;
        std::memcpy(out, &word, sizeof word);
        out += sizeof word;
        p += sizeof word;
    }
    while (p != end && plain(*p))
        *out++ = static_cast<char>(*p++);
    return p;
}

char *Append(char *out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

bool IsLineBreak(char32_t character)
{
    return markup::LineBreakRoleOf(0, character) != markup::LineBreakRole::NoBreak;
}

// A line break character of book text, after `previous`, by the rule every
// text from outside follows.
char *AppendBookLineBreak(char32_t previous, char32_t current, char *out)
{
    if (markup::LineBreakRoleOf(previous, current) == markup::LineBreakRole::Break)
        return Append(out, kBookLineBreak);
    return out; // the LF of a CR LF
}

std::string Hex(const char *format, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

Utf8Converter::Utf8Converter(const markup::Cp1251Table &table, std::string what,
                             LineBreaks lineBreaks)
    : m_table(table)
    , m_what(std::move(what))
    , m_lineBreaks(lineBreaks)
{}

std::size_t Utf8Converter::MaxOutput(std::size_t sliceBytes)
{
    return (sliceBytes + kMaxSequence) * kMaxBytesPerInputByte;
}

char *Utf8Converter::convert(std::string_view slice, char *out)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(slice.data());
    const auto *const end = begin + slice.size();
    const auto convertWhole = [this, &out](const unsigned char *from, const unsigned char *to) {
        out = m_lineBreaks == LineBreaks::Book
                  ? convertComplete<LineBreaks::Book>(from, to, out)
                  : convertComplete<LineBreaks::AsTheyAre>(from, to, out);
    };

    // First the character the last slice cut off, completed from this one.
    if (m_pendingSize > 0) {
        const std::size_t length = SequenceLength(m_pending[0]);
        const auto take = std::min(length - m_pendingSize, std::size_t(end - begin));
        std::copy_n(begin, take, m_pending.begin() + std::ptrdiff_t(m_pendingSize));
        m_pendingSize += take;
        begin += take;
        if (m_pendingSize < length)
            return out;
        m_pendingSize = 0;
        convertWhole(m_pending.data(), m_pending.data() + length);
    }

    const unsigned char *const whole = EndOfWholeCharacters(begin, end);
    convertWhole(begin, whole);
    m_pendingSize = std::size_t(end - whole);
    std::copy(whole, end, m_pending.begin());
    return out;
}

void Utf8Converter::finish() const
{
    if (m_pendingSize > 0)
        failInvalid(m_pending[0], {m_linesBefore + 1, m_columnsBefore + 1});
}

template <LineBreaks kLineBreaks>
char *Utf8Converter::convertComplete(const unsigned char *begin, const unsigned char *end,
                                     char *out)
{
    constexpr bool kBook = kLineBreaks == LineBreaks::Book;
    const unsigned char *p = begin;
    const unsigned char *lineStart = nullptr; // after the last line break seen here
    std::size_t lineBreaks = 0;
    // A character that cannot be converted; 0 for one that is not UTF-8.
    const auto fail = [&](char32_t codePoint) {
        failAt({begin, p, lineStart, lineBreaks}, codePoint);
    };

    // Lines are counted by the one rule of line breaks in either mode, so
    // that an error's line is the line an editor shows, whatever the system
    // that wrote the text.
    while (p != end) {
        p = CopyPlainAscii(p, end, out);
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead == '\n') {
            const bool afterCr = p != begin ? p[-1] == '\r' : m_afterCr;
            if constexpr (kBook)
                out = AppendBookLineBreak(afterCr ? U'\r' : 0, U'\n', out);
            else
                *out++ = '\n';
            if (!afterCr)
                ++lineBreaks; // the LF of a CR LF ends no second line
            lineStart = ++p;
            continue;
        }
        if (lead == '\r') {
            if constexpr (kBook)
                out = AppendBookLineBreak(0, U'\r', out);
            else
                *out++ = '\r';
            ++lineBreaks;
            lineStart = ++p;
            continue;
        }

        if (InRange(lead, 0xC2, 0xDF)) {
            // Cyrillic letters come in runs of two-byte sequences.
            do {
                if (end - p < 2 || !IsContinuation(p[1]))
                    fail(0);
                const char32_t codePoint = (p[0] & 0x1FU) << 6 | (p[1] & 0x3FU);
                const unsigned char byte = m_table.nonAsciiByte(char16_t(codePoint));
                if (byte == 0)
                    fail(codePoint);
                *out++ = static_cast<char>(byte);
                p += 2;
            } while (p != end && InRange(*p, 0xC2, 0xDF));
            continue;
        }
        const auto left = std::size_t(end - p);
        if (InRange(lead, 0xE0, 0xEF)) {
            // The second byte's range rules out overlong forms and surrogates.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (left < 3 || !InRange(p[1], low, high) || !IsContinuation(p[2]))
                fail(0);
            const char32_t codePoint = (lead & 0x0FU) << 12 | (p[1] & 0x3FU) << 6 | (p[2] & 0x3FU);
            const unsigned char byte = m_table.nonAsciiByte(char16_t(codePoint));
            if (byte != 0) {
                *out++ = static_cast<char>(byte);
            } else if (kBook && IsLineBreak(codePoint)) {
                // U+2028 and U+2029, which windows-1251 has no byte for.
                out = AppendBookLineBreak(0, codePoint, out);
                ++lineBreaks;
                lineStart = p + 3;
            } else {
                fail(codePoint);
            }
            p += 3;
            continue;
        }
        if (InRange(lead, 0xF0, 0xF4)) {
            // Overlong forms and values beyond U+10FFFF are ruled out the
            // same way. windows-1251 holds nothing beyond U+FFFF.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || !InRange(p[1], low, high) || !IsContinuation(p[2]) ||
                !IsContinuation(p[3])) {
                fail(0);
            }
            fail((lead & 0x07U) << 18 | (p[1] & 0x3FU) << 12 | (p[2] & 0x3FU) << 6 |
                 (p[3] & 0x3FU));
        }
        fail(0);
    }

    m_linesBefore += lineBreaks;
    m_columnsBefore = lineStart != nullptr ? Characters(lineStart, end)
                                           : m_columnsBefore + Characters(begin, end);
    if (end != begin)
        m_afterCr = end[-1] == '\r';
    return out;
}

void Utf8Converter::failAt(const Place &place, char32_t codePoint) const
{
    // Counted only now: the line breaks of the text so far are known, the
    // characters since the last of them are counted back from here.
    const std::size_t column = place.lineStart != nullptr
                                   ? Characters(place.lineStart, place.at)
                                   : m_columnsBefore + Characters(place.begin, place.at);
    const Position position{m_linesBefore + place.lineBreaks + 1, column + 1};
    if (codePoint == 0)
        failInvalid(*place.at, position);
    failUnrepresentable(codePoint, position);
}

void Utf8Converter::failInvalid(unsigned char byte, Position position) const
{
    throw CommandError("the " + m_what + " is not valid UTF-8: byte " + Hex("0x%02X", byte) +
                       " at line " + std::to_string(position.line) + ", column " +
                       std::to_string(position.column));
}

void Utf8Converter::failUnrepresentable(char32_t codePoint, Position position) const
{
    throw CommandError("the " + m_what + " holds " + Hex("U+%04X", unsigned(codePoint)) +
                       " at line " + std::to_string(position.line) + ", column " +
                       std::to_string(position.column) +
                       ", which windows-1251 has no character for");
}

} // namespace cli
