// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ExportStamp.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Books as Generate writes them, and the programs that check exported files.
namespace exporttest {

// The lines with CR LF where they have LF.
std::string Crlf(std::string_view lines);

// UTF-16 of UTF-8 source text.
std::u16string U16(std::string_view utf8);

// The whole book Generate makes of the title, the author and a body whose
// lines end in CR LF: the header, then "<BR>" before every CR.
std::u16string BookOf(std::string_view title, std::string_view author, std::string_view body);

// A fixed stamp, so that whole files can be compared.
bookexport::ExportStamp FixedStamp();

// The folder of the test pictures (dot.png, dot.jpg, dot.gif, dot.svg).
std::filesystem::path PictureFolder();

// A new empty folder, removed with everything in it at the end.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path write(const std::string &name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

std::string ReadFileBytes(const std::filesystem::path &path);

// A program on PATH, or nullopt.
std::optional<std::filesystem::path> FindProgram(const std::string &name);

struct ProgramRun
{
    int exitCode = -1;
    // Standard output and standard error, in that order.
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const std::vector<std::string> &arguments);

// xmllint's complaints about an FB2 file against FictionBook 2.0's own
// schema; empty when the file keeps it. xmllint is one of the test
// dependencies: without it the answer says so, and the test fails.
std::string Fb2SchemaErrors(std::string_view fb2);

// The genre codes the schema lists, in its order.
std::vector<std::string> SchemaGenres();

// The command line that runs epubcheck: Debian's jar through java, or the
// wrapper; empty when neither is installed.
std::vector<std::string> EpubCheckCommand();

} // namespace exporttest
