/*
 * Filters a widget's key presses and input method text so that characters windows-1251 lacks reach
 * it as '?'. An event with nothing to change passes through; otherwise it is swallowed and a
 * changed copy is sent to the same widget. That copy comes through this filter again, so each
 * change must leave nothing for the second pass to change. A paste goes to the callback instead.
 */
#include "InputGuard.h"

#include "Cp1251.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

InputGuard::InputGuard(QWidget *widget, std::function<void(const QString &)> insertText)
    : QObject(widget)
    , m_insertText(std::move(insertText))
{
    widget->installEventFilter(this);
}

bool InputGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKey(watched, static_cast<const QKeyEvent &>(*event));
    case QEvent::InputMethod:
        return filterInputMethod(watched, static_cast<const QInputMethodEvent &>(*event));
    default:
        return false;
    }
}

bool InputGuard::filterKey(QObject *watched, const QKeyEvent &event)
{
    // Handled before the widget can paste by itself, which would bring in the clipboard's text
    // unfiltered.
    if (event.matches(QKeySequence::Paste)) {
        m_insertText(ReplaceUnrepresentable(QGuiApplication::clipboard()->text()));
        return true;
    }
    // Shift+Enter would put a line separator into the text, which is no
    // character of the program's text; it breaks the line like Enter.
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // The copy lacks Shift, so it does not enter this branch again; other modifiers stay.
    if (enter && event.modifiers().testFlag(Qt::ShiftModifier)) {
        QKeyEvent plainEnter(event.type(), event.key(), event.modifiers() & ~Qt::ShiftModifier,
                             event.text(), event.isAutoRepeat(), event.count());
        QCoreApplication::sendEvent(watched, &plainEnter);
        return true;
    }
    const QString filtered = ReplaceUnrepresentable(event.text());
    if (filtered == event.text())
        return false;
    // For a typed "é" the copy carries "?", which the second pass finds unchanged and lets
    // through.
    QKeyEvent filteredKey(event.type(), event.key(), event.modifiers(), filtered,
                          event.isAutoRepeat(), event.count());
    QCoreApplication::sendEvent(watched, &filteredKey);
    return true;
}

bool InputGuard::filterInputMethod(QObject *watched, const QInputMethodEvent &event)
{
    const QString filtered = ReplaceUnrepresentable(event.commitString());
    if (filtered == event.commitString())
        return false;
    // The preedit text is passed on unfiltered. The replacement range counts characters already in
    // the widget, so it holds even when the commit string gets shorter.
    QInputMethodEvent filteredEvent(event.preeditString(), event.attributes());
    filteredEvent.setCommitString(filtered, event.replacementStart(), event.replacementLength());
    QCoreApplication::sendEvent(watched, &filteredEvent);
    return true;
}

} // namespace platform
