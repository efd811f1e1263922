// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

namespace cli {

// A stretch of a regular file mapped for reading, so that its bytes are read
// where the page cache holds them instead of being copied out first: for a
// large chapter that copy is a third of the work.
//
// A file that loses its end while it is mapped would kill the program with
// SIGBUS at the first page past the new end. While a window is open, such a
// page is quietly replaced with zeros and the window is marked cut(); the
// reader must ask cut() before it uses what it read, and report the file as
// cut short. Only one window is open at a time (the program is one thread).
class FileWindow
{
public:
    FileWindow() = default;
    ~FileWindow();
    FileWindow(const FileWindow &) = delete;
    FileWindow &operator=(const FileWindow &) = delete;

    // Maps `length` bytes of `fd` from `offset`, a multiple of the page
    // size, in place of the stretch mapped before. Returns false (with
    // errno) when the system maps nothing; the caller then reads instead.
    bool map(int fd, std::int64_t offset, std::size_t length);

    std::string_view bytes() const { return {m_data, m_length}; }

    // Whether a page of the window was found past the end of the file.
    bool cut() const;

private:
    void unmap();

    char *m_data = nullptr;
    std::size_t m_length = 0;
};

} // namespace cli
