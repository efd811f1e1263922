// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Picture.h"

#include <QBitmap>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace platform {

QPixmap WithTransparentBottomLeft(const QPixmap &picture)
{
    if (picture.isNull()) {
        return picture;
    }
    const QImage image = picture.toImage();
    const QColor background = image.pixelColor(0, image.height() - 1);
    QPixmap result = picture;
    result.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
    return result;
}

QPixmap PictureAtDensity(const QIcon &picture, qreal devicePixelRatio)
{
    const QList<QSize> sizes = picture.availableSizes();
    if (sizes.isEmpty()) {
        return {};
    }
    // The design size is the smallest file; the @2x one has twice its pixels.
    const QSize designSize =
        *std::min_element(sizes.cbegin(), sizes.cend(), [](const QSize &a, const QSize &b) {
            return a.width() * a.height() < b.width() * b.height();
        });
    // Asked for a whole ratio, QIcon hands over the stored file as it is;
    // asked for 1.5, it would hand over the design size for the screen to
    // draw up.
    return picture.pixmap(designSize, std::max(1.0, std::ceil(devicePixelRatio)));
}

} // namespace platform
