// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QClipboard>
#include <QLineEdit>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A one-line edit with windows-1251 text and no length limit of its own.
//
// All text enters through one door: typing, an input method's text, a paste
// (keys, context menu, middle click) and a drop are filtered before the edit
// sees them: what windows-1251 cannot hold becomes '?', and pasted or dropped
// text is cut at its first line break, since the edit holds one line.
class Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Edit(QWidget *parent = nullptr);

    // The program reads and writes the edit's text as windows-1251 bytes;
    // QLineEdit::text() still gives the characters shown.
    std::string text() const;
    using QLineEdit::setText;
    void setText(std::string_view bytes);
    // A literal is bytes too.
    void setText(const char *bytes) { setText(std::string_view(bytes)); }
    // Changes with every change of the text.
    std::uint64_t revision() const { return m_revision; }

public Q_SLOTS:
    // Pastes the clipboard's first line, filtered, in place of
    // QLineEdit::paste, which would take the whole text.
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void handleKey(QKeyEvent *event);
    void handleDrop(QDropEvent *event);
    void pasteLine(QClipboard::Mode mode);

    std::uint64_t m_revision = 0;
};

} // namespace platform
