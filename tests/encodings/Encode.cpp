// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Encode.h"
#include "EncodingSamples.h"

#include <gtest/gtest.h>

// Wraps the samples' iconv encoder for tests: text that cannot be converted records a non-fatal
// failure and returns an empty string, so the caller runs on.
std::string EncodeWithIconv(std::string_view utf8, const char *to)
{
    std::optional<std::string> encoded = encoding_samples::EncodedByIconv(utf8, to);
    if (!encoded) {
        ADD_FAILURE() << "iconv cannot write this text in " << to;
        return {};
    }
    return std::move(*encoded);
}
