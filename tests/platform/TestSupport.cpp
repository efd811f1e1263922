/*
 * Supplies test input and window handling: a string of every byte value, typing by key events sent
 * straight to a widget, and showing a window until it is active.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

std::string AllBytes()
{
    std::string bytes;
    // Counts in int, as a char can't reach 256 to end the loop.
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    return bytes;
}

void TypeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair goes out as one key press; a lone half goes by itself.
        const qsizetype units =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                               : 1;
        const QString character = text.mid(i, units);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
        i += units;
    }
}

bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    // False when the window did not become active in time.
    return QTest::qWaitForWindowActive(window);
}
