#include "Picture.h"

#include <QBitmap>
#include <QImage>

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

} // namespace platform
