// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QTextDocument;

namespace platform {

// The windows-1251 bytes of a memo's text document, kept in step with every
// change of the document, so that reading the text costs no conversion.
//
// The mirror holds the memo's text, which may run ahead of the document in
// two ways the memo announces: bytes appended that the document takes in
// later, in one edit, and a whole new text that the document is about to
// get. The memo's own partial edits say what their bytes are, so those need
// no converting back either. Any other change (the user's typing, Qt's own
// undo) has its new range converted. A change that does not match what was
// announced leaves the mirror to convert the whole document at its next read.
class ByteMirror final : public QObject
{
public:
    // One of the memo's own edits: at this byte offset, `removed` bytes are
    // replaced by `bytes`, which are `characters` document positions.
    struct Edit
    {
        std::int32_t start;
        std::int32_t removed;
        std::string_view bytes;
        qsizetype characters;
    };

    explicit ByteMirror(QTextDocument &document);

    // The memo's text: the document's bytes, then the bytes appended ahead of
    // it. Valid until the next change.
    const std::string &bytes() const;
    // Changes with every change of the text.
    std::uint64_t revision() const { return m_revision; }
    // Room for a text of this length, made now instead of by doubling.
    void reserve(std::size_t bytes);

    // Appended bytes the document has not taken in yet.
    void appendAhead(std::string_view bytes);
    std::string_view ahead() const;
    // The document takes in what is ahead with its next change.
    void expectAheadTakenIn();

    // The document is about to be replaced whole by `bytes`. The mirror holds
    // them from now on and hands back the text it held.
    std::string expectWholeText(std::string bytes);
    // The replacement did not happen (it threw): the old text comes back,
    // and the new one is handed back.
    std::string cancelWholeText(std::string previous);

    // The memo's next edit of the document is this one.
    void expectEdit(const Edit &edit);
    // The memo's edit is over. An expectation that no change met means the
    // document did not change; for a whole new text, the mirror then
    // converts the document at its next read.
    void endExpectation();

private:
    void onContentsChange(int position, int removed, int added) noexcept;
    void applyChange(int position, int added);
    std::int64_t documentBytes() const;
    void invalidate() noexcept;

    QTextDocument &m_document;
    // The text; while invalid, only the bytes ahead of the document.
    mutable std::string m_bytes;
    mutable bool m_valid = true;
    std::size_t m_ahead = 0;
    std::uint64_t m_revision = 0;

    enum class Expected
    {
        Nothing,
        AheadTakenIn,
        WholeText,
        Edit,
    };
    Expected m_expected = Expected::Nothing;
    std::optional<Edit> m_edit;
};

} // namespace platform
