// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "StreamDecoder.h"

#include "CodePages.h"
#include "Cp1251Table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace encodings {

namespace {

// Turns bytes in a known encoding into UTF-8, part by part, and stops at the first fault. decode()
// first completes the character held in m_pending, then decodes the rest of the part straight from
// the caller's bytes. Both steps go through decodeSome(), which picks the loop for the encoding
// and notes where the run starts, so that a pointer can be turned into a stream offset. The loops
// share m_fault and the count of held 0x1A bytes, which live on between parts. finish() must come
// after the last part, since only then is a cut character or a final end mark known for what it
// is.
constexpr unsigned char kDosEndMark = 0x1A;

constexpr bool IsControl(char32_t c)
{
    const bool whiteSpace = c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    return (c < 0x20 && !whiteSpace) || (c >= 0x7F && c <= 0x9F);
}

// A byte of a code page as UTF-8, stored in four bytes so that the decoding
// loop copies it with one store and moves on by its size.
struct Utf8Character
{
    // Must stay the first member: decodeSingleByte() copies the whole struct to the output, so the
    // text bytes have to come before the size.
    std::array<unsigned char, 3> bytes{};
    unsigned char size = 0;
};

// Three bytes are enough for any char16_t. U+0416 becomes 0xD0 0x96 (0x416 >> 6 is 0x10, the low
// six bits are 0x16), and U+2500 becomes 0xE2 0x94 0x80.
constexpr Utf8Character Utf8Of(char16_t c)
{
    Utf8Character utf8;
    if (c < 0x80) {
        utf8.bytes = {static_cast<unsigned char>(c), 0, 0};
        utf8.size = 1;
    } else if (c < 0x800) {
        utf8.bytes = {static_cast<unsigned char>(0xC0 | (c >> 6)),
                      static_cast<unsigned char>(0x80 | (c & 0x3F)), 0};
        utf8.size = 2;
    } else {
        utf8.bytes = {static_cast<unsigned char>(0xE0 | (c >> 12)),
                      static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)),
                      static_cast<unsigned char>(0x80 | (c & 0x3F))};
        utf8.size = 3;
    }
    return utf8;
}

// A code page's 256 characters as UTF-8, made by the compiler.
struct SingleByteTable
{
    std::array<Utf8Character, 256> utf8{};
    std::array<bool, 256> control{};
};

constexpr SingleByteTable MakeTable(const std::array<char16_t, 128> &high)
{
    SingleByteTable table;
    for (std::size_t byte = 0; byte < 256; ++byte) {
        // The lower half is ASCII in each of these code pages, so `high` begins at byte 0x80.
        const char16_t c = byte < 0x80 ? char16_t(byte) : high[byte - 0x80];
        table.utf8[byte] = Utf8Of(c);
        // Judged by the character, not the byte: 0x80 is a letter in windows-1251 and passes,
        // while 0x98 reads as U+0098 and counts as a control.
        table.control[byte] = IsControl(c);
    }
    return table;
}

constexpr SingleByteTable kWindows1251 = MakeTable(markup::kCp1251HighCharacters);
constexpr SingleByteTable kKoi8R = MakeTable(kKoi8RHighCharacters);
constexpr SingleByteTable kCp866 = MakeTable(kCp866HighCharacters);
constexpr SingleByteTable kIso8859_5 = MakeTable(kIso8859_5HighCharacters);

const SingleByteTable &TableOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Koi8R:
        return kKoi8R;
    case Encoding::Cp866:
        return kCp866;
    case Encoding::Iso8859_5:
        return kIso8859_5;
    // Windows-1251 and whatever has no case here: decodeSome() sends every encoding but the UTF
    // ones this way, so a new code page needs its own case or it reads as windows-1251.
    default:
        return kWindows1251;
    }
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// The length of the UTF-8 sequence a lead byte opens; 0 for a byte that
// opens none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out, as they could open only overlong forms of ASCII; 0x80 to 0xBF
    // are continuation bytes.
    if (InRange(lead, 0xC2, 0xDF))
        return 2;
    if (InRange(lead, 0xE0, 0xEF))
        return 3;
    if (InRange(lead, 0xF0, 0xF4))
        return 4;
    return 0;
}

// Expects a code point that is no surrogate and not above U+10FFFF, which decodeUtf16() has made
// sure of. Returns the new end of the output.
char *AppendUtf8(char32_t c, char *out)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

StreamDecoder::StreamDecoder(Encoding encoding, Checks checks)
    : m_encoding(encoding)
    , m_textOnly(checks == Checks::TextOnly)
{}

