// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Spool.h"

#include "BookExport.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace bookexport {

namespace {

// Gathers written bytes in memory and moves them to an unnamed file once this many have collected,
// which keeps small writes from each costing a system call. The total size less the buffer's gives
// the part on disk, and reading relies on that to choose where bytes come from. Reads use pread,
// so they leave the position for the next flush alone.
constexpr std::size_t kWriteAt = std::size_t{1} << 20;

[[noreturn]] void Fail(const std::filesystem::path &folder, int error)
{
    throw ExportError(ExportProblem::ArchiveFailed, "cannot write a temporary file in \"" +
                                                        folder.string() +
                                                        "\": " + std::strerror(error));
}

} // namespace

Spool::Spool(const std::filesystem::path &folder)
    : m_folder(folder.empty() ? std::filesystem::temp_directory_path() : folder)
{
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string pattern = (m_folder / ".leafsmith-XXXXXX").string();
        // mkostemp replaces the X's in `pattern` with the name it made, which the unlink below
        // needs. The file lives on until its descriptor is closed.
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) {
            Fail(m_folder, errno);
        }
        ::unlink(pattern.c_str());
    }
}

Spool::~Spool()
{
    ::close(m_fd);
}

void Spool::write(std::string_view bytes)
{
    m_buffer += bytes;
    m_size += bytes.size();
    if (m_buffer.size() >= kWriteAt) {
        flush();
    }
}

void Spool::flush()
{
    std::string_view rest = m_buffer;
    while (!rest.empty()) {
        // One call may take only part of the bytes, so the loop goes on with the rest.
        const ssize_t written = ::write(m_fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(m_folder, errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    m_buffer.clear();
}

// With 2,000,000 bytes on disk and 50 buffered, reading 100 from 1,999,990 takes 10 from the file
// and 50 from the buffer, and returns 60.
std::int64_t Spool::readAt(std::uint64_t offset, char *into, std::uint64_t length) const
{
    // What is still buffered is read from the buffer.
    const std::uint64_t onDisk = m_size - m_buffer.size();
    std::uint64_t done = 0;
    while (done < length && offset + done < onDisk) {
        const std::uint64_t want = std::min(length - done, onDisk - offset - done);
        const ssize_t got = ::pread(m_fd, into + done, want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? -1 : static_cast<std::int64_t>(done);
        }
        done += static_cast<std::uint64_t>(got);
    }
    if (done < length && offset + done >= onDisk) {
        const std::uint64_t from = offset + done - onDisk;
        const std::uint64_t take = std::min<std::uint64_t>(
            length - done, m_buffer.size() - std::min<std::uint64_t>(from, m_buffer.size()));
        std::memcpy(into + done, m_buffer.data() + from, take);
        done += take;
    }
    return static_cast<std::int64_t>(done);
}

void Spool::clear()
{
    m_buffer.clear();
    m_size = 0;
    // Truncating does not move the file position; without the seek the next flush would write past
    // a gap of zeros.
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) {
        Fail(m_folder, errno);
    }
}

} // namespace bookexport
