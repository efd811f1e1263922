// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ModelessWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace windows {

ModelessWindow::ModelessWindow(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{}

void ModelessWindow::fixClientSize()
{
    setFixedSize(size());
}

void ModelessWindow::Show()
{
    if (!isVisible()) {
        onShow();
        if (!m_placed) {
            CentreOnScreen(this);
            m_placed = true;
        }
        show();
    }
    raise();
    activateWindow();
}

void CentreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame is not known before the window manager has decorated the
    // window; the client area stands in for it.
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    const int left = std::max(0, (available.width() - outer.width()) / 2);
    const int top = std::max(0, (available.height() - outer.height()) / 2);
    window->move(available.left() + left, available.top() + top);
}

} // namespace windows
