// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QCache>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTextDocument>

namespace windows {

// The preview's document. It reads the pictures the book names and nothing
// else: a relative name is looked up in the folder of the book as last
// saved, an address with a host or a scheme other than file is never
// fetched. A picture that cannot be read shows as a frame of its size with
// its file name inside.
//
// Each picture is decoded once for each name and size, and decoded again only
// when its file changes (modification time or size, or the file comes or
// goes) or when the book's folder changes: the document asks for it at every
// layout and repaint.
class PreviewDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit PreviewDocument(QObject *parent = nullptr);

    // The folder relative picture names are looked up in.
    void setBookFolder(const QString &folder);
    QString bookFolder() const { return m_bookFolder; }

    // The resource name under which an image tag's picture is asked for:
    // it carries the size, so that a missing picture's frame has it too.
    static QString pictureName(const QString &source, int width, int height);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    // Reads and decodes the picture file at `path`; a null image when it
    // cannot. The one place a picture is decoded.
    virtual QImage decodePicture(const QString &path);

private:
    // A picture as shown, and the file as it was when it was read.
    struct ShownPicture
    {
        QImage image;
        bool isFile = false;
        QDateTime modified;
        qint64 size = -1;
    };

    QString m_bookFolder;
    // By resource name, which holds the name as written and the size. The
    // cost is in KiB of pixels.
    QCache<QString, ShownPicture> m_pictures;
};

} // namespace windows
