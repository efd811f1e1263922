// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QMimeData;
class QPointF;

// Helpers for tests that drive real widgets.
namespace testsupport {

// Finds a window's control by its published name; stops the test program
// loudly rather than crash on a null pointer when the name is wrong.
template <typename Control> Control *Find(QWidget &window, const char *name)
{
    auto *control = window.findChild<Control *>(QString::fromLatin1(name));
    if (!control) {
        qFatal("no control %s", name);
    }
    return control;
}

// Types the text into the widget the way a keyboard or an input method
// delivers it: one key press and release per character, carrying the
// character as its text; a character beyond the Basic Multilingual Plane goes
// as its surrogate pair in one event, never as two halves. QTest::keyClicks
// cannot carry characters beyond Latin-1.
void TypeText(QWidget *widget, const QString &text);

// Shows the widget's window and waits until it is active, so focus changes
// behave as on a desktop.
bool ShowActive(QWidget *window);

// Opens the widget's context menu as the menu key does and triggers the entry
// with the object name (none for an empty name). Returns the object names of
// the menu's entries, in order, separators as empty names.
QStringList UseContextMenu(QWidget *widget, const QString &entry);

// Drops the data on the receiver at the point, as a drag from another program
// ends there. True when the receiver took the drop. A memo takes the drop
// itself, at a point of its viewport.
bool DropOn(QWidget *receiver, const QPointF &at, const QMimeData &data);

} // namespace testsupport
