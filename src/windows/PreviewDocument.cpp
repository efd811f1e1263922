// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "PreviewDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace windows {

namespace {

// Supplies the document's pictures from local files, or a drawn frame where none can be read.
// pictureName packs the source and size into a URL, and loadResource unpacks it, finds the file
// and compares its state with the cached entry before decoding again. The cache key leaves out the
// book's folder, so setBookFolder must empty the cache when the folder changes. The scheme must
// stay in lower case, because QUrl lowers it and loadResource compares it exactly.
const QString kPictureScheme = QStringLiteral("leafsmith-picture");

// A frame is drawn no larger than this; the document scales it up to the
// size the book asks for.
constexpr int kLargestFrameSide = 2048;
// The decoded pictures kept, in KiB of pixels: a few large photos.
constexpr qsizetype kPictureCacheKiB = 256 * 1024;

QString LocalPathOf(const QString &source, const QString &folder)
{
    const QUrl url(source);
    // "C:\..." parses with a one-letter scheme: a drive, not an address.
    const bool hasScheme = url.scheme().size() > 1;
    if (hasScheme) {
        if (url.scheme() != u"file" || !url.host().isEmpty()) {
            return QString();
        }
        return url.toLocalFile();
    }
    if (source.startsWith(u"//") || source.startsWith(u"\\\\")) {
        // A network share.
        return QString();
    }
    // An absolute source comes back unchanged. An empty one gives the folder itself, which is no
    // file, so loadResource draws a frame.
    return QDir(folder).absoluteFilePath(source);
}

// A negative width or height means the book gave none, and that side is then measured from the
// name's text plus 8 pixels.
QImage Frame(const QString &source, int width, int height)
{
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QString name = source.isEmpty() ? QStringLiteral("?") : source;
    const int w = width >= 0 ? width : metrics.horizontalAdvance(name) + 8;
    const int h = height >= 0 ? height : metrics.height() + 8;
    // The lower bound keeps the image from being null, which could not be painted on: 5000 by 0
    // becomes 2048 by 1.
    QImage frame(std::clamp(w, 1, kLargestFrameSide), std::clamp(h, 1, kLargestFrameSide),
                 QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setPen(QColor(128, 128, 128));
    // The outline reaches one pixel past the rectangle's size, so a 10 by 10 frame needs a 9 by 9
    // rectangle.
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.setPen(QColor(64, 64, 64));
    const QRect inside = frame.rect().adjusted(3, 3, -3, -3);
    painter.drawText(inside, Qt::AlignCenter | Qt::TextWrapAnywhere, name);
    painter.end();
    return frame;
}

} // namespace

PreviewDocument::PreviewDocument(QObject *parent)
    : QTextDocument(parent)
    , m_bookFolder(QDir::homePath())
    , m_pictures(kPictureCacheKiB)
{}

void PreviewDocument::setBookFolder(const QString &folder)
{
    if (folder != m_bookFolder) {
        // The same names may now be other files.
        m_pictures.clear();
    }
    m_bookFolder = folder;
}

QImage PreviewDocument::decodePicture(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a turned photo stands upright.
    reader.setAutoTransform(true);
    return reader.read();
}

QString PreviewDocument::pictureName(const QString &source, int width, int height)
{
    QUrl url;
    url.setScheme(kPictureScheme);
    url.setPath(QStringLiteral("picture"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("w"), QString::number(width));
    query.addQueryItem(QStringLiteral("h"), QString::number(height));
    // Encoded first so that the name cannot split the query: a&b.png travels as a%26b.png, and
    // loadResource decodes it.
    query.addQueryItem(QStringLiteral("src"), QString::fromLatin1(QUrl::toPercentEncoding(source)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QVariant PreviewDocument::loadResource(int type, const QUrl &name)
{
    // Nothing but the pictures of image tags is ever read: no style sheets,
    // no other addresses, and never through QTextDocument's own loading.
    if (type != QTextDocument::ImageResource || name.scheme() != kPictureScheme) {
        return QVariant();
    }
    const QUrlQuery query(name);
    const QString source = QUrl::fromPercentEncoding(
        query.queryItemValue(QStringLiteral("src"), QUrl::FullyEncoded).toLatin1());
    const int width = query.queryItemValue(QStringLiteral("w")).toInt();
    const int height = query.queryItemValue(QStringLiteral("h")).toInt();

    const QString path = LocalPathOf(source, m_bookFolder);
    const QFileInfo file(path);
    ShownPicture current;
    // The file is checked at every request, cached or not. For a missing file the time and size
    // keep their defaults, so its cached frame still matches.
    current.isFile = !path.isEmpty() && file.isFile();
    if (current.isFile) {
        current.modified = file.lastModified();
        current.size = file.size();
    }
    const QString key = name.toString(QUrl::FullyEncoded);
    if (const ShownPicture *known = m_pictures.object(key);
        known && known->isFile == current.isFile && known->modified == current.modified &&
        known->size == current.size) {
        return known->image;
    }
    if (current.isFile) {
        current.image = decodePicture(path);
    }
    // Covers both a missing file and one that cannot be decoded; the frame is cached like a
    // picture.
    if (current.image.isNull()) {
        current.image = Frame(source, width, height);
    }
    // Copied before the insert, since QCache owns the entry and deletes it at once if its cost
    // exceeds the whole limit.
    const QImage picture = current.image;
    // At least 1, so that tiny pictures count too: 256 bytes would otherwise cost 0.
    const qsizetype cost = std::max<qsizetype>(1, current.image.sizeInBytes() / 1024);
    m_pictures.insert(key, new ShownPicture(std::move(current)), cost);
    return picture;
}

} // namespace windows
