// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bookexport {

class ByteSink;
class Spool;

struct ZipEntry
{
    std::string name;
    std::string_view bytes;
    // Stored as they are (EPUB's mimetype must be) or deflated.
    bool compressed = true;
    // Instead of `bytes`: `length` bytes of a spool from `offset`.
    const Spool *spool = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct ExportProgress;

// A ZIP archive of the entries in their order, made in memory by libzip.
// Throws ExportError. `progress`, when given, hears of the bytes written and
// may stop the compression part way.
std::string ZipInMemory(const std::vector<ZipEntry> &entries,
                        const ExportProgress *progress = nullptr);

// The same archive, handed to `out` a part at a time.
void WriteZip(const std::vector<ZipEntry> &entries, ByteSink &out,
              const ExportProgress *progress = nullptr);

} // namespace bookexport
