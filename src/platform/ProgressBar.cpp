// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ProgressBar.h"

#include <QMetaObject>
#include <QProgressBar>

#include <algorithm>
#include <stdexcept>

namespace platform {

// Not the widget's child: the window that holds the adapter owns it.
ProgressBar::ProgressBar(QProgressBar *widget)
    : m_widget(widget)
{
    m_widget->setTextVisible(false);
    show();
}

void ProgressBar::setMin(std::int32_t value)
{
    m_min = value;
    if (m_max < m_min)
        m_max = m_min;
    scheduleShow();
}

void ProgressBar::setMax(std::int32_t value)
{
    if (value < m_min)
        throw std::out_of_range("progress bar maximum below its minimum");
    m_max = value;
    scheduleShow();
}

void ProgressBar::setPosition(std::int32_t value)
{
    m_position = value;
    scheduleShow();
}

// Setting the widget costs far more than keeping the number, and a run sets
// the position once per byte; the widget learns the latest values once per
// pass of the event loop, before it next paints.
void ProgressBar::scheduleShow()
{
    if (m_showScheduled)
        return;
    m_showScheduled = true;
    QMetaObject::invokeMethod(this, &ProgressBar::show, Qt::QueuedConnection);
}

void ProgressBar::show() noexcept
{
    m_showScheduled = false;
    // The widget ignores a value outside its range and shows an empty range
    // as a busy bar; it gets what it can draw: a position beyond the maximum
    // as full, an empty range as empty or full.
    int minimum = m_min;
    int maximum = m_max;
    int value = std::clamp(m_position, m_min, m_max);
    if (minimum == maximum) {
        minimum = 0;
        maximum = 1;
        value = m_position > m_min ? 1 : 0;
    }
    if (m_widget->minimum() != minimum || m_widget->maximum() != maximum)
        m_widget->setRange(minimum, maximum);
    m_widget->setValue(value);
}

} // namespace platform
