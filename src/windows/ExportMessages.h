// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "AtomicBookFile.h"
#include "BookExport.h"

#include <QString>

namespace windows {

// What the window says when a book cannot be exported, in Russian like the
// rest of the window: the export library's own messages are the command
// line's, in English. Nothing for a cancelled export, which needs no box.
QString ExportFailureMessage(const bookexport::ExportError &error, bookexport::Format format);

// What the window says when the exported file cannot be written for want of
// room, naming the file; empty for any other failure, which is said in
// Save's words.
QString ExportWriteFailureMessage(const platform::BookFileError &error);

} // namespace windows
