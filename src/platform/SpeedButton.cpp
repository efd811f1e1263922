// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpeedButton.h"

#include "Picture.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

namespace {

// Room around the picture for the frame, as on a classic toolbar button.
constexpr int kFrameMargin = 3;
// The size of a button that has no picture yet.
constexpr QSize kEmptySize(23, 22);

} // namespace

SpeedButton::SpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Clicking a tool button must leave the focus, the caret and the selection
    // of every edit where they are.
    setFocusPolicy(Qt::NoFocus);
}

void SpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

void SpeedButton::setGlyph(const QPixmap &picture)
{
    m_glyph = WithTransparentBottomLeft(picture);
    updateGeometry();
    update();
}

void SpeedButton::setGlyph(const QIcon &picture)
{
    setGlyph(PictureAtDensity(picture, devicePixelRatio()));
}

QSize SpeedButton::sizeHint() const
{
    if (m_glyph.isNull())
        return kEmptySize;
    const QSize glyphSize = m_glyph.deviceIndependentSize().toSize();
    return glyphSize + QSize(2 * kFrameMargin, 2 * kFrameMargin);
}

void SpeedButton::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const bool pressed = isDown();
    if (m_flat) {
        // A flat button shows a frame only under the mouse or while pressed.
        if (pressed || (m_hovered && isEnabled())) {
            QStyleOption option;
            option.initFrom(this);
            option.state |= QStyle::State_AutoRaise;
            option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        }
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }

    if (m_glyph.isNull())
        return;
    QPixmap glyph = m_glyph;
    if (!isEnabled()) {
        QStyleOption option;
        option.initFrom(this);
        glyph = style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
    }
    const QSize glyphSize = glyph.deviceIndependentSize().toSize();
    QPoint topLeft((width() - glyphSize.width()) / 2, (height() - glyphSize.height()) / 2);
    // The picture sinks with the button while it is held down.
    if (pressed)
        topLeft += QPoint(1, 1);
    painter.drawPixmap(topLeft, glyph);
}

void SpeedButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpeedButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace platform
