// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Encoding detection on any bytes, as a dropped file or `--from auto` gives
// them: whatever it accepts is well-formed UTF-8 with no control character,
// and is exactly what decoding in the encoding it names gives; decoding in a
// named encoding gives well-formed UTF-8 or nothing.

#include "FuzzCheck.h"

#include "Decoding.h"
#include "Encoding.h"
#include "RussianReading.h"
#include "Utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using encodings::Encoding;

std::string_view MarkOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return "\xEF\xBB\xBF";
    case Encoding::Utf16Le:
        return "\xFF\xFE";
    case Encoding::Utf16Be:
        return "\xFE\xFF";
    default:
        return {};
    }
}

bool IsUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
}

// The bytes as the detector reads them outside UTF-16: without the Ctrl+Z
// that ends a DOS text.
std::string_view WithoutDosEndMark(std::string_view bytes)
{
    while (bytes.ends_with('\x1A'))
        bytes.remove_suffix(1);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    for (const Encoding encoding : encodings::kEncodings) {
        if (const std::optional<std::string> decoded = encodings::DecodeAs(bytes, encoding))
            FUZZ_CHECK(encodings::IsWellFormedUtf8(*decoded));
    }

    const std::optional<encodings::DecodedText> detected = encodings::DecodeDetected(bytes);
    if (!detected)
        return 0;
    FUZZ_CHECK(encodings::IsWellFormedUtf8(detected->utf8));
    FUZZ_CHECK(!encodings::HoldsControlCharacters(detected->utf8));
    FUZZ_CHECK(!encodings::ReadAsRussian(detected->utf8).binary);
    const std::string_view mark = MarkOf(detected->encoding);
    FUZZ_CHECK(detected->byteOrderMark == (!mark.empty() && bytes.starts_with(mark)));
    const std::optional<std::string> named = encodings::DecodeAs(
        IsUtf16(detected->encoding) ? bytes : WithoutDosEndMark(bytes), detected->encoding);
    FUZZ_CHECK(named.has_value());
    FUZZ_CHECK(*named == detected->utf8);
    return 0;
}
