// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ExportMessages.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>

namespace windows {

namespace {

using bookexport::ExportProblem;
using bookexport::Format;
using bookexport::PictureKind;

// Puts a failed export into words for the user: ExportFailureMessage() when the book could not be
// made, ExportWriteFailureMessage() when its file could not be written. Trouble with pictures goes
// on to PicturesMessage(), which names the pictures concerned. An empty string means that there is
// no text here for the case: the export was cancelled, or the write failed for a reason other than
// a full disk.
QString FormatName(Format format)
{
    return format == Format::Fb2 ? QStringLiteral("FB2") : QStringLiteral("EPUB");
}

QString KindName(PictureKind kind)
{
    // Without a default, the compiler can warn when a new kind has no name here.
    switch (kind) {
    case PictureKind::Jpeg:
        return QStringLiteral("JPEG");
    case PictureKind::Png:
        return QStringLiteral("PNG");
    case PictureKind::Gif:
        return QStringLiteral("GIF");
    case PictureKind::WebP:
        return QStringLiteral("WebP");
    case PictureKind::Svg:
        return QStringLiteral("SVG");
    }
    return {};
}

// The kinds each format takes, as the export library accepts them.
QString AcceptedKinds(Format format)
{
    // This is wording only and must be kept in step with what the library takes. WebP is in
    // neither list.
    return format == Format::Fb2 ? QStringLiteral("JPEG и PNG")
                                 : QStringLiteral("JPEG, PNG, GIF и SVG");
}

QString Quoted(const std::u16string &name)
{
    return u'"' + QString::fromStdU16String(name) + u'"';
}

// Sorts the names into two lists. A name absent from unsuitable() was not found; one present there
// was read but does not suit, and is given with its kind, or as no picture at all when the kind is
// unknown. For FB2, a missing "a.png" and a WebP "b.webp" make two lines, one for each list.
QString PicturesMessage(const bookexport::PicturesMissing &pictures, Format format)
{
    QStringList notFound;
    QStringList unsuitable;
    for (const std::u16string &name : pictures.names()) {
        const auto &read = pictures.unsuitable();
        const auto it = std::find_if(read.begin(), read.end(),
                                     [&](const auto &picture) { return picture.name == name; });
        if (it == read.end()) {
            notFound << Quoted(name);
        } else if (it->kind) {
            // Both arguments go in at one pass, so a "%2" in a picture's name is not taken for a
            // place to fill.
            unsuitable << QStringLiteral("%1 (%2)").arg(Quoted(name), KindName(*it->kind));
        } else {
            unsuitable << QStringLiteral("%1 (не рисунок: ни JPEG, ни PNG, ни GIF, ни WebP, "
                                         "ни SVG)")
                              .arg(Quoted(name));
        }
    }
    QStringList lines;
    // Each line is added only when it has names to give, so neither ends in an empty list.
    if (!notFound.isEmpty()) {
        lines << QStringLiteral("Не найдены рисунки книги: %1").arg(notFound.join(u", "));
    }
    if (!unsuitable.isEmpty()) {
        lines << QStringLiteral("Рисунки такого вида %1 не принимает, только %2: %3")
                     .arg(FormatName(format), AcceptedKinds(format), unsuitable.join(u", "));
    }
    return lines.join(u'\n');
}

} // namespace

QString ExportFailureMessage(const bookexport::ExportError &error, Format format)
{
    // What the value holds depends on the problem: below it is shown as the language tag, the
    // genre or the Debian package.
    const QString value = QString::fromStdString(error.value());
    switch (error.problem()) {
    case ExportProblem::NoTitle:
        return QStringLiteral("У книги нет названия.");
    case ExportProblem::NotALanguageTag:
        return QStringLiteral("«%1» — не код языка, такой как ru или en.").arg(value);
    case ExportProblem::UnknownGenre:
        return QStringLiteral("Жанра «%1» нет в списке жанров FictionBook.").arg(value);
    case ExportProblem::NotUtf8:
        return QStringLiteral("Название, автор или псевдоним — не текст в UTF-8.");
    case ExportProblem::Pictures:
        // The names are held by the derived class, so an error of another type with this problem
        // gets the general sentence below.
        if (const auto *pictures = dynamic_cast<const bookexport::PicturesMissing *>(&error)) {
            return PicturesMessage(*pictures, format);
        }
        return QStringLiteral("Рисунки книги не прочитаны.");
    case ExportProblem::NoZipLibrary:
        return QStringLiteral("Книга не сохранена: для EPUB нужна библиотека libzip "
                              "(пакет Debian %1).")
            .arg(value);
    case ExportProblem::ArchiveFailed:
        return QStringLiteral("Книга не сохранена: библиотека libzip не смогла собрать "
                              "архив EPUB.");
    case ExportProblem::Cancelled:
        // The user stopped the export, so there is nothing to report.
        return {};
    }
    // Reached only by a problem that has no case above.
    return QStringLiteral("Книга не сохранена.");
}

QString ExportWriteFailureMessage(const platform::BookFileError &error)
{
    // A quota that is used up is a full disk to its user.
    if (error.systemError() != ENOSPC && error.systemError() != EDQUOT) {
        // Other write errors get no text from here; the caller must be ready for an empty string.
        return {};
    }
    // The path is held as the file system's bytes, so it is decoded by QFile rather than taken for
    // UTF-8.
    const QString path =
        QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(error.path())));
    // The promise about the earlier file rests on the book file being replaced whole or not at
    // all.
    return QStringLiteral("Файл \"%1\" не записан: на диске нет места. Прежний файл с этим "
                          "именем, если он был, не изменён.")
        .arg(path);
}

} // namespace windows
