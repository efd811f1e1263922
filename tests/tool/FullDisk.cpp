// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Loaded ahead of the C library: the disk fills up under the first regular
// file written. The first write to it takes 1000 bytes at most, as a disk
// with that little room left does; every write after fails with ENOSPC.
// Standard output and error, pipes and terminals write as usual.

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

bool IsRegularFile(int fd)
{
    struct stat status
    {
    };
    return fd > 2 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    using Write = ssize_t (*)(int, const void *, size_t);
    static const auto realWrite = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    static size_t room = 1000;
    if (!IsRegularFile(fd))
        return realWrite(fd, buffer, count);
    if (room == 0 && count > 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = realWrite(fd, buffer, std::min(count, room));
    if (written > 0)
        room -= size_t(written);
    return written;
}
