// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SourceDecoding.h"

#include "CommandError.h"

#include "Decoding.h"

#include <algorithm>
#include <cstring>

namespace cli {

namespace {

using encodings::StreamDecoder;

// The source is read in parts of this much: the beginning detection reads,
// with room past it to learn whether the source ends there.
constexpr std::size_t kPartBytes = encodings::kDetectionBytes * 2;
// A read smaller than this decodes into the spill buffer and is served
// from it; larger ones decode straight into the caller's buffer.
constexpr std::size_t kLeastDirectRoom = StreamDecoder::MaxOutput(64);

constexpr unsigned char kDosEndMark = 0x1A;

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

// Whether any byte of the word may be below 0x20 (a few others may be taken
// for one; they are looked at one by one).
constexpr bool MayHoldBelowSpace(std::uint64_t word)
{
    return ((word - Repeated(0x20)) & ~word & kHighBits) != 0;
}

bool IsAsciiControl(unsigned char byte)
{
    const bool whiteSpace =
        byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
    return (byte < 0x20 && !whiteSpace) || byte == 0x7F;
}

} // namespace

std::optional<std::size_t> Utf8TextCheck::check(std::string_view bytes)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = begin + bytes.size();
    const auto *p = begin;
    const auto fail = [&](std::uint64_t offset) {
        m_faultOffset = offset;
        return std::nullopt;
    };
    while (p != end) {
        // Eight bytes at a time while none of them needs a look.
        if (m_heldEndMarks == 0 && !m_afterC2) {
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, sizeof word);
                if (MayHoldBelowSpace(word) || Holds(word, 0x7F) || Holds(word, 0xC2))
                    break;
                p += sizeof word;
            }
            if (p == end)
                break;
        }
        const unsigned char byte = *p;
        const std::uint64_t offset = m_offset + std::uint64_t(p - begin);
        ++p;
        if (byte == kDosEndMark) {
            if (m_heldEndMarks++ == 0)
                m_heldEndMarksOffset = offset;
            continue;
        }
        if (m_heldEndMarks != 0)
            return fail(m_heldEndMarksOffset);
        if (m_afterC2 && byte >= 0x80 && byte <= 0x9F)
            return fail(offset - 1); // U+0080 to U+009F, the C1 controls
        m_afterC2 = byte == 0xC2;
        if (IsAsciiControl(byte))
            return fail(offset);
    }
    m_offset += bytes.size();
    // Held bytes can only be at the end: anything after them is a fault.
    return bytes.size() - std::size_t(std::min<std::uint64_t>(m_heldEndMarks, bytes.size()));
}

bool NeedsDecoding(const std::optional<InputEncoding> &from)
{
    return from && from->named != encodings::Encoding::Utf8;
}

DecodedSource::DecodedSource(ByteSource &source, const InputEncoding &from)
    : m_source(source)
    , m_bytes(std::make_unique_for_overwrite<char[]>(kPartBytes))
{
    // One byte past the detection's share tells whether the source ends in it.
    const std::string_view beginning =
        source.next(m_bytes.get(), kPartBytes, encodings::kDetectionBytes + 1);
    m_bytesEnd = beginning.size();
    const bool whole = beginning.size() <= encodings::kDetectionBytes;
    bool byteOrderMark = false;
    if (from.named) {
        m_encoding = *from.named;
        byteOrderMark = beginning.starts_with(encodings::ByteOrderMarkOf(m_encoding)) &&
                        !encodings::ByteOrderMarkOf(m_encoding).empty();
    } else {
        const std::optional<encodings::DetectedEncoding> detected =
            encodings::DetectEncoding(beginning, whole);
        if (!detected) {
            throw CommandError("input reads as Russian text in none of UTF-8, UTF-16, "
                               "windows-1251, KOI8-R, CP866, ISO-8859-5; name its encoding with "
                               "--from");
        }
        m_encoding = detected->encoding;
        byteOrderMark = detected->byteOrderMark;
        m_found = true;
    }
    if (byteOrderMark)
        m_markSize = m_bytesBegin = encodings::ByteOrderMarkOf(m_encoding).size();
    if (m_found && m_encoding == encodings::Encoding::Utf8) {
        m_utf8Check.emplace();
        return;
    }
    // What "auto" found must be text throughout, as detection takes it;
    // a named encoding passes every character it has.
    m_decoder.emplace(m_encoding, m_found ? StreamDecoder::Checks::TextOnly
                                          : StreamDecoder::Checks::AnyCharacter);
}

