// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoAccessibleEvents.h"

#include "Cp1251.h"
#include "Memo.h"
#include "MemoAccessible.h"
#include "TextBuffer.h"

#include <QAccessible>

#include <utility>

namespace platform {

namespace {

QString Inserted(const text::TextBuffer &buffer, const text::TextChange &change)
{
    if (change.inserted == 0)
        return {};
    const auto pieces = buffer.pieces(change.offset, change.inserted);
    return DecodeCp1251(pieces[0]) + DecodeCp1251(pieces[1]);
}

void ReportTextChange(Memo &memo, const text::TextBuffer &buffer, const text::TextChange &change)
{
    const int offset = int(change.offset);
    const QString inserted = Inserted(buffer, change);
    // The removed bytes are gone by the time the buffer tells of them; like a
    // Qt text box, the event carries as many spaces, so that its length
    // keeps a reader's offsets right.
    const QString removed(qsizetype(change.removed), u' ');
    if (change.removed == 0) {
        QAccessibleTextInsertEvent event(&memo, offset, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (change.inserted == 0) {
        QAccessibleTextRemoveEvent event(&memo, offset, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(&memo, offset, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void ReportAccessibleChanges(Memo &memo, text::TextBuffer &buffer)
{
    MemoAccessible::InstallFactory();
    // The buffer belongs to the memo, so the listener never outlives either.
    buffer.subscribe([&memo, &buffer](const text::TextChange &change) {
        if (QAccessible::isActive())
            ReportTextChange(memo, buffer, change);
    });
    QObject::connect(&memo, &Memo::cursorPositionChanged, &memo, [&memo] {
        if (!QAccessible::isActive())
            return;
        QAccessibleTextCursorEvent event(&memo, memo.caretPosition());
        QAccessible::updateAccessibility(&event);
    });
    // The memo tells of every move of an empty selection with the caret; a
    // reader hears of the caret already, and of a selection only when there
    // is or was one.
    QObject::connect(&memo, &Memo::selectionChanged, &memo,
                     [&memo, hadSelection = false]() mutable {
                         const bool hasSelection = memo.selLength() > 0;
                         if (!std::exchange(hadSelection, hasSelection) && !hasSelection)
                             return;
                         if (!QAccessible::isActive())
                             return;
                         QAccessibleTextSelectionEvent event(&memo, memo.selStart(),
                                                             memo.selStart() + memo.selLength());
                         event.setCursorPosition(memo.caretPosition());
                         QAccessible::updateAccessibility(&event);
                     });
}

} // namespace platform
