// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ByteMirror.h"

#include <string>
#include <string_view>

class QTextCursor;
class QTextDocument;

namespace platform::document_edit {

// Replaces a document range by bytes in one edit of the document (one undo
// step while undo records) and tells the mirror what the edit's bytes are.
//
// Where the new bytes make a CR LF pair with a lone CR in front of the range
// or a lone LF behind it, that mark is replaced together with them, so that
// the document reads back exactly as the bytes would in a whole text.
void ReplaceBytes(QTextCursor &cursor, ByteMirror &mirror, int start, int end,
                  std::string_view bytes);

// Hands the bytes appended ahead of the document to the document, at its end.
void TakeInAhead(QTextDocument &document, ByteMirror &mirror);

} // namespace platform::document_edit
