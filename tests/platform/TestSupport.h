#pragma once

#include <QByteArray>
#include <QString>

#include <string>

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
