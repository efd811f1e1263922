// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QPixmap>

namespace platform {

// The picture with every pixel of its bottom-left pixel's colour made
// transparent, the way the program's pictures mark their background.
QPixmap WithTransparentBottomLeft(const QPixmap &picture);

// The picture for a screen of the given device pixel ratio: above 1, the
// "@2x" file that QIcon finds beside the named one, with ratio 2. A screen at
// 150% draws it down, which keeps more of the drawing than the design size
// drawn up would.
QPixmap PictureAtDensity(const QIcon &picture, qreal devicePixelRatio);

} // namespace platform
