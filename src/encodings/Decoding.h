// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Encoding.h"

namespace encodings {

// A text file's content, decoded. The text is UTF-8: the command line reads
// and writes UTF-8 already, and Qt makes a QString of it in one call.
struct DecodedText
{
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false; // the file began with one; the text does not
    std::string utf8;
};

// Finds which of the encodings the file is in and decodes it; nothing when
// no encoding reads it as text (binary data, pictures) or none reads it as
// plausible Russian.
//
// In turn: a byte order mark decides; well-formed UTF-8 is UTF-8; bytes
// whose every other one is a control byte are UTF-16 of that byte order;
// anything else is read with each Cyrillic code page and the most Russian
// reading of its first 64 KiB wins, with uchardet's guess as a tie breaker;
// the rest must then be text in that code page too. Outside UTF-16, the
// Ctrl+Z (0x1A) bytes that end a DOS text are dropped; any other control
// byte but white space refuses the file.
std::optional<DecodedText> DecodeDetected(std::string_view bytes);

// How many bytes of a text's beginning DetectEncoding() needs to decide as
// it would on the whole text's: the code pages are compared on that much.
inline constexpr std::size_t kDetectionBytes = std::size_t{64} << 10;

struct DetectedEncoding
{
    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false; // the text begins with one of that encoding
};

// The encoding DecodeDetected() would find, decided on the text's
// beginning: `beginning` holds the first kDetectionBytes bytes or more,
// or, with `whole`, all of the text. Without `whole` the rest is not seen: a
// text that is UTF-8 (or UTF-16, or plain text in the code page) only at its
// beginning is the caller's to refuse as it decodes the rest in text-only
// mode (StreamDecoder). A character cut by the beginning's end is no fault.
std::optional<DetectedEncoding> DetectEncoding(std::string_view beginning, bool whole);

// The byte order mark of a Unicode encoding; empty for the code pages.
std::string_view ByteOrderMarkOf(Encoding encoding);

// The bytes decoded from the encoding the user named, without a byte order
// mark of that encoding; nothing when a byte or sequence has no meaning in
// it (a lone UTF-16 surrogate, malformed UTF-8). Every byte of the code pages
// has a character (0x98 of windows-1251 is U+0098, as in the window). Any
// control characters pass as they are.
std::optional<std::string> DecodeAs(std::string_view bytes, Encoding encoding);

} // namespace encodings
