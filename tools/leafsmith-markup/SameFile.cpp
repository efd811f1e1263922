// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SameFile.h"

#include "CommandError.h"

#include <sys/stat.h>

namespace cli {

// Compares what stat reports for both paths; the message's "nothing was written" holds only if
// this runs before the output is opened.
void RefuseOutputOverInput(const std::optional<std::string> &input,
                           const std::optional<std::string> &output)
{
    if (!input || !output || output->empty())
        return;
    struct stat in
    {
    };
    struct stat out
    {
    };
    // stat follows symbolic links, so a link compares as its target; a failure on either path ends
    // the check without an error.
    if (::stat(input->c_str(), &in) != 0 || ::stat(output->c_str(), &out) != 0)
        return;
    // Inode numbers are unique only within one device, so both must match.
    if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw CommandError("'" + *output + "' is the input file '" + *input +
                           "'; writing it would replace the book, so nothing was written");
}

} // namespace cli