std::optional<char *> StreamDecoder::decode(std::string_view bytes, char *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    // The stream offset of this part's first byte, kept because m_offset moves on at once to the
    // end of the part, where finish() needs it.
    const std::uint64_t partOffset = m_offset;
    m_offset += bytes.size();

    // First the character the last part cut off, completed from this one:
    // four more bytes complete any of them.
    if (m_pendingSize > 0) {
        std::array<unsigned char, 8> joined{};
        std::copy_n(m_pending, m_pendingSize, joined.begin());
        const std::size_t taken = std::min<std::size_t>(4, bytes.size());
        std::copy_n(p, taken, joined.begin() + std::ptrdiff_t(m_pendingSize));
        // At most three held bytes and four new ones, so the eight bytes of `joined` suffice.
        const std::size_t size = m_pendingSize + taken;
        const unsigned char *stop =
            decodeSome(joined.data(), joined.data() + size, partOffset - m_pendingSize, out);
        if (m_fault)
            return std::nullopt;
        // May reach past the held character, as the borrowed bytes can hold more whole ones.
        const auto used = std::size_t(stop - joined.data());
        if (used < m_pendingSize) {
            // Still cut off: the part was shorter than the rest of it.
            std::copy_n(joined.begin(), size, m_pending);
            // Three bytes at most, since a fourth would have completed the character: 0xE2 held
            // and a part of just 0x94 leave 0xE2 0x94.
            m_pendingSize = size;
            return out;
        }
        // Skips what the joined run has already decoded of this part. With 0xD0 held and 0x90 0x41
        // 0x42 0xD0 arriving, four of the five joined bytes are used, so `p` moves by three and
        // the last 0xD0 is read again below.
        p += used - m_pendingSize;
        m_pendingSize = 0;
    }

    const auto skipped = std::uint64_t(p - reinterpret_cast<const unsigned char *>(bytes.data()));
    const unsigned char *stop = decodeSome(p, end, partOffset + skipped, out);
    if (m_fault)
        return std::nullopt;
    m_pendingSize = std::size_t(end - stop);
    std::copy(stop, end, m_pending);
    return out;
}

bool StreamDecoder::finish()
{
    if (m_fault)
        return false;
    if (m_pendingSize > 0) {
        // The fault points at the character's first byte: five bytes ending in a lone 0xD0 give
        // offset 4.
        m_fault = DecodingFault{DecodingFault::Kind::Cut, m_offset - m_pendingSize};
        return false;
    }
    m_heldEndMarks = 0; // the end mark of a DOS text, no part of it
    return true;
}

const unsigned char *StreamDecoder::decodeSome(const unsigned char *p, const unsigned char *end,
                                               std::uint64_t offset, char *&out)
{
    m_begin = p;
    m_beginOffset = offset;
    // The mode and byte order are chosen once per run as template arguments, so the loops don't
    // test them for each character.
    switch (m_encoding) {
    case Encoding::Utf8:
        return m_textOnly ? decodeUtf8<true>(p, end, out) : decodeUtf8<false>(p, end, out);
    case Encoding::Utf16Le:
        return m_textOnly ? decodeUtf16<true, false>(p, end, out)
                          : decodeUtf16<false, false>(p, end, out);
    case Encoding::Utf16Be:
        return m_textOnly ? decodeUtf16<true, true>(p, end, out)
                          : decodeUtf16<false, true>(p, end, out);
    default:
        return m_textOnly ? decodeSingleByte<true>(p, end, out)
                          : decodeSingleByte<false>(p, end, out);
    }
}

void StreamDecoder::failAt(const unsigned char *at, DecodingFault::Kind kind)
{
    // The first fault stays. The sum also holds for a run over `joined`, whose offset is that of
    // the first held byte.
    if (!m_fault)
        m_fault = DecodingFault{kind, m_beginOffset + std::uint64_t(at - m_begin)};
}

bool StreamDecoder::holdEndMark(const unsigned char *at)
{
    // Only the first of a run of marks sets the offset, as a stream offset because m_begin changes
    // with the next run.
    if (m_heldEndMarks++ == 0)
        m_heldEndMarksOffset = m_beginOffset + std::uint64_t(at - m_begin);
    return true;
}

// Held Ctrl+Z bytes followed by more text were no end mark.
bool StreamDecoder::releaseEndMarks()
{
    if (m_heldEndMarks == 0)
        return true;
    // Blames the first held mark, not the byte after it: 0x41 0x1A 0x1A 0x42 faults at offset 1.
    if (!m_fault)
        m_fault = DecodingFault{DecodingFault::Kind::Control, m_heldEndMarksOffset};
    return false;
}

