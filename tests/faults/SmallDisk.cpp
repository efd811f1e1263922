// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString SystemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Stops at the first step that fails, leaving m_mounted false and the cause in m_reason. The mount
// source is a mere label, as a tmpfs has no device behind it.
SmallDisk::SmallDisk(const char *options)
{
    if (::geteuid() != 0) {
        m_reason = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    if (!m_mountPoint.isValid()) {
        m_reason = QStringLiteral("no temporary folder to mount on");
        return;
    }
    const QByteArray target = QFile::encodeName(m_mountPoint.path());
    if (::mount("leafsmith-small-disk", target.constData(), "tmpfs", 0, options) != 0) {
        m_reason = QStringLiteral("mount -t tmpfs -o %1 failed: %2")
                       .arg(QLatin1String(options), SystemWords(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // This body runs before m_mountPoint is destroyed, so the folder is free again when
    // QTemporaryDir removes it. MNT_DETACH takes the mount out of the tree at once, even while a
    // file on it is still open.
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }
}

bool SmallDisk::MakeMountsPrivate(QString *reason)
{
    if (::geteuid() != 0) {
        *reason = QStringLiteral("not root");
        return false;
    }
    // unshare alone copies the mount tree together with its sharing, which the next step has to
    // switch off.
    if (::unshare(CLONE_NEWNS) != 0) {
        *reason = QStringLiteral("unshare: %1").arg(SystemWords(errno));
        return false;
    }
    // Without this, mounts could still travel back to the shared namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *reason = QStringLiteral("making / private: %1").arg(SystemWords(errno));
        return false;
    }
    return true;
}
