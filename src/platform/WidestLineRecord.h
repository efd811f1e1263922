// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <functional>

class QPlainTextEdit;

namespace platform {

// Keeps Qt's plain-text layout from measuring a whole wrapped text again.
//
// QPlainTextDocumentLayout keeps a record of the document's widest line, for
// the horizontal scroll range, with the number of the block that holds it.
// When an edit makes that block narrower, the layout measures every block
// again and creates a layout object for each one on the way: at the first
// such keystroke in a 4 MiB book, some 90 ms with the keyboard dead.
//
// A view that wraps its lines at its width and has no horizontal scroll range
// loses nothing if the record is held at the full width, which no wrapped line
// exceeds, in a block number past the last block. The layout shifts that
// number with every edit in front of it, so no edit reaches it. Emptying the
// document gives the record back to its one block; so each time the document
// has become empty, by the program or by the user, the record is parked again
// while that is cheap.
//
// This leans on how QPlainTextDocumentLayout keeps the record (checked with
// Qt 6.4.2, as Debian 12 ships it): the memo's tests watch documentSize()
// and fail when a newer Qt handles it otherwise.
class WidestLineRecord final : public QObject
{
public:
    // `relayout` lays the view's document out again at the viewport's width,
    // which is where the layout sets the record.
    WidestLineRecord(QPlainTextEdit &view, std::function<void()> relayout);

    // Parks the record now, if the document is empty and parking loses none
    // of the user's undo or redo steps.
    void park();

private:
    QPlainTextEdit &m_view;
    std::function<void()> m_relayout;
    bool m_parkQueued = false;
};

} // namespace platform