// Each byte is a whole character, so without a fault this reaches `end` and leaves nothing
// pending.
template <bool kTextOnly>
const unsigned char *StreamDecoder::decodeSingleByte(const unsigned char *p,
                                                     const unsigned char *end, char *&out)
{
    const SingleByteTable &table = TableOf(m_encoding);
    for (; p != end; ++p) {
        const unsigned char byte = *p;
        if constexpr (kTextOnly) {
            if (byte == kDosEndMark) {
                holdEndMark(p);
                continue;
            }
            if (!releaseEndMarks())
                return p;
            if (table.control[byte]) {
                failAt(p, DecodingFault::Kind::Control);
                return p;
            }
        }
        const Utf8Character &character = table.utf8[byte];
        // Writes four bytes whatever the character's size. The next character overwrites the
        // surplus, and after the last one it falls into the spare room of MaxOutput().
        std::memcpy(out, &character, sizeof character);
        out += character.size;
    }
    return p;
}

template <bool kTextOnly>
const unsigned char *StreamDecoder::decodeUtf8(const unsigned char *p, const unsigned char *end,
                                               char *&out)
{
    while (p != end) {
        const unsigned char lead = *p;
        // The usual characters first: printable ASCII, then the two-byte
        // sequences of Cyrillic letters, with no more checks than they need.
        if (lead >= 0x20 && lead < 0x7F && m_heldEndMarks == 0) {
            *out++ = static_cast<char>(lead);
            ++p;
            continue;
        }
        // Steps aside for the slower checks below when the pair is cut off, when marks are held,
        // or in text-only mode when it is a control from U+0080 to U+009F: 0xC2 0x85 goes on, 0xC2
        // 0xAB is copied here.
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && m_heldEndMarks == 0 &&
            IsContinuation(p[1]) && (!kTextOnly || lead != 0xC2 || p[1] > 0x9F)) {
            out[0] = static_cast<char>(lead);
            out[1] = static_cast<char>(p[1]);
            out += 2;
            p += 2;
            continue;
        }
        // Reached by white space, controls and 0x7F, and by any ASCII byte while marks are held.
        if (lead < 0x80) {
            if constexpr (kTextOnly) {
                if (lead == kDosEndMark) {
                    holdEndMark(p++);
                    continue;
                }
                // Comes before the control check, so even a line break after a held mark is a
                // fault.
                if (!releaseEndMarks())
                    return p;
                if (IsControl(lead)) {
                    failAt(p, DecodingFault::Kind::Control);
                    return p;
                }
            }
            *out++ = static_cast<char>(lead);
            ++p;
            continue;
        }
        if constexpr (kTextOnly) {
            if (!releaseEndMarks())
                return p;
        }
        const std::size_t length = SequenceLength(lead);
        if (length == 0) {
            failAt(p, DecodingFault::Kind::Invalid);
            return p;
        }
        const auto left = std::size_t(end - p);
        // The second byte's range rules out overlong forms, surrogates and
        // values beyond U+10FFFF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        // Checks whatever bytes are there before asking whether the sequence is whole. 0xE2 0x28
        // is thus invalid at once, while 0xE2 0x94 waits for its third byte, and m_pending never
        // holds a malformed start.
        bool valid = left < 2 || InRange(p[1], low, high);
        for (std::size_t i = 2; i < std::min(length, left) && valid; ++i)
            valid = IsContinuation(p[i]);
        if (!valid) {
            failAt(p, DecodingFault::Kind::Invalid);
            return p;
        }
        if (left < length)
            return p; // cut off: the next part completes it
        if constexpr (kTextOnly) {
            if (lead == 0xC2 && p[1] <= 0x9F) {
                failAt(p, DecodingFault::Kind::Control);
                return p;
            }
        }
        std::memcpy(out, p, length);
        out += length;
        p += length;
    }
    return p;
}

template <bool kTextOnly, bool kBigEndian>
const unsigned char *StreamDecoder::decodeUtf16(const unsigned char *p, const unsigned char *end,
                                                char *&out)
{
    const auto unitAt = [](const unsigned char *at) {
        return kBigEndian ? char16_t(at[0] << 8 | at[1]) : char16_t(at[1] << 8 | at[0]);
    };
    // An odd last byte stays unread and is held for the next part.
    while (end - p >= 2) {
        const char16_t unit = unitAt(p);
        char32_t character = unit;
        std::size_t size = 2;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end - p < 4)
                return p; // the low half comes in the next part
            const char16_t low = unitAt(p + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                failAt(p, DecodingFault::Kind::Invalid);
                return p;
            }
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600.
            character = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            size = 4;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            failAt(p, DecodingFault::Kind::Invalid);
            return p;
        }
        if constexpr (kTextOnly) {
            // No end marks are held in UTF-16, so U+001A is a fault here even at the very end.
            if (IsControl(character)) {
                failAt(p, DecodingFault::Kind::Control);
                return p;
            }
        }
        out = AppendUtf8(character, out);
        p += size;
    }
    return p;
}

} // namespace encodings
