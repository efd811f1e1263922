// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MemoAccessible.h"

#include "Cp1251.h"
#include "LineBreaks.h"
#include "Memo.h"
#include "TextBuffer.h"
#include "TextEntry.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <string>

namespace platform {

namespace {

// How far on either side of the offset a word is looked for. Further than
// any word of a book reaches, small enough that a line of megabytes is not
// decoded for one word.
constexpr std::int64_t kWordWindow = 512;

struct Range
{
    std::int64_t start = 0;
    std::int64_t end = 0;

    friend bool operator==(const Range &, const Range &) = default;
};

std::int64_t Size(const text::TextBuffer &buffer)
{
    return std::int64_t(buffer.size());
}

bool IsCrLfAt(const text::TextBuffer &buffer, std::int64_t offset)
{
    return offset >= 0 && offset + 1 < Size(buffer) && buffer.at(std::size_t(offset)) == '\r' &&
           buffer.at(std::size_t(offset) + 1) == '\n';
}

QString Decoded(const text::TextBuffer &buffer, std::int64_t start, std::int64_t end)
{
    if (end <= start)
        return {};
    const auto pieces = buffer.pieces(std::size_t(start), std::size_t(end - start));
    QString decoded = DecodeCp1251(pieces[0]);
    if (!pieces[1].empty())
        decoded += DecodeCp1251(pieces[1]);
    return decoded;
}

// A CR LF is one character to the reader, as it is to the caret.
std::optional<Range> CharacterAt(const text::TextBuffer &buffer, std::int64_t offset)
{
    if (offset >= Size(buffer))
        return std::nullopt;
    if (IsCrLfAt(buffer, offset))
        return Range{offset, offset + 2};
    if (IsCrLfAt(buffer, offset - 1))
        return Range{offset - 1, offset + 1};
    return Range{offset, offset + 1};
}

Range LineAt(const text::TextBuffer &buffer, std::int64_t offset)
{
    const std::size_t line = buffer.lineOf(std::size_t(offset));
    const std::int64_t start = std::int64_t(buffer.lineStart(line));
    const std::int64_t end =
        line + 1 < buffer.lineCount() ? std::int64_t(buffer.lineStart(line + 1)) : Size(buffer);
    return {start, end};
}

// The word, or the run of spaces and punctuation between words, that holds
// the offset; the line's CR LF is an item of its own.
std::optional<Range> WordAt(const text::TextBuffer &buffer, std::int64_t offset)
{
    const std::size_t line = buffer.lineOf(std::size_t(offset));
    const std::int64_t lineStart = std::int64_t(buffer.lineStart(line));
    const std::int64_t lineEnd = lineStart + std::int64_t(buffer.lineLength(line));
    if (offset >= lineEnd) {
        // Every line but the last ends with a CR LF.
        if (lineEnd < Size(buffer))
            return Range{lineEnd, LineAt(buffer, offset).end};
        return std::nullopt;
    }
    const std::int64_t windowStart = std::max(lineStart, offset - kWordWindow);
    const std::int64_t windowEnd = std::min(lineEnd, offset + kWordWindow);
    const QString window = Decoded(buffer, windowStart, windowEnd);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, window);
    // Boundaries inside a run of spaces and punctuation are no item's start
    // or end; the window's edges are taken as ends of items.
    const auto isItemEdge = [&](qsizetype position) {
        if (position <= 0 || position >= window.size())
            return true;
        finder.setPosition(position);
        return bool(finder.boundaryReasons() &
                    (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
    };
    const qsizetype at = qsizetype(offset - windowStart);
    qsizetype start = at;
    while (!isItemEdge(start))
        --start;
    qsizetype end = at + 1;
    while (!isItemEdge(end))
        ++end;
    return Range{windowStart + start, windowStart + end};
}

std::optional<Range> SegmentAt(const text::TextBuffer &buffer, std::int64_t offset,
                               QAccessible::TextBoundaryType boundary)
{
    switch (boundary) {
    case QAccessible::CharBoundary:
        return CharacterAt(buffer, offset);
    case QAccessible::WordBoundary:
        return WordAt(buffer, offset);
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        return LineAt(buffer, offset);
    case QAccessible::NoBoundary:
        return Range{0, Size(buffer)};
    }
    return std::nullopt;
}

QAccessibleInterface *CreateForMemo(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() &&
        className == QLatin1String(Memo::staticMetaObject.className()))
        return new MemoAccessible(static_cast<Memo *>(object));
    return nullptr;
}

} // namespace

MemoAccessible::MemoAccessible(Memo *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{}

void MemoAccessible::InstallFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(CreateForMemo);
        return true;
    }();
    Q_UNUSED(installed);
}

Memo *MemoAccessible::memo() const
{
    return static_cast<Memo *>(widget());
}

const text::TextBuffer &MemoAccessible::buffer() const
{
    return memo()->buffer();
}

void *MemoAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const bool readOnly = memo()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    state.editable = !readOnly;
    state.readOnly = readOnly;
    return state;
}

QString MemoAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Decoded(buffer(), 0, Size(buffer()));
    return QAccessibleWidget::text(type);
}

void MemoAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        edit(0, characterCount(), text);
    else
        QAccessibleWidget::setText(type, text);
}

void MemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    if (selectionIndex == 0 && memo()->selLength() > 0) {
        *startOffset = memo()->selStart();
        *endOffset = memo()->selStart() + memo()->selLength();
    } else {
        *startOffset = *endOffset = 0;
    }
}

int MemoAccessible::selectionCount() const
{
    return memo()->selLength() > 0 ? 1 : 0;
}

// A memo has one selection: adding one replaces it.
void MemoAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void MemoAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        setCursorPosition(cursorPosition());
}

void MemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        memo()->setSelection(startOffset, endOffset);
}

int MemoAccessible::cursorPosition() const
{
    return memo()->caretPosition();
}

void MemoAccessible::setCursorPosition(int position)
{
    memo()->setSelection(position, position);
}

std::int64_t MemoAccessible::resolved(int offset) const
{
    if (offset == -1)
        return Size(buffer());
    if (offset == -2)
        return cursorPosition();
    return std::clamp<std::int64_t>(offset, 0, Size(buffer()));
}

QString MemoAccessible::text(int startOffset, int endOffset) const
{
    const std::int64_t start = resolved(startOffset);
    return Decoded(buffer(), start, std::max(start, resolved(endOffset)));
}

QString MemoAccessible::segment(std::int64_t start, std::int64_t end, int *startOffset,
                                int *endOffset) const
{
    *startOffset = int(start);
    *endOffset = int(end);
    return Decoded(buffer(), start, end);
}

namespace {

bool OutsideText(int offset, std::int64_t size)
{
    return offset < -2 || offset > size;
}

} // namespace

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (OutsideText(offset, Size(buffer())))
        return {};
    const std::int64_t position = resolved(offset);
    auto at = SegmentAt(buffer(), position, boundaryType);
    // A caret at the end of the text stands on the word it ends, if its line
    // has one.
    if (!at && boundaryType == QAccessible::WordBoundary && position > 0 &&
        !IsCrLfAt(buffer(), position - 2))
        at = WordAt(buffer(), position - 1);
    return at ? segment(at->start, at->end, startOffset, endOffset) : QString();
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (OutsideText(offset, Size(buffer())) || boundaryType == QAccessible::NoBoundary)
        return {};
    const std::int64_t position = resolved(offset);
    const auto at = SegmentAt(buffer(), position, boundaryType);
    const std::int64_t start = at ? at->start : position;
    if (start == 0)
        return {};
    const auto before = SegmentAt(buffer(), start - 1, boundaryType);
    return before ? segment(before->start, before->end, startOffset, endOffset) : QString();
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = -1;
    if (OutsideText(offset, Size(buffer())) || boundaryType == QAccessible::NoBoundary)
        return {};
    const auto at = SegmentAt(buffer(), resolved(offset), boundaryType);
    if (!at)
        return {};
    // At the end of the text only an empty last line may still follow.
    const auto after = SegmentAt(buffer(), at->end, boundaryType);
    if (!after || *after == *at || after->start < at->end)
        return {};
    return segment(after->start, after->end, startOffset, endOffset);
}

int MemoAccessible::characterCount() const
{
    return memo()->length();
}

QRect MemoAccessible::characterRect(int offset) const
{
    const QRect rect = memo()->characterRect(int(resolved(offset)));
    if (rect.isNull())
        return {};
    return rect.translated(memo()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int MemoAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint inViewport = memo()->viewport()->mapFromGlobal(point);
    if (!memo()->viewport()->rect().contains(inViewport))
        return -1;
    return memo()->offsetAt(inViewport);
}

// The memo scrolls to show its caret, so the caret visits the end of the
// substring and then its start: when the substring fits, all of it is in
// sight. Like a Qt line edit, this moves the caret.
void MemoAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    const int end = int(resolved(endIndex));
    const int start = int(resolved(startIndex));
    memo()->setSelection(end, end);
    memo()->setSelection(start, start);
}

// The memo's text is plain: the same (no) attributes all through.
QString MemoAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void MemoAccessible::deleteText(int startOffset, int endOffset)
{
    edit(startOffset, endOffset, QString());
}

void MemoAccessible::insertText(int offset, const QString &text)
{
    edit(offset, offset, text);
}

void MemoAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    edit(startOffset, endOffset, text);
}

// Text from a screen reader or another assistive tool comes in like a paste:
// its line breaks become CR LF, and what windows-1251 lacks becomes '?'. A
// read-only memo takes nothing.
void MemoAccessible::edit(int startOffset, int endOffset, const QString &text)
{
    if (memo()->isReadOnly())
        return;
    std::int64_t start = resolved(startOffset);
    std::int64_t end = std::max(start, resolved(endOffset));
    const bool insertion = start == end;
    if (IsCrLfAt(buffer(), start - 1))
        --start;
    if (insertion)
        end = start;
    else if (IsCrLfAt(buffer(), end - 1))
        ++end;
    const std::u16string withCrLf = markup::WithCrLfLineBreaks(std::u16string_view(
        reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())));
    const QString typed =
        text_entry::Typed(QStringView(withCrLf.data(), qsizetype(withCrLf.size())));
    const std::string bytes = EncodeCp1251Lossy(typed);
    if (start == end && bytes.empty())
        return;
    memo()->replace(std::int32_t(start), std::int32_t(end - start), bytes);
}

} // namespace platform
