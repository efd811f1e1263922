// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SourceDecoding.h"

#include "CommandError.h"

#include "Decoding.h"

#include <algorithm>
#include <cstring>

namespace cli {

bool NeedsDecoding(const std::optional<InputEncoding> &from)
{
    return from && from->named != encodings::Encoding::Utf8;
}

DecodedSource::DecodedSource(ByteSource &source, const InputEncoding &from)
{
    std::string bytes = ReadWhole(source);
    if (from.named) {
        std::optional<std::string> utf8 = encodings::DecodeAs(bytes, *from.named);
        if (!utf8) {
            throw CommandError("input is not " + std::string(encodings::EncodingName(*from.named)) +
                               " text");
        }
        m_encoding = *from.named;
        m_utf8 = std::move(*utf8);
        return;
    }
    std::optional<encodings::DecodedText> decoded = encodings::DecodeDetected(bytes);
    if (!decoded) {
        throw CommandError("input reads as Russian text in none of UTF-8, UTF-16, windows-1251, "
                           "KOI8-R, CP866, ISO-8859-5; name its encoding with --from");
    }
    m_encoding = decoded->encoding;
    m_utf8 = std::move(decoded->utf8);
}

std::size_t DecodedSource::read(char *buffer, std::size_t capacity)
{
    const std::size_t count = std::min(capacity, m_utf8.size() - m_read);
    std::memcpy(buffer, m_utf8.data() + m_read, count);
    m_read += count;
    return count;
}

} // namespace cli
