// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractUndoItem>
#include <QTextDocument>

#include <functional>
#include <string>

namespace platform {

// One undo step for a program's long edit of a memo's whole text (a generated
// book): undo puts back the text from before it, redo the text after it. Each
// swap keeps the text it replaces for the way back.
//
// A step whose later text must never come back (a book cut short) drops the
// redo once it has been undone.
class WholeTextUndoStep final : public QAbstractUndoItem
{
public:
    // Exchanges the memo's whole text with `bytes`; when it throws, both are
    // as they were.
    using Swap = std::function<void(std::string &bytes)>;

    enum class Redo
    {
        Kept,
        Dropped,
    };

    WholeTextUndoStep(QTextDocument &document, Swap swap, std::string textBefore, Redo redo);

    void undo() override;
    void redo() override;

private:
    void swap() noexcept;
    void dropLater(QTextDocument::Stacks stack);

    QTextDocument &m_document;
    Swap m_swap;
    std::string m_other;
    Redo m_redo;
    // Undone with its redo dropped: the step does nothing any more.
    bool m_spent = false;
};

} // namespace platform
