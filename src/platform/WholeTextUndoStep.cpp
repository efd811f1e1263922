// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "WholeTextUndoStep.h"

#include "Application.h"

#include <QMetaObject>
#include <QTextDocument>

#include <utility>

namespace platform {

WholeTextUndoStep::WholeTextUndoStep(QTextDocument &document, Swap swap, std::string textBefore,
                                     Redo redo)
    : m_document(document)
    , m_swap(std::move(swap))
    , m_other(std::move(textBefore))
    , m_redo(redo)
{}

void WholeTextUndoStep::undo()
{
    if (m_spent)
        return;
    swap();
    if (m_redo == Redo::Dropped) {
        m_spent = true;
        dropLater(QTextDocument::RedoStack);
    }
}

void WholeTextUndoStep::redo()
{
    if (!m_spent) {
        swap();
        return;
    }
    // Redone before its drop came: it is now the last step to undo, with
    // nothing before it (the recording had stopped), and it goes too.
    dropLater(QTextDocument::UndoStack);
}

// The step itself is on the stack being worked on; it is taken off once the
// undo or redo is over.
void WholeTextUndoStep::dropLater(QTextDocument::Stacks stack)
{
    QTextDocument *document = &m_document;
    QMetaObject::invokeMethod(
        document, [document, stack] { document->clearUndoRedoStacks(stack); },
        Qt::QueuedConnection);
}

// Qt calls the step from its undo stack: a failure (a large book and too
// little memory) is shown in the error box and leaves the text, and the
// step's own text, as they were.
void WholeTextUndoStep::swap() noexcept
{
    Application::Dispatch([this] { m_swap(m_other); });
}

} // namespace platform
