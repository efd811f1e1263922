// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Uchardet.h"

#include <uchardet.h>

#include <memory>

namespace encodings {

namespace {

struct UchardetDeleter
{
    void operator()(uchardet *detector) const { uchardet_delete(detector); }
};

} // namespace

std::optional<Encoding> UchardetGuess(std::string_view bytes)
{
    const std::unique_ptr<uchardet, UchardetDeleter> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    uchardet_data_end(detector.get());
    const char *charset = uchardet_get_charset(detector.get());
    // uchardet says "IBM866" and "WINDOWS-1251", which EncodingNamed knows.
    return charset ? EncodingNamed(charset) : std::nullopt;
}

} // namespace encodings
