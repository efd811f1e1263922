// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Iconv.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>

namespace encodings {

namespace {

struct IconvCloser
{
    void operator()(void *converter) const { iconv_close(static_cast<iconv_t>(converter)); }
};

using Converter = std::unique_ptr<void, IconvCloser>;

// Each input byte of the single-byte code pages becomes at most three bytes
// of UTF-8, and so does each pair of bytes of UTF-16.
constexpr std::size_t kMostUtf8PerByte = 3;
// A Cyrillic letter takes two bytes of UTF-8: room for that first, and more
// only for the rare symbol that takes three, so that a long text does not
// hold a third more memory than it needs while it is decoded.
constexpr std::size_t kUsualUtf8PerByte = 2;

// Opening a converter loads the C library's conversion module, which costs
// more than decoding a short text, so each thread keeps those it opened.
iconv_t ConverterToUtf8(const char *from)
{
    thread_local std::map<std::string, Converter> opened;
    auto found = opened.find(from);
    if (found == opened.end()) {
        iconv_t converter = iconv_open("UTF-8", from);
        if (converter == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("the C library cannot convert from ") + from);
        found = opened.emplace(from, Converter(converter)).first;
    }
    auto *converter = static_cast<iconv_t>(found->second.get());
    // Back to the initial state, whatever the last text left behind.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    return converter;
}

} // namespace

std::optional<std::string> IconvToUtf8(std::string_view bytes, const char *from)
{
    iconv_t converter = ConverterToUtf8(from);
    std::string utf8(bytes.size() * kUsualUtf8PerByte, '\0');
    // iconv's interface takes a non-const input pointer but never writes through it.
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    while (inLeft != 0) {
        char *out = utf8.data() + written;
        std::size_t outLeft = utf8.size() - written;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        written = utf8.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG)
            return std::nullopt;
        // Room for the rest at its most.
        utf8.resize(written + inLeft * kMostUtf8PerByte);
    }
    if (inLeft != 0)
        return std::nullopt;
    utf8.resize(written);
    return utf8;
}

} // namespace encodings
