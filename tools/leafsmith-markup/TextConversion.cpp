// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextConversion.h"

#include "Utf8Converter.h"

#include "Cp1251.h"

namespace cli {

markup::Text Utf8ToCp1251(std::string_view utf8, std::string_view what)
{
    if (utf8.starts_with(kByteOrderMark))
        utf8.remove_prefix(kByteOrderMark.size());
    Utf8Converter converter(platform::Cp1251(), std::string(what), LineBreaks::AsTheyAre);
    markup::Text encoded(Utf8Converter::MaxOutput(utf8.size()), '\0');
    const char *const end = converter.convert(utf8, encoded.data());
    converter.finish();
    encoded.resize(static_cast<std::size_t>(end - encoded.data()));
    return encoded;
}

std::string Cp1251ToUtf8(markup::TextView text)
{
    return platform::DecodeCp1251(text).toStdString();
}

} // namespace cli
