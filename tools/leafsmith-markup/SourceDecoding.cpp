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

} // namespace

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

std::size_t DecodedSource::decodeInto(char *out, std::size_t room)
{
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
    const encodings::DecodingFault &fault = *m_decoder->fault();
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
