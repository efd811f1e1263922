// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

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

// The bytes decoded from the encoding the user named, without a byte order
// mark of that encoding; nothing when a byte or sequence has no meaning in
// it (a lone UTF-16 surrogate, malformed UTF-8, 0x98 in windows-1251). Any
// control characters pass as they are.
std::optional<std::string> DecodeAs(std::string_view bytes, Encoding encoding);

} // namespace encodings
