// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ByteMirror.h"

#include "ByteOffsets.h"
#include "MemoText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace platform {

using byte_offsets::ByteLength;
using byte_offsets::OffsetOf;

ByteMirror::ByteMirror(QTextDocument &document)
    : m_document(document)
    , m_bytes(memo_text::fromDocument(document.toRawText()))
{
    connect(&document, &QTextDocument::contentsChange, this, &ByteMirror::onContentsChange);
}

const std::string &ByteMirror::bytes() const
{
    if (!m_valid) {
        m_bytes.insert(0, memo_text::fromDocument(m_document.toRawText()));
        m_valid = true;
    }
    return m_bytes;
}

void ByteMirror::reserve(std::size_t bytes)
{
    if (m_valid && bytes > m_bytes.capacity())
        m_bytes.reserve(bytes);
}

void ByteMirror::appendAhead(std::string_view bytes)
{
    m_bytes.append(bytes);
    m_ahead += bytes.size();
    ++m_revision;
}

std::string_view ByteMirror::ahead() const
{
    return std::string_view(m_bytes).substr(m_bytes.size() - m_ahead);
}

void ByteMirror::expectAheadTakenIn()
{
    m_expected = Expected::AheadTakenIn;
}

std::string ByteMirror::expectWholeText(std::string bytes)
{
    // Whatever is ahead goes with the old text.
    bytes.swap(m_bytes);
    if (!m_valid)
        bytes.insert(0, memo_text::fromDocument(m_document.toRawText()));
    m_valid = true;
    m_ahead = 0;
    m_expected = Expected::WholeText;
    ++m_revision;
    return bytes;
}

std::string ByteMirror::cancelWholeText(std::string previous)
{
    previous.swap(m_bytes);
    m_expected = Expected::Nothing;
    // The document was left as it was: its text is the memo's again.
    invalidate();
    ++m_revision;
    return previous;
}

void ByteMirror::expectEdit(const Edit &edit)
{
    m_expected = Expected::Edit;
    m_edit = edit;
}

void ByteMirror::endExpectation()
{
    const Expected expected = std::exchange(m_expected, Expected::Nothing);
    m_edit.reset();
    if (expected == Expected::WholeText && ByteLength(m_document) != documentBytes())
        invalidate();
}

std::int64_t ByteMirror::documentBytes() const
{
    return std::int64_t(m_bytes.size()) - std::int64_t(m_ahead);
}

void ByteMirror::invalidate() noexcept
{
    if (m_valid)
        m_bytes.erase(0, m_bytes.size() - m_ahead);
    m_valid = false;
}

// Whole-document changes report one position too many (the final block
// break), so the range is clipped to the document.
void ByteMirror::onContentsChange(int position, int /*removed*/, int added) noexcept
{
    ++m_revision;
    const Expected expected = std::exchange(m_expected, Expected::Nothing);
    const std::optional<Edit> edit = std::exchange(m_edit, std::nullopt);
    try {
        const std::int64_t newLength = ByteLength(m_document);
        switch (expected) {
        case Expected::AheadTakenIn:
            // The document now holds every byte; its length says so.
            if (!m_valid || newLength != std::int64_t(m_bytes.size())) {
                invalidate();
                m_bytes.clear();
            }
            m_ahead = 0;
            return;
        case Expected::WholeText:
            if (newLength != documentBytes())
                invalidate();
            return;
        case Expected::Edit:
            // The counts are checked against the document's all the same; a
            // mismatch takes the long way below.
            if (m_valid && m_ahead == 0) {
                const int documentEnd = m_document.characterCount() - 1;
                const int from = std::clamp(position, 0, documentEnd);
                const int to = std::clamp(position + added, from, documentEnd);
                const std::int64_t expectedLength =
                    documentBytes() - edit->removed + std::int64_t(edit->bytes.size());
                if (to - from == edit->characters && OffsetOf(m_document, from) == edit->start &&
                    newLength == expectedLength) {
                    m_bytes.replace(std::size_t(edit->start), std::size_t(edit->removed),
                                    edit->bytes);
                    return;
                }
            }
            break;
        case Expected::Nothing:
            break;
        }
        if (m_valid)
            applyChange(position, added);
    } catch (...) {
        invalidate();
    }
}

// Everything in front of the changed range is unchanged, and so are its
// bytes; the bytes of the new range are converted, and how many bytes went
// out follows from the lengths.
void ByteMirror::applyChange(int position, int added)
{
    const int documentEnd = m_document.characterCount() - 1;
    const int from = std::clamp(position, 0, documentEnd);
    const int to = std::clamp(position + added, from, documentEnd);
    QTextCursor range(&m_document);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const std::string addedBytes = memo_text::fromDocument(range.selectedText());
    const std::int64_t start = OffsetOf(m_document, from);
    const std::int64_t newLength = ByteLength(m_document);
    const std::int64_t removedBytes =
        documentBytes() - (newLength - std::int64_t(addedBytes.size()));
    if (removedBytes < 0 || start + removedBytes > documentBytes()) {
        invalidate();
        return;
    }
    m_bytes.replace(std::size_t(start), std::size_t(removedBytes), addedBytes);
}

} // namespace platform
