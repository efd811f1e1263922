// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ArgumentParser.h"
#include "Streams.h"

#include "Encoding.h"

#include <optional>
#include <string>

// A source in another encoding than UTF-8, made UTF-8 before the book is
// written from it.
namespace cli {

// Whether the source must be read whole and decoded first: --from names an
// encoding other than UTF-8, or "auto". UTF-8 itself is converted as it is
// read, in constant memory.
bool NeedsDecoding(const std::optional<InputEncoding> &from);

// The whole source, read to its end and decoded to UTF-8 (a byte order mark
// dropped), then read back a slice at a time.
class DecodedSource : public ByteSource
{
public:
    // Reads the source. Throws CommandError when it cannot be read, when it
    // is not text in the encoding named, or, for "auto", when no encoding
    // reads it as Russian text.
    DecodedSource(ByteSource &source, const InputEncoding &from);

    // The encoding the text was in, as found or as named.
    encodings::Encoding encoding() const { return m_encoding; }

    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    encodings::Encoding m_encoding = encodings::Encoding::Utf8;
    std::string m_utf8;
    std::size_t m_read = 0;
};

} // namespace cli
