// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The context menu: Qt's own entries for a text box, in Qt's own words (and
// so in the translation the application loads), then the memo's own actions.

#include "Memo.h"

#include "Application.h"
#include "TextEntry.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyleHints>

namespace platform {

namespace {

// The entry's text as Qt's text boxes word it, with the key that does the
// same where the desktop shows keys in context menus.
QString EntryText(const char *sourceText, std::optional<QKeySequence::StandardKey> key)
{
    QString text = QCoreApplication::translate("QWidgetTextControl", sourceText);
    if (key && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        text += QLatin1Char('\t') + QKeySequence(*key).toString(QKeySequence::NativeText);
    return text;
}

template <typename Slot>
QAction *AddEntry(QMenu *menu, const char *sourceText, std::optional<QKeySequence::StandardKey> key,
                  const char *name, bool enabled, Slot slot)
{
    QAction *action = menu->addAction(EntryText(sourceText, key));
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(name)));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, slot);
    return action;
}

} // namespace

QMenu *Memo::createContextMenu(std::size_t offset)
{
    auto *menu = new QMenu(this);
    if (!m_decorators.empty()) {
        for (MemoDecorator *decorator : m_decorators)
            decorator->extendContextMenu(*menu, offset);
        if (!menu->isEmpty())
            menu->addSeparator();
    }
    const bool selected = !m_selection.empty();
    const bool editable = !m_readOnly;
    if (editable) {
        AddEntry(menu, "&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(),
                 [this] { undo(); });
        AddEntry(menu, "&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(),
                 [this] { redo(); });
        menu->addSeparator();
        AddEntry(menu, "Cu&t", QKeySequence::Cut, "edit-cut", selected, [this] { cut(); });
    }
    AddEntry(menu, "&Copy", QKeySequence::Copy, "edit-copy", selected, [this] { copy(); });
    if (editable) {
        const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
        AddEntry(menu, "&Paste", QKeySequence::Paste, "edit-paste",
                 clipboard && canInsert(*clipboard), [this] { paste(); });
        AddEntry(menu, "Delete", std::nullopt, "edit-delete", selected, [this] {
            Application::Dispatch([this] { replaceSelection({}, text::EditKind::Deleting); });
        });
    }
    menu->addSeparator();
    AddEntry(menu, "Select All", QKeySequence::SelectAll, "select-all", !m_buffer.empty(),
             [this] { selectAll(); });
    const QList<QAction *> own = actions();
    if (!own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    return menu;
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    const std::size_t offset = event->reason() == QContextMenuEvent::Mouse
                                   ? std::size_t(offsetAt(event->pos()))
                                   : m_selection.caret;
    Application::Dispatch([this, event, offset] {
        // The menu is the memo's child until it is deleted here; it goes
        // with the memo should the memo go first.
        const QPointer<QMenu> menu = createContextMenu(offset);
        menu->exec(event->globalPos());
        delete menu;
    });
}

} // namespace platform
