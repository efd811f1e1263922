// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Encoding.h"

#include <string>

namespace encodings {

namespace {

// Translates between encodings and their names. EncodingName() gives the one spelling for display,
// while EncodingNamed() folds what it is given and looks for an exact match in kNames, where
// several names may share an encoding. Each display name, once folded, is in that table, so it can
// be read back.
struct NamedEncoding
{
    std::string_view name; // lower case, without '-' and '_'
    Encoding encoding;
};

constexpr std::array kNames = {
    NamedEncoding{"utf8", Encoding::Utf8},
    NamedEncoding{"utf16le", Encoding::Utf16Le},
    NamedEncoding{"utf16be", Encoding::Utf16Be},
    NamedEncoding{"windows1251", Encoding::Windows1251},
    NamedEncoding{"cp1251", Encoding::Windows1251},
    NamedEncoding{"win1251", Encoding::Windows1251},
    NamedEncoding{"koi8r", Encoding::Koi8R},
    NamedEncoding{"cp866", Encoding::Cp866},
    NamedEncoding{"ibm866", Encoding::Cp866},
    NamedEncoding{"iso88595", Encoding::Iso8859_5},
};

std::string Folded(std::string_view name)
{
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_')
            continue;
        // Shifts ASCII capitals only, whatever the locale: "KOI8-R" becomes "koi8r", and other
        // bytes, spaces included, stay and must match too.
        folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

} // namespace

std::string_view EncodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "UTF-8";
    case Encoding::Utf16Le:
        return "UTF-16LE";
    case Encoding::Utf16Be:
        return "UTF-16BE";
    case Encoding::Windows1251:
        return "windows-1251";
    case Encoding::Koi8R:
        return "KOI8-R";
    case Encoding::Cp866:
        return "CP866";
    case Encoding::Iso8859_5:
        return "ISO-8859-5";
    }
    // Reached only by a value outside the enumerators; without a default, compilers can warn of an
    // encoding left out above.
    return {};
}

std::optional<Encoding> EncodingNamed(std::string_view name)
{
    const std::string folded = Folded(name);
    for (const NamedEncoding &known : kNames) {
        if (known.name == folded)
            return known.encoding;
    }
    return std::nullopt;
}

} // namespace encodings
