// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Loaded ahead of the C library: closing standard output fails with EIO
// after the descriptor is gone, as on NFS when the server refuses the data
// written behind. Every other descriptor closes as usual.

#include <dlfcn.h>

#include <cerrno>

extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const auto realClose = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
    const int result = realClose(fd);
    if (fd == 1 && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}
