// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Widgets.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

namespace testsupport {

// Feeds keys, context menu requests and drops to a widget and hands back what came of them. Keys
// and menu requests go in as events, while a drop calls the handler directly. The menu helper
// relies on a timer that fires while the menu's own event loop holds up the call.
void TypeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // The bounds check lets a lone high surrogate at the end go as a single unit. For a letter
        // followed by a pair, i runs 0, 1, 3.
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units),
                            Qt::NoModifier);
        i += units;
    }
}

bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QStringList UseContextMenu(QWidget *widget, const QString &entry)
{
    QStringList names;
    QTimer poll;
    poll.setInterval(5);
    // Started before the event is sent, because sendEvent does not return while a handler sits in
    // QMenu::exec. The names are therefore filled in during that call.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped first, so that an action running its own event loop cannot set off another
        // round.
        poll.stop();
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            names.append(action->isSeparator() ? QString() : action->objectName());
            if (!entry.isEmpty() && action->objectName() == entry)
                chosen = action;
        }
        // The popup is closed before the action runs, so whatever the action opens does not meet
        // an open menu.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    poll.start();
    const QPoint inside(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    return names;
}

namespace {

// Qt hands a drop only to the target of a drag in progress, and a test has
// none; the widget's own drop handler is called the way Qt would call it.
struct DropHandler : QWidget
{
    // dropEvent is protected in QWidget; naming it through a derived class gives access, and the
    // call still reaches the receiver's own override.
    static void deliver(QWidget *receiver, QDropEvent *drop)
    {
        (receiver->*(&DropHandler::dropEvent))(drop);
    }
};

} // namespace

bool DropOn(QWidget *receiver, const QPointF &at, const QMimeData &data)
{
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts as refused, so true means the handler accepted it.
    drop.ignore();
    DropHandler::deliver(receiver, &drop);
    return drop.isAccepted();
}

} // namespace testsupport
