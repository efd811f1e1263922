// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "LineBreaks.h"

#include <algorithm>

namespace markup {

namespace {

// The character a code unit stands for, as far as the rule needs it: a
// windows-1251 byte above 0x7F is a letter or a sign, never a break.
constexpr char32_t Character(char unit)
{
    return static_cast<unsigned char>(unit);
}

constexpr char32_t Character(char16_t unit)
{
    return unit;
}

template <typename Unit> std::basic_string<Unit> WithCrLf(std::basic_string_view<Unit> text)
{
    const auto isBreakCharacter = [](Unit unit) {
        return LineBreakRoleOf(0, Character(unit)) != LineBreakRole::NoBreak;
    };
    std::basic_string<Unit> result;
    // Most breaks are CR LF already or a lone LF, one unit more.
    result.reserve(text.size() + text.size() / 32);
    char32_t previous = 0;
    auto at = text.begin();
    while (at != text.end()) {
        // The text up to the next break character goes as it is.
        const auto next = std::find_if(at, text.end(), isBreakCharacter);
        if (next != at) {
            result.append(at, next);
            previous = Character(next[-1]);
        }
        if (next == text.end())
            break;
        const char32_t current = Character(*next);
        if (LineBreakRoleOf(previous, current) == LineBreakRole::Break)
            result.append({Unit('\r'), Unit('\n')});
        previous = current;
        at = next + 1;
    }
    return result;
}

template <typename Unit>
std::basic_string_view<Unit> BeforeFirstBreak(std::basic_string_view<Unit> text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](Unit unit) {
        return LineBreakRoleOf(0, Character(unit)) != LineBreakRole::NoBreak;
    });
    return text.substr(0, static_cast<std::size_t>(end - text.begin()));
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

} // namespace

std::u16string WithCrLfLineBreaks(std::u16string_view text)
{
    return WithCrLf(text);
}

Text WithCrLfLineBreaks(TextView text)
{
    return WithCrLf(text);
}

std::u16string_view FirstLine(std::u16string_view text)
{
    return BeforeFirstBreak(text);
}

std::string_view FirstLineOfUtf8(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        char32_t character = byte < 0x80 ? byte : 0;
        // Beyond ASCII, only three-byte characters can be breaks.
        if ((byte & 0xF0U) == 0xE0U && i + 2 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[i + 1]);
            const auto third = static_cast<unsigned char>(utf8[i + 2]);
            if (IsContinuation(second) && IsContinuation(third))
                character = (byte & 0x0FU) << 12 | (second & 0x3FU) << 6 | (third & 0x3FU);
        }
        if (LineBreakRoleOf(0, character) != LineBreakRole::NoBreak)
            return utf8.substr(0, i);
    }
    return utf8;
}

TextView FirstLineOfCp1251(TextView text)
{
    return BeforeFirstBreak(text);
}

} // namespace markup
