// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "DocumentEdit.h"

#include "ByteOffsets.h"
#include "MemoText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace platform::document_edit {

namespace {

// A range of document positions, end exclusive, and the bytes that take its place.
struct Window
{
    int start;
    int end;
    std::string bytes;
};

// Grows the range by at most one mark on each side; empty bytes leave it as it is. With a lone CR
// mark at position 4, putting "\nab" at 5..5 gives the window 4..5 and "\r\nab", so the conversion
// to characters meets a whole CR LF pair.
Window Widen(const QTextDocument &document, int start, int end, std::string_view bytes)
{
    Window window{start, end, {}};
    window.bytes.reserve(bytes.size() + 2);
    if (!bytes.empty() && bytes.front() == '\n' && start > 0 &&
        document.characterAt(start - 1) == memo_text::kLoneCrMark) {
        --window.start;
        window.bytes.append("\r");
    }
    window.bytes.append(bytes);
    if (!bytes.empty() && bytes.back() == '\r' &&
        document.characterAt(end) == memo_text::kLoneLfMark) {
        ++window.end;
        window.bytes.append("\n");
    }
    return window;
}

void Apply(QTextCursor &cursor, const Window &window, const QString &characters)
{
    // The block joins the removal and the insertion into one undo step.
    cursor.beginEditBlock();
    cursor.setPosition(window.start);
    cursor.setPosition(window.end, QTextCursor::KeepAnchor);
    if (characters.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(characters);
    cursor.endEditBlock();
}

} // namespace

void ReplaceBytes(QTextCursor &cursor, ByteMirror &mirror, int start, int end,
                  std::string_view bytes)
{
    const QTextDocument &document = *cursor.document();
    const Window window = Widen(document, start, end, bytes);
    const QString characters = memo_text::toDocument(window.bytes);
    // Both offsets are taken, and the mirror told, while the document still holds the old text:
    // the edit would change what the window's positions refer to.
    const std::int32_t startOffset = byte_offsets::OffsetOf(document, window.start);
    mirror.expectEdit({startOffset, byte_offsets::OffsetOf(document, window.end) - startOffset,
                       window.bytes, characters.size()});
    Apply(cursor, window, characters);
    mirror.endExpectation();
}

void TakeInAhead(QTextDocument &document, ByteMirror &mirror)
{
    const std::string_view ahead = mirror.ahead();
    if (ahead.empty())
        return;
    // characterCount() includes the final paragraph separator, so an empty document gives 1 and
    // its end is position 0.
    const int end = document.characterCount() - 1;
    const Window window = Widen(document, end, end, ahead);
    const QString characters = memo_text::toDocument(window.bytes);
    mirror.expectAheadTakenIn();
    QTextCursor cursor(&document);
    Apply(cursor, window, characters);
    mirror.endExpectation();
}

} // namespace platform::document_edit
