// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

namespace platform {

// A toolbar button drawn with a picture only. It never takes the keyboard
// focus, so clicking it leaves every edit's caret and selection alone. Flat
// buttons show a frame only under the mouse; the others always have a push
// button's frame. The picture's bottom-left colour is drawn transparent and
// the picture moves one pixel right and down while the button is pressed.
class SpeedButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool flat READ isFlat WRITE setFlat)
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)

public:
    explicit SpeedButton(QWidget *parent = nullptr);

    bool isFlat() const { return m_flat; }
    void setFlat(bool flat);
    QPixmap glyph() const { return m_glyph; }
    // Takes the picture; the colour of its bottom-left pixel becomes transparent.
    void setGlyph(const QPixmap &picture);
    // Takes the picture at the density of the button's screen: on a screen
    // at any scale above 100%, the "@2x" file the icon found beside the named
    // one.
    void setGlyph(const QIcon &picture);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_flat = true;
    bool m_hovered = false;
    QPixmap m_glyph;
};

} // namespace platform
