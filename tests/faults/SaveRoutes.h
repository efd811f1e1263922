// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <string>

#include <sys/resource.h>

// The two ways a book reaches a file, each run in a process of its own so
// that a file size limit or another user applies to the save alone: the main
// window's Save button (through the save dialog stand-in, answering Yes to
// the question before replacing) and `leafsmith-markup generate --output`.
namespace faults {

// Prepares the saving process before it saves; false when that failed.
using ProcessSetup = std::function<bool()>;

// Writes at most `bytes` bytes to any file; a write beyond fails with EFBIG
// instead of killing the process, as a full disk fails it with ENOSPC.
ProcessSetup FileSizeLimit(rlim_t bytes);

// Runs as the unprivileged user 65534 when started as root, so that
// permissions apply; as anyone else, as that user.
ProcessSetup AsOrdinaryUser();

struct SaveResult
{
    bool ran = false; // the save process got to its end
    // The error as the user gets it: the text of the window's error box, or
    // the command line's message without the program name and line break.
    // Empty when the book was saved.
    QString error;
    QString transcript; // everything shown or printed, for a failure report
};

// The book both ways write: title "T", author "A", then the source.
std::string BookOf(const std::string &source);

// `target` ends in ".txt", so the window writes under exactly that name too.
SaveResult SaveThroughWindow(const QString &target, const std::string &source,
                             const ProcessSetup &setup);
SaveResult SaveThroughCommandLine(const QString &target, const std::string &source,
                                  const ProcessSetup &setup);

} // namespace faults
