#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace platform {

// Keeps what windows-1251 cannot hold out of a text widget's input before it
// reaches the widget: typed characters and input-method text become '?',
// Shift+Enter types an ordinary line break, and a paste inserts the filtered
// clipboard text. Filtering before the widget sees the input keeps Qt's undo
// steps as they would be for the '?' typed directly; the edits still filter
// whatever arrives by another way (a drop, a middle-click paste).
class InputGuard : public QObject
{
public:
    // `insertText` inserts text at the caret as the user's own input.
    InputGuard(QWidget *widget, std::function<void(const QString &)> insertText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterKey(QObject *watched, const QKeyEvent &event);
    bool filterInputMethod(QObject *watched, const QInputMethodEvent &event);

    std::function<void(const QString &)> m_insertText;
};

} // namespace platform
