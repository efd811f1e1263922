// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The text of files dropped from a file manager, made ready for a memo.
namespace platform {

// The most one drop reads, all its files together; a larger drop is refused.
inline constexpr std::int64_t kLargestDrop = std::int64_t(64) * 1024 * 1024;

// A dropped file whose text was not in UTF-8, and the encoding it was in.
struct FileInOtherEncoding
{
    QString fileName;
    // "UTF-16LE", "KOI8-R"...
    QString encoding;
    // The sentence that tells the user.
    QString message() const;
};

struct DroppedText
{
    // windows-1251 bytes; the files' texts in the order given, one CR LF
    // between two files.
    std::string bytes;
    // Characters windows-1251 cannot hold, each now a '?'.
    std::int64_t replaced = 0;
    // The files in neither UTF-8 nor windows-1251, in the order given.
    std::vector<FileInOtherEncoding> otherEncodings;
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

// Reads the dropped files and nothing else. Each file's encoding is found
// from its bytes: UTF-8 or UTF-16 (a leading byte order mark dropped), or the
// Cyrillic code page that reads as the most likely Russian (windows-1251,
// KOI8-R, CP866, ISO-8859-5); every line break in the text (CR LF, a lone CR
// or LF, U+2028, U+2029) becomes CR LF.
//
// Only regular files are read, a link followed to what it names. Every file
// is looked at before any is opened: a folder, a named pipe, a device, a
// socket, a missing file, an address that is not a local file, or files that
// together exceed kLargestDrop refuse the whole drop, and then no file is
// read. A file that cannot be read, that grows while it is read, or that
// reads as text in none of the encodings (a picture, a program, text of
// another alphabet) refuses it too. Nothing is inserted after a refusal.
std::variant<DroppedText, DropRefusal> ReadDroppedTextFiles(const QList<QUrl> &urls);

// The message that tells how many characters became '?'.
QString ReplacedCharactersMessage(std::int64_t replaced);

} // namespace platform
