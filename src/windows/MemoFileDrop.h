// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QUrl>

#include <optional>
#include <string>

namespace windows {

// What a drop of files onto a memo (the source or the book) inserts: the
// files' text as windows-1251 bytes, or nothing when a file is refused.
// Tells the user, in the program's message boxes, which files were read in
// an encoding other than UTF-8, how many characters became '?' and why a
// file was refused; the boxes come after the drop has returned.
std::optional<std::string> TextOfDroppedFiles(const QList<QUrl> &urls);

} // namespace windows
