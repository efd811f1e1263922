#pragma once

#include <QPixmap>

namespace platform {

// The picture with every pixel of its bottom-left pixel's colour made
// transparent, the way the program's pictures mark their background.
QPixmap WithTransparentBottomLeft(const QPixmap &picture);

} // namespace platform
