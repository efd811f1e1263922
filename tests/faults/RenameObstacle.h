// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Makes the system refuse to rename anything onto an existing book, while
// the book and its folder stay writable: a save then fails at its very end,
// after the new file is written. Setting it up needs root; where it is not
// possible, reason() says why and the test is skipped. Undone when it goes.
class RenameObstacle
{
public:
    enum class Kind
    {
        // The book is bound onto itself, so its name is a mount point: the
        // rename fails with EBUSY.
        MountPoint,
        // The book is append-only (chattr +a): the rename fails with EPERM.
        AppendOnly,
    };

    RenameObstacle(Kind kind, const QString &book);
    ~RenameObstacle();

    RenameObstacle(const RenameObstacle &) = delete;
    RenameObstacle &operator=(const RenameObstacle &) = delete;

    bool ready() const { return m_ready; }
    QString reason() const { return m_reason; }

private:
    Kind m_kind;
    QByteArray m_book;
    bool m_ready = false;
    QString m_reason;
};
