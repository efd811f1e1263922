// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Cp1251BookText.h"

#include "Cp1251Table.h"

#include <algorithm>

namespace windows {

bool Cp1251BookText::read(std::u16string &text, std::size_t wanted)
{
    const std::size_t count = std::min(wanted, m_bytes->size() - m_at);
    const markup::Cp1251Table &table = markup::Cp1251();
    const std::size_t from = text.size();
    text.resize(from + count);
    const auto bytes = m_bytes->begin() + static_cast<std::ptrdiff_t>(m_at);
    std::transform(bytes, bytes + static_cast<std::ptrdiff_t>(count),
                   text.begin() + static_cast<std::ptrdiff_t>(from), [&table](char byte) {
                       return table.characterFor(static_cast<unsigned char>(byte));
                   });
    m_at += count;
    return count > 0;
}

} // namespace windows
