// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTextDocument>

namespace windows {

// The preview's document. It reads the pictures the book names and nothing
// else: a relative name is looked up in the folder of the book as last
// saved, an address with a host or a scheme other than file is never
// fetched. A picture that cannot be read shows as a frame of its size with
// its file name inside.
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

private:
    QString m_bookFolder;
};

} // namespace windows
