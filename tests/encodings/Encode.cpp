// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Encode.h"

#include <gtest/gtest.h>

#include <iconv.h>

std::string EncodeWithIconv(std::string_view utf8, const char *to)
{
    iconv_t converter = iconv_open(to, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert to " << to;
        return {};
    }
    std::string encoded(utf8.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *out = encoded.data();
    std::size_t outLeft = encoded.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        ADD_FAILURE() << "iconv cannot write this text in " << to;
        return {};
    }
    encoded.resize(encoded.size() - outLeft);
    return encoded;
}
