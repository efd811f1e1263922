// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Encoding.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The command line as the user typed it, before anything is read or written.
// Every value stays the exact bytes of its argument: in --raw mode they are
// windows-1251 and must not pass through a UTF-8 decoder.
namespace cli {

struct HelpRequest
{
    bool operator==(const HelpRequest &) const = default;
};

struct VersionRequest
{
    bool operator==(const VersionRequest &) const = default;
};

// What --from names: the source's encoding, or nothing for "auto", which
// finds it from the bytes.
struct InputEncoding
{
    std::optional<encodings::Encoding> named;

    bool operator==(const InputEncoding &) const = default;
};

struct GenerateRequest
{
    std::string title;
    std::string author;
    // Absent: standard input / standard output. File names are raw bytes,
    // decoded with the file system's encoding only when a file is opened.
    std::optional<std::string> inputPath;
    std::optional<std::string> outputPath;
    bool raw = false;
    // Absent: UTF-8, or windows-1251 with --raw.
    std::optional<InputEncoding> from;

    bool operator==(const GenerateRequest &) const = default;
};

enum class TagKind
{
    LineBreak,
    CentredBlock,
    LeftBlock,
    Font,
    Image,
};

struct TagRequest
{
    TagKind kind = TagKind::LineBreak;
    // The parameters in the order they were given: face, size, colour for a
    // font tag; file, width, height for an image tag; none for the others.
    std::vector<std::string> values;
    bool raw = false;

    bool operator==(const TagRequest &) const = default;
};

enum class BookFormat
{
    Fb2,
    Epub,
};

struct ExportRequest
{
    BookFormat format = BookFormat::Fb2;
    // Absent: standard input. The book file is written whole or not at all.
    std::optional<std::string> inputPath;
    std::string outputPath;
    // Absent: the defaults of the export (a contemporary prose, Russian).
    std::optional<std::string> genre;
    std::optional<std::string> language;
    // The book's encoding as named; when neither is, it is found from the
    // bytes, as generate --from auto finds it.
    bool fromUtf8 = false;
    bool fromWindows1251 = false;
    // Print the chapters the export finds and write no file; outputPath is
    // then empty.
    bool listChapters = false;

    bool operator==(const ExportRequest &) const = default;
};

// The command line cannot be understood; `message` says why (UTF-8).
struct UsageError
{
    std::string message;

    bool operator==(const UsageError &) const = default;
};

using ParsedCommand = std::variant<HelpRequest, VersionRequest, GenerateRequest, TagRequest,
                                   ExportRequest, UsageError>;

// Parses the arguments that follow the program name. Options take the forms
// "--name VALUE" and "--name=VALUE"; a lone "--" ends the options, so values
// that begin with "-" can follow it. --help and --version win over
// everything else on the line.
ParsedCommand ParseArguments(std::span<const std::string_view> arguments);

} // namespace cli
