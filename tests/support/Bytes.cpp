// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Bytes.h"

#include <QFile>

namespace testsupport {

// Builds byte strings of a known content or size and carries whole files to and from the disk, a
// failed read showing in the returned bytes and a failed write in the result.
std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

std::string RepeatLine(std::string_view line, std::size_t bytes)
{
    std::string body;
    // The last line may overshoot by less than its own length, so this room spares the loop a
    // reallocation. The line must not be empty, or the body would never grow.
    body.reserve(bytes + line.size());
    while (body.size() < bytes) {
        body += line;
    }
    body.resize(bytes);
    return body;
}

std::string BenchBookBody(std::size_t bytes)
{
    return RepeatLine(
        "\xCA\xED\xE8\xE3\xE0 words of the body, a line of about seventy bytes.\r\n", bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable: " + file.errorString().toUtf8() + '>';
    }
    return file.readAll();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The flush makes an error that shows only when buffered bytes reach the disk count as a
    // failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace testsupport
