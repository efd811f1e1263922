// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextConversion.h"

#include "Utf8Converter.h"

#include "Cp1251Table.h"

namespace cli {

// Converts short texts both ways between UTF-8 and windows-1251. One way drops a leading byte
// order mark and runs the whole text through a Utf8Converter as a single slice; the other looks
// each byte up in the code table and writes the UTF-8 bytes itself.
markup::Text Utf8ToCp1251(std::string_view utf8, std::string_view what)
{
    if (utf8.starts_with(kByteOrderMark))
        utf8.remove_prefix(kByteOrderMark.size());
    Utf8Converter converter(markup::Cp1251(), std::string(what), LineBreaks::AsTheyAre);
    // The converter writes through a bare pointer, so room for the worst case comes first: 5 bytes
    // of input get (5 + 4) * 6 = 54.
    markup::Text encoded(Utf8Converter::MaxOutput(utf8.size()), '\0');
    const char *const end = converter.convert(utf8, encoded.data());
    // Throws if the text ends inside a character.
    converter.finish();
    encoded.resize(static_cast<std::size_t>(end - encoded.data()));
    return encoded;
}

std::string Cp1251ToUtf8(markup::TextView text)
{
    std::string utf8;
    utf8.reserve(text.size() * 3);
    for (const char byte : text) {
        // Every character of windows-1251 lies below U+10000 and none is a
        // surrogate: one, two or three bytes of UTF-8.
        const char16_t character = markup::Cp1251().characterFor(static_cast<unsigned char>(byte));
        if (character < 0x80) {
            utf8.push_back(static_cast<char>(character));
        } else if (character < 0x800) {
            // U+0410 becomes 0xD0 0x90.
            utf8.push_back(static_cast<char>(0xC0 | (character >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xE0 | (character >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (character & 0x3F)));
        }
    }
    return utf8;
}

} // namespace cli
