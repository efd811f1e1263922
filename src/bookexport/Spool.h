// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bookexport {

// A file without a name that holds what is written until it is read back:
// the parts of a file that must be gathered before the file itself can be
// made (an EPUB's documents, which its archive compresses at the end). It
// goes with the object; nothing is left on the disk.
class Spool
{
public:
    // Made in `folder` (the one the finished file goes to, so that a book
    // needs room on one disk only); the system's temporary folder when it
    // is empty. Throws ExportError when it cannot be made.
    explicit Spool(const std::filesystem::path &folder = {});
    ~Spool();
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;

    // Throws ExportError when the bytes cannot be kept (the disk is full).
    void write(std::string_view bytes);
    // What has been written: everything before it can be read back.
    std::uint64_t size() const { return m_size; }
    // Reads up to `length` bytes from `offset`; the count, or -1 with errno.
    std::int64_t readAt(std::uint64_t offset, char *into, std::uint64_t length) const;
    // Forgets everything written.
    void clear();

private:
    void flush();

    int m_fd = -1;
    std::filesystem::path m_folder;
    std::uint64_t m_size = 0;
    std::string m_buffer;
};

} // namespace bookexport
