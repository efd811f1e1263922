// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

namespace text {
class TextBuffer;
}

namespace platform {

class Memo;

// Tells screen readers of the memo's changes of text, caret and selection,
// as a text box does, and gives the memo its accessible interface. Costs
// nothing while no screen reader listens: the changed text is looked at only
// then. The memo calls this once, from its constructor, with its own buffer.
void ReportAccessibleChanges(Memo &memo, text::TextBuffer &buffer);

} // namespace platform