std::size_t DecodedSource::read(char *buffer, std::size_t capacity)
{
    if (capacity == 0)
        return 0;
    if (m_spillRead == m_spill.size() && capacity >= kLeastDirectRoom)
        return decodeInto(buffer, capacity);
    if (m_spillRead == m_spill.size()) {
        m_spill.resize(kLeastDirectRoom);
        m_spill.resize(decodeInto(m_spill.data(), m_spill.size()));
        m_spillRead = 0;
    }
    const std::size_t count = std::min(capacity, m_spill.size() - m_spillRead);
    std::memcpy(buffer, m_spill.data() + m_spillRead, count);
    m_spillRead += count;
    return count;
}

std::size_t DecodedSource::passUtf8(char *out, std::size_t room)
{
    for (;;) {
        std::size_t count = 0;
        if (m_bytesBegin != m_bytesEnd) {
            count = std::min(room, m_bytesEnd - m_bytesBegin);
            std::memcpy(out, m_bytes.get() + m_bytesBegin, count);
            m_bytesBegin += count;
        } else if (!m_ended) {
            count = m_source.read(out, room);
            m_ended = count == 0;
        }
        if (count == 0)
            return 0; // Ctrl+Z bytes held at the end were its DOS end mark
        const std::optional<std::size_t> text = m_utf8Check->check({out, count});
        if (!text)
            fail();
        // Only held Ctrl+Z bytes give nothing; read on past them.
        if (*text != 0)
            return *text;
    }
}

std::size_t DecodedSource::decodeInto(char *out, std::size_t room)
{
    if (m_utf8Check)
        return passUtf8(out, room);
    // Bytes that cannot yield a character yet (half a UTF-16 pair, held
    // Ctrl+Z bytes) give nothing; read on until something comes out.
    for (;;) {
        if (m_bytesBegin == m_bytesEnd) {
            if (m_ended)
                return 0;
            m_bytesBegin = 0;
            m_bytesEnd = m_source.read(m_bytes.get(), kPartBytes);
            if (m_bytesEnd == 0) {
                m_ended = true;
                if (!m_decoder->finish())
                    fail();
                return 0;
            }
        }
        const std::size_t most = room / 3 - 8; // StreamDecoder::MaxOutput(most) <= room
        const std::size_t size = std::min(m_bytesEnd - m_bytesBegin, most);
        const std::optional<char *> end =
            m_decoder->decode({m_bytes.get() + m_bytesBegin, size}, out);
        if (!end)
            fail();
        m_bytesBegin += size;
        if (*end != out)
            return std::size_t(*end - out);
    }
}

void DecodedSource::fail() const
{
    const encodings::DecodingFault fault =
        m_utf8Check ? encodings::DecodingFault{encodings::DecodingFault::Kind::Control,
                                               m_utf8Check->faultOffset()}
                    : *m_decoder->fault();
    std::string message =
        "input is not " + std::string(encodings::EncodingName(m_encoding)) + " text";
    if (m_found)
        message += ", the encoding its beginning reads in";
    message += ": ";
    switch (fault.kind) {
    case encodings::DecodingFault::Kind::Invalid:
        message += "no character at byte offset ";
        break;
    case encodings::DecodingFault::Kind::Control:
        message += "a control character at byte offset ";
        break;
    case encodings::DecodingFault::Kind::Cut:
        message += "it ends inside a character at byte offset ";
        break;
    }
    message += std::to_string(m_markSize + fault.offset);
    throw CommandError(message);
}

} // namespace cli
