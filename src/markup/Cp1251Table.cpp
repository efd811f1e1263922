// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Cp1251Table.h"

namespace markup {

namespace {

constexpr Cp1251Table kTable;

// Byte offsets in the memos and the encoding loops rest on one character per
// byte, ASCII passing unchanged and no two bytes sharing a character; a slip
// in the list fails the build here.
constexpr bool EveryByteRoundTrips()
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t character = kTable.characterFor(static_cast<unsigned char>(byte));
        if (byte < 0x80 ? character != byte : character < 0x80)
            return false;
        if (character >= 0xD800 && character <= 0xDFFF)
            return false;
        if (kTable.byteFor(character) != static_cast<unsigned char>(byte))
            return false;
    }
    return true;
}

// Counted with the plain lookup: a compiler evaluates a constant expression
// in a bounded number of steps (clang: about a million), and the optional of
// byteFor costs several a character.
constexpr std::size_t CharactersHeld()
{
    std::size_t held = 0x80;
    for (char32_t codePoint = 0x80; codePoint <= 0xFFFF; ++codePoint)
        held += kTable.nonAsciiByte(static_cast<char16_t>(codePoint)) != 0;
    return held;
}

static_assert(EveryByteRoundTrips());
static_assert(CharactersHeld() == 256, "two bytes share a character");
static_assert(kTable.byteFor(U'\u0416') == 0xC6 && kTable.characterFor(0xB9) == u'\u2116');

} // namespace

const Cp1251Table &Cp1251()
{
    return kTable;
}

} // namespace markup
