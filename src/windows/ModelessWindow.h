// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

namespace windows {

// A small window owned by the main window: it stays above it, adds no
// taskbar button, and lives as long as the program. Closing it only hides
// it, so its texts and its place survive until the next use. It is centred
// on the screen the first time it is shown; later it comes back where it was
// hidden, also where the user dragged it.
class ModelessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ModelessWindow(QWidget *owner);

    // Shows a hidden window (running onShow first) or brings a visible one
    // to the front; either way it becomes the active window.
    void Show();

protected:
    // Runs each time the window goes from hidden to visible, before it is
    // displayed.
    virtual void onShow() {}
    // Called once the stored layout is in place: fixes the client size.
    void fixClientSize();

private:
    bool m_placed = false;
};

// Moves a top-level window so that it stands in the middle of its screen's
// available area, never above or left of it.
void CentreOnScreen(QWidget *window);

} // namespace windows
