// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace bookexport {

// What tells one export from another: a new id and the moment it was made.
struct ExportStamp
{
    // A UUID in text form.
    std::string id;
    // "YYYY-MM-DD" and "YYYY-MM-DDThh:mm:ssZ", in UTC.
    std::string date;
    std::string dateTime;
    // The program that made the file, "Leafsmith 1.2.3".
    std::string program;
};

// A new id, now.
ExportStamp NewExportStamp();

} // namespace bookexport
