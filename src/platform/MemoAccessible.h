// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessibleWidget>

#include <cstdint>

namespace text {
class TextBuffer;
}

namespace platform {

class Memo;

// What a screen reader sees of a memo: an editable multi-line text, read and
// edited through the same interfaces as a Qt text box. Character offsets are
// the memo's byte offsets, since every windows-1251 byte is one character.
//
// Value is the whole text, as a text box gives it; it is built only when
// asked for. Line means a line of the text up to and with its CR LF (not a
// row of the wrapped view); sentences and paragraphs are lines too. Words are
// found within the line, in a window of it around the offset, so a book of
// one enormous line costs no more than a page.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit MemoAccessible(Memo *memo);

    // Makes every memo get this interface. Once per process is enough; later
    // calls do nothing.
    static void InstallFactory();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    Memo *memo() const;
    const text::TextBuffer &buffer() const;
    // The offset as a character position: -1 means the end of the text, -2
    // the caret; anything else is clamped to the text.
    std::int64_t resolved(int offset) const;
    QString segment(std::int64_t start, std::int64_t end, int *startOffset, int *endOffset) const;
    // Replaces [start, end) as one undo step, keeping CR LF pairs whole.
    void edit(int startOffset, int endOffset, const QString &text);
};

} // namespace platform
