// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>

namespace windows {

// The font every window is laid out for: "MS Sans Serif" at 8 points where
// the desktop has it, else the desktop's own sans-serif at 8 points, whose
// text height comes near the 13 px the layouts were drawn with.
QFont WindowFont();

// The About box's heading: the window font at 18 points, bold.
QFont HeadingFont();

} // namespace windows
