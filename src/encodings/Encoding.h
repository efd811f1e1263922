// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace encodings {

// The encodings a Russian text file comes in: Unicode ones, and the four
// single-byte Cyrillic code pages of Windows, Unix, DOS and ISO.
enum class Encoding
{
    Utf8,
    Utf16Le,
    Utf16Be,
    Windows1251,
    Koi8R,
    Cp866,
    Iso8859_5,
};

inline constexpr std::array kEncodings = {
    Encoding::Utf8,  Encoding::Utf16Le, Encoding::Utf16Be,   Encoding::Windows1251,
    Encoding::Koi8R, Encoding::Cp866,   Encoding::Iso8859_5,
};

// The name to show the user: "UTF-8", "UTF-16LE", "UTF-16BE", "windows-1251",
// "KOI8-R", "CP866" or "ISO-8859-5".
std::string_view EncodingName(Encoding encoding);

// The encoding a user names, as in `--from koi8-r`. Case, '-' and '_' do not
// matter, and the usual other names count: "cp1251", "ibm866", "utf8"...
std::optional<Encoding> EncodingNamed(std::string_view name);

} // namespace encodings
