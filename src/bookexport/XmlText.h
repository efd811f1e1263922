// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Moving the reader's UTF-16 into the UTF-8 of XML files, and UTF-8 back in.
namespace bookexport {

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8Of(std::u16string_view text);

// UTF-16 of UTF-8 text; nullopt when the bytes are not UTF-8.
std::optional<std::u16string> Utf16OfUtf8(std::string_view utf8);

// UTF-8 text made safe for XML character data and for attribute values in
// double quotes: '&', '<', '>' and '"' become references, and characters
// XML 1.0 forbids (the C0 controls other than tab and line breaks, U+FFFE,
// U+FFFF) are dropped.
std::string XmlEscaped(std::string_view utf8);

// Both at once.
std::string XmlText(std::u16string_view text);
void AppendXmlText(std::string &out, std::u16string_view text);

// Elements nested around a run of text: each one added goes inside those
// before it. Each format spells a run's styles in its own elements.
class ElementNest
{
public:
    void add(bool wanted, std::string_view start, std::string_view end)
    {
        if (wanted) {
            m_starts += start;
            m_ends.insert(0, end);
        }
    }

    std::string around(const std::string &text) const { return m_starts + text + m_ends; }
    const std::string &starts() const { return m_starts; }
    const std::string &ends() const { return m_ends; }

private:
    std::string m_starts;
    std::string m_ends;
};

} // namespace bookexport
