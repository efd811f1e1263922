// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "RenameObstacle.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Puts a book into a state in which a rename onto it is refused, and takes it out again. The
// constructor demands root, applies the obstacle of the given kind and sets m_ready last; a
// failure leaves a reason instead. The destructor undoes the same kind, and only when m_ready is
// set.
QString SystemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Sets or clears the append-only flag; 0 or the errno of the call that failed.
int SetAppendOnly(const QByteArray &file, bool on)
{
    // Read-only access is enough for the flag calls, and an append-only file refuses a plain open
    // for writing.
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        // Kept before close, which may change errno.
        error = errno;
    } else {
        // Changes one bit of the flags just read, so the file's other attributes survive.
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) {
            error = errno;
        }
    }
    ::close(fd);
    return error;
}

} // namespace

RenameObstacle::RenameObstacle(Kind kind, const QString &book)
    : m_kind(kind)
    , m_book(QFile::encodeName(book))
{
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("needs root");
        return;
    }
    switch (m_kind) {
    case Kind::MountPoint:
        if (::mount(m_book.constData(), m_book.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_reason = QStringLiteral("binding the book onto itself: %1").arg(SystemWords(errno));
            return;
        }
        break;
    case Kind::AppendOnly:
        if (const int error = SetAppendOnly(m_book, true)) {
            m_reason = QStringLiteral("chattr +a: %1").arg(SystemWords(error));
            return;
        }
        break;
    }
    m_ready = true;
}

RenameObstacle::~RenameObstacle()
{
    if (!m_ready) {
        return;
    }
    switch (m_kind) {
    case Kind::MountPoint:
        ::umount2(m_book.constData(), MNT_DETACH);
        break;
    case Kind::AppendOnly:
        SetAppendOnly(m_book, false);
        break;
    }
}
