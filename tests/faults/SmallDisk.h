// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTemporaryDir>

// A tiny tmpfs mounted for one test, so that a save really runs out of room.
// Mounting needs root; where it is not possible, reason() says why and the
// test is skipped. Unmounted again when it goes.
class SmallDisk
{
public:
    // `options` as for mount -o, e.g. "size=64k" or "size=64k,nr_inodes=2".
    explicit SmallDisk(const char *options);
    ~SmallDisk();

    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_mountPoint.path(); }

    // Gives the process a mount namespace of its own, so that the test's
    // mounts are seen by it and its children only and vanish with it. Must
    // run before any thread starts; false (and the reason) where refused.
    static bool MakeMountsPrivate(QString *reason);

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_reason;
};
