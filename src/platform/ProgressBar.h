// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <cstdint>

class QProgressBar;

namespace platform {

// A progress bar with the range rules the program relies on: a maximum below
// the minimum is rejected (std::out_of_range) and the range kept; a position
// above the maximum is accepted and shown full. Keeps the position itself and
// shows it at most once per repaint, so setting it per byte stays cheap.
class ProgressBar : public QObject
{
    Q_OBJECT

public:
    explicit ProgressBar(QProgressBar *widget);

    std::int32_t min() const { return m_min; }
    std::int32_t max() const { return m_max; }
    std::int32_t position() const { return m_position; }
    void setMin(std::int32_t value);
    void setMax(std::int32_t value);
    void setPosition(std::int32_t value);

    QProgressBar *widget() const { return m_widget; }

private:
    void scheduleShow();
    void show() noexcept;

    QProgressBar *m_widget;
    std::int32_t m_min = 0;
    std::int32_t m_max = 100;
    std::int32_t m_position = 0;
    bool m_showScheduled = false;
};

} // namespace platform
