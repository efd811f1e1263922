// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ArgumentParser.h"
#include "Streams.h"

#include "Encoding.h"
#include "StreamDecoder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A source in another encoding than UTF-8, made UTF-8 as it is read.
namespace cli {

// Whether the source must be decoded: --from names an encoding other than
// UTF-8, or "auto". UTF-8 itself goes to the book's converter as it is.
bool NeedsDecoding(const std::optional<InputEncoding> &from);

// UTF-8 that "auto" found, passed on as it is once it is seen to be text:
// a control character other than white space is a fault, and Ctrl+Z bytes
// are held back as a DOS end mark until something follows them. Whether it
// is well-formed the book's converter checks as it converts, with the line
// and column of a fault; checking it here too would double the work.
class Utf8TextCheck
{
public:
    // The bytes of the text to pass on: all of them but Ctrl+Z bytes at the
    // end, which the next part may show were text; nothing at a fault.
    std::optional<std::size_t> check(std::string_view bytes);

    // The offset of the fault, from the first byte checked.
    std::uint64_t faultOffset() const { return m_faultOffset; }

private:
    std::uint64_t m_offset = 0;
    std::uint64_t m_heldEndMarks = 0;
    std::uint64_t m_heldEndMarksOffset = 0;
    bool m_afterC2 = false; // the last byte opened U+0080 to U+00BF
    std::uint64_t m_faultOffset = 0;
};

// The source decoded to UTF-8 (a byte order mark dropped) a slice at a time,
// in constant memory. For "auto" the encoding is found from the source's
// first 64 KiB, which is all that detection compares; the rest must then be
// text in that encoding too, and a part that is not is an error at the
// offset of its first byte, met when the reading gets there.
class DecodedSource : public ByteSource
{
public:
    // Reads the source's beginning. Throws CommandError when it cannot be
    // read or, for "auto", when no encoding reads it as Russian text.
    DecodedSource(ByteSource &source, const InputEncoding &from);

    // The encoding the text is in, as found or as named.
    encodings::Encoding encoding() const { return m_encoding; }

    // Throws CommandError when the source cannot be read or is not text in
    // the encoding.
    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    // Decodes the next bytes of the source into `out`, which has room for
    // `room` bytes; 0 only at the end.
    std::size_t decodeInto(char *out, std::size_t room);
    [[noreturn]] void fail() const;

    ByteSource &m_source;
    encodings::Encoding m_encoding = encodings::Encoding::Utf8;
    bool m_found = false; // by "auto"
    // The decoder counts from the first byte after a byte order mark; errors
    // name offsets in the whole source.
    std::size_t m_markSize = 0;
    std::optional<encodings::StreamDecoder> m_decoder;
    std::optional<Utf8TextCheck> m_utf8Check; // instead of the decoder
    std::size_t passUtf8(char *out, std::size_t room);
    // The source's bytes read and not yet decoded.
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_bytesBegin = 0;
    std::size_t m_bytesEnd = 0;
    bool m_ended = false;
    // Decoded text that a small read had no room for.
    std::string m_spill;
    std::size_t m_spillRead = 0;
};

} // namespace cli
