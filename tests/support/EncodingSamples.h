// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Encoding.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

// Russian texts written in each encoding a chapter may come in, for every
// way a text is read: the detector itself, a file dropped on a memo and the
// command line. The files are made by the C library's own iconv, so that the
// code under test does not make what it reads.
namespace encoding_samples {

// How a file is written: in which encoding, as iconv names it, and with or
// without a byte order mark.
struct FileEncoding
{
    const char *name;
    encodings::Encoding encoding;
    const char *iconvName;
    std::string_view mark;
};

struct SampleText
{
    const char *name;
    std::string_view utf8;
};

// Test tables show a row by its name.
inline void PrintTo(const FileEncoding &row, std::ostream *out)
{
    *out << row.name;
}

inline void PrintTo(const SampleText &row, std::ostream *out)
{
    *out << row.name;
}

// UTF-8, UTF-16 of both byte orders, each with and without a byte order
// mark, and the four Cyrillic code pages.
std::span<const FileEncoding> FileEncodings();

// Short prose, long prose and all-caps headings. Only characters that every
// encoding has (no dashes or typographer's quotes, which KOI8-R, CP866 and
// ISO-8859-5 lack), line breaks CR LF.
std::span<const SampleText> SampleTexts();

// The UTF-8 text in the encoding iconv calls `to`; nothing when iconv cannot
// write it there.
std::optional<std::string> EncodedByIconv(std::string_view utf8, const char *to);

// The sample as a file in that encoding: its mark, then its text.
std::optional<std::string> FileBytes(const FileEncoding &file, const SampleText &sample);

} // namespace encoding_samples
