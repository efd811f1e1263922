// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

// A scratch folder for the file tests, removed afterwards, with helpers to
// read, write and take stock of what it holds.
class TempFolder
{
public:
    TempFolder() { EXPECT_TRUE(m_dir.isValid()) << m_dir.errorString().toStdString(); }

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString root() const { return m_dir.path(); }

    static markup::Text read(const QString &file)
    {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        return in.readAll().toStdString();
    }

    static void write(const QString &file, markup::TextView bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        ASSERT_EQ(out.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }

    // Every entry below the folder, hidden ones included, with the bytes of
    // each file: equal snapshots mean nothing was written, left or removed.
    std::map<QString, markup::Text> snapshot() const
    {
        std::map<QString, markup::Text> entries;
        QDirIterator it(root(),
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QFileInfo info = it.fileInfo();
            entries[entry] = info.isSymLink() ? "<link>"
                             : info.isDir()   ? "<dir>"
                             : info.isFile()  ? read(entry)
                                              : "<other>";
        }
        return entries;
    }

private:
    QTemporaryDir m_dir;
};

// Runs the body in a forked child, for limits and identities that must not
// touch the test process, and returns its exit code (-1 when it died).
inline int RunInChild(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
