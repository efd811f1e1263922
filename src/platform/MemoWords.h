// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Words in a line of a memo, as Unicode's word boundaries find them, for the
// word moves of the keys and the double-click.
namespace platform::memo_words {

// The start of the next word behind the position, or the line's end.
int NextWordStart(const QString &line, int position);
// The start of the word at or in front of the position, or 0.
int PreviousWordStart(const QString &line, int position);

struct Span
{
    int start;
    int end;
};

// The word, the run of spaces or the mark at the position; at the line's end
// the one in front of it.
Span WordAt(const QString &line, int position);

} // namespace platform::memo_words
