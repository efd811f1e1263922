#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

class QMimeData;
class QPointF;
class QWidget;

// Bytes as QByteArray, so that a failed comparison prints them.
inline QByteArray Bytes(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes);
}

inline std::string Std(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// Every byte value once, in order.
std::string AllBytes();

// Types the text into the widget the way a keyboard or an input method
// delivers it: key events that carry the text, one character (or surrogate
// pair) at a time. QTest::keyClicks cannot carry characters beyond Latin-1.
void TypeText(QWidget *widget, const QString &text);

// Shows the widgets' window and waits until it is active, so focus changes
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
