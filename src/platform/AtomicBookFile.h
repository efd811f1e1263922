// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QSaveFile>
#include <QString>

#include <stdexcept>
#include <string_view>

namespace platform {

// A book file that could not be written; what() is the message for the user,
// UTF-8: either
//   Cannot create file "<full path>". <the system's description>
// or "Stream write error".
class BookFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A book file that replaces the file of its name whole or not at all. The
// bytes go to a new file beside the target; only when every byte is on the
// disk does commit() give it the target's name, in one step. Until then a
// file that bears the name keeps every byte, and an AtomicBookFile that goes
// without a commit leaves nothing behind.
class AtomicBookFile
{
public:
    // Throws "Cannot create file" when no file can be made under that name:
    // the folder is missing or not writable, the name is a folder or too
    // long, an existing file is read-only.
    explicit AtomicBookFile(const QString &path);

    AtomicBookFile(const AtomicBookFile &) = delete;
    AtomicBookFile &operator=(const AtomicBookFile &) = delete;

    // Puts the bytes on the disk; throws "Stream write error" when they do
    // not all get there (the disk is full).
    void write(std::string_view bytes);

    // Gives the written file the target's name; throws "Cannot create file"
    // when the system refuses that, "Stream write error" when the written
    // file could not be finished.
    void commit();

private:
    QString m_path;
    QSaveFile m_file;
};

// The whole save: the file is created, written and committed.
void WriteBookFile(const QString &path, std::string_view bytes);

// True when something already bears the name, a symbolic link that points
// nowhere included: writing under the name would replace it.
bool BookFileExists(const QString &path);

} // namespace platform
