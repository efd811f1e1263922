// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Edit.h"

#include "Application.h"
#include "Cp1251.h"
#include "TextEntry.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QPointer>

#include <limits>

namespace platform {

namespace {

// The context menu's paste entry: the one whose trigger calls a paste
// slot, QLineEdit's or ours (a connection by name finds ours). It is
// disconnected, to be connected again to ours alone.
bool isPasteEntry(QAction *action, QLineEdit *edit)
{
    const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    bool found = false;
    for (const QMetaObject *type : {&QLineEdit::staticMetaObject, &Edit::staticMetaObject}) {
        const QMetaMethod paste = type->method(type->indexOfSlot("paste()"));
        found = QObject::disconnect(action, triggered, edit, paste) || found;
    }
    found = QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste) || found;
    return found;
}

} // namespace

Edit::Edit(QWidget *parent)
    : QLineEdit(parent)
{
    // The program sets no limit of its own: as long as the widget can hold.
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this]() noexcept { ++m_revision; });
}

std::string Edit::text() const
{
    return EncodeCp1251Lossy(QLineEdit::text());
}

void Edit::setText(std::string_view bytes)
{
    QLineEdit::setText(DecodeCp1251(bytes));
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    Application::Dispatch([this, event] { handleKey(event); });
}

void Edit::handleKey(QKeyEvent *event)
{
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection where the system keeps one.
        const bool selection = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        pasteLine(selection ? QClipboard::Selection : QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString keyText = event->text();
    if (text_entry::InsertsText(keyText)) {
        const QString typed = text_entry::Typed(keyText);
        if (typed != keyText) {
            insert(typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::inputMethodEvent(QInputMethodEvent *event)
{
    Application::Dispatch([this, event] {
        const QString commit = event->commitString();
        const QString typed = text_entry::Typed(text_entry::FirstLine(commit));
        if (typed != commit)
            event->setCommitString(typed, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(event);
    });
}

void Edit::paste()
{
    Application::Dispatch([this] { pasteLine(QClipboard::Clipboard); });
}

// Pastes like QLineEdit::paste, with the text cut to one line and filtered.
void Edit::pasteLine(QClipboard::Mode mode)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(mode);
    const std::optional<QString> line = mime ? text_entry::EditLine(*mime) : std::nullopt;
    if (!line || (line->isEmpty() && !hasSelectedText()))
        return;
    insert(*line);
}

void Edit::dropEvent(QDropEvent *event)
{
    Application::Dispatch([this, event] { handleDrop(event); });
}

// QLineEdit places and moves the dropped text itself; it is handed the drop
// with the one line that the edit takes.
void Edit::handleDrop(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    const std::optional<QString> line = mime ? text_entry::EditLine(*mime) : std::nullopt;
    if (!line || *line == mime->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData oneLine;
    oneLine.setText(*line);
    QDropEvent drop(event->position(), event->possibleActions(), &oneLine, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        Application::Dispatch([this] {
            deselect();
            pasteLine(QClipboard::Selection);
        });
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void Edit::contextMenuEvent(QContextMenuEvent *event)
{
    Application::Dispatch([this, event] {
        // The menu is the edit's child until it is deleted here; it goes with
        // the edit should the edit go first.
        const QPointer<QMenu> menu = createStandardContextMenu();
        for (QAction *action : menu->actions()) {
            // The entries that type control characters (offered for
            // right-to-left writing) would only ever type '?'.
            if (action->menu()) {
                menu->removeAction(action);
            } else if (isPasteEntry(action, this)) {
                // The paste entry pastes one line, as the keys do.
                action->setObjectName(QStringLiteral("edit-paste"));
                connect(action, &QAction::triggered, this, &Edit::paste);
            }
        }
        menu->exec(event->globalPos());
        delete menu;
    });
}

} // namespace platform
