// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <string>
#include <variant>

// The text of files dropped from a file manager, made ready for a memo.
namespace platform {

// The largest file that is read; a larger one is refused.
inline constexpr std::int64_t kLargestDroppedFile = std::int64_t(64) * 1024 * 1024;

struct DroppedText
{
    // windows-1251 bytes; the files' texts in the order given, one CR LF
    // between two files.
    std::string bytes;
    // Characters windows-1251 cannot hold, each now a '?'.
    std::int64_t replaced = 0;
};

struct DropRefusal
{
    // The file as the user knows it: its full local path.
    QString fileName;
    // Why it is not inserted, a sentence for the user.
    QString reason;
    // The whole message for the user: the file and the reason.
    QString message() const;
};

// Reads the dropped files and nothing else. Each file's bytes are read as
// UTF-8 when they are valid UTF-8 (a leading byte order mark dropped),
// otherwise as windows-1251. A lone LF becomes CR LF; a lone CR stays.
// A folder, a file over kLargestDroppedFile, a file that cannot be read or an
// address that is not a local file refuses the whole drop: nothing is read
// after it and nothing is to be inserted.
std::variant<DroppedText, DropRefusal> ReadDroppedTextFiles(const QList<QUrl> &urls);

// The message that tells how many characters became '?'.
QString ReplacedCharactersMessage(std::int64_t replaced);

} // namespace platform
