// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Cp1251BookText.h"

#include "Cp1251Table.h"

namespace windows {

// Decodes at most `wanted` bytes and appends them to `text`: with 3 left and 10 wanted it takes 3
// and returns true, and the next call returns false.
bool Cp1251BookText::read(std::u16string &text, std::size_t wanted)
{
    const std::string_view rest = std::string_view(*m_bytes).substr(m_at, wanted);
    markup::Cp1251().appendCharacters(rest, text);
    m_at += rest.size();
    return !rest.empty();
}

} // namespace windows
