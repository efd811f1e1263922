// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bookexport {

struct ZipEntry
{
    std::string name;
    std::string_view bytes;
    // Stored as they are (EPUB's mimetype must be) or deflated.
    bool compressed = true;
};

struct ExportProgress;

// A ZIP archive of the entries in their order, made in memory by libzip.
// Throws ExportError. `progress`, when given, hears of the bytes written and
// may stop the compression part way.
std::string ZipInMemory(const std::vector<ZipEntry> &entries,
                        const ExportProgress *progress = nullptr);

} // namespace bookexport
