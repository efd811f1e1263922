// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "XmlText.h"

#include <algorithm>

namespace bookexport {

namespace {

// Writes the character's UTF-8 at `out` and returns the end of it.
char *PutUtf8(char *out, char32_t c)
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

bool IsHighSurrogateUnit(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogateUnit(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char16_t *PutUtf16(char16_t *out, char32_t c)
{
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
        return out;
    }
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return out;
}

// The character at `i`, a pair of surrogates taken together and a lone one
// as U+FFFD; `i` is left on its last unit.
char32_t CharacterAt(std::u16string_view text, std::size_t &i)
{
    char32_t c = text[i];
    if (c < 0xD800 || c > 0xDFFF) {
        return c;
    }
    if (IsHighSurrogateUnit(c) && i + 1 < text.size() && IsLowSurrogateUnit(text[i + 1])) {
        return 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    return 0xFFFD;
}

} // namespace

// The text is written through a pointer into room made for the most it can
// take, and the string cut to what it took: a book's every character goes
// through here, and growing a string a byte at a time cost more than the
// rest of the export.

std::string Utf8Of(std::u16string_view text)
{
    std::string utf8(text.size() * 3, '\0');
    char *out = utf8.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        out = PutUtf8(out, CharacterAt(text, i));
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
    return utf8;
}

std::optional<std::u16string> Utf16OfUtf8(std::string_view utf8)
{
    std::u16string text(utf8.size(), u'\0');
    char16_t *out = text.data();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            *out++ = static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(length) > utf8.size()) {
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are no UTF-8.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out = PutUtf16(out, c);
        i += static_cast<std::size_t>(length);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

namespace {

// Writes the reference for a character XML character data may not hold as
// it is, or the character; nothing for one XML 1.0 forbids. Returns the end.
char *PutXmlCharacter(char *out, char32_t c)
{
    const auto put = [&out](std::string_view text) {
        for (const char byte : text) {
            *out++ = byte;
        }
    };
    switch (c) {
    case U'&':
        put("&amp;");
        break;
    case U'<':
        put("&lt;");
        break;
    case U'>':
        put("&gt;");
        break;
    case U'"':
        put("&quot;");
        break;
    default:
        if ((c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || c == 0xFFFE || c == 0xFFFF) {
            break;
        }
        out = PutUtf8(out, c);
    }
    return out;
}

} // namespace

std::string XmlEscaped(std::string_view utf8)
{
    std::string out(utf8.size() * 6, '\0');
    char *at = out.data();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (c == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' &&
            (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
            i += 2;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            *at++ = c;
            continue;
        }
        at = PutXmlCharacter(at, static_cast<unsigned char>(c));
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

void AppendXmlText(std::string &out, std::u16string_view text)
{
    // Made a stretch at a time in a buffer of its own, so that the string
    // grows once a stretch and is never filled with what is overwritten.
    // Letters of a Russian book, and Latin ones, take the short way.
    constexpr std::size_t kStretch = 1024;
    constexpr std::size_t kLongest = 6; // "&quot;"
    char stretch[kStretch * kLongest];
    std::size_t i = 0;
    while (i < text.size()) {
        char *at = stretch;
        const std::size_t end = std::min(text.size(), i + kStretch);
        for (; i < end; ++i) {
            const char16_t c = text[i];
            if (c >= 0x80 && c < 0x800) {
                *at++ = static_cast<char>(0xC0 | (c >> 6));
                *at++ = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0x3F
                           ? c < 0x80
                           : (c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"')) {
                *at++ = static_cast<char>(c);
            } else {
                at = PutXmlCharacter(at, CharacterAt(text, i));
            }
        }
        out.append(stretch, static_cast<std::size_t>(at - stretch));
    }
}

std::string XmlText(std::u16string_view text)
{
    std::string out;
    AppendXmlText(out, text);
    return out;
}

} // namespace bookexport
