// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "BookExport.h"

#include <QString>

namespace windows {

// What the window says when a book cannot be exported, in Russian like the
// rest of the window: the export library's own messages are the command
// line's, in English. Nothing for a cancelled export, which needs no box.
QString ExportFailureMessage(const bookexport::ExportError &error, bookexport::Format format);

} // namespace windows
