// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookExporter.h"

#include "Application.h"
#include "BookFile.h"
#include "Cp1251Table.h"
#include "ExportDialog.h"
#include "MarkupBridge.h"
#include "Memo.h"
#include "PreviewDocument.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace windows {

namespace {

using bookexport::Format;

std::size_t IndexOf(Format format)
{
    return format == Format::Fb2 ? 0 : 1;
}

const char *ExtensionOf(Format format)
{
    return format == Format::Fb2 ? ".fb2" : ".epub";
}

QString MissingPicturesMessage(const std::vector<std::u16string> &names)
{
    QStringList quoted;
    for (const std::u16string &name : names) {
        quoted << u'"' + QString::fromStdU16String(name) + u'"';
    }
    return QStringLiteral("Не найдены рисунки книги: %1").arg(quoted.join(QStringLiteral(", ")));
}

// The name the first export of a kind proposes: the book's title, in the
// book's folder. A title may hold what a file name can't: a folder
// separator becomes "_", a leading dot (a hidden file) goes, and a long
// title is cut to what the file system takes with the extension.
QString ProposedName(const QString &folder, const std::string &title, Format format)
{
    constexpr qsizetype kLongestNameBytes = 255;
    const QString extension = QString::fromLatin1(ExtensionOf(format));
    QString name = QString::fromStdString(title).simplified();
    for (QChar &character : name) {
        if (character == u'/' || character == u'\\' ||
            character.category() == QChar::Other_Control) {
            character = u'_';
        }
    }
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    while (QFile::encodeName(name + extension).size() > kLongestNameBytes) {
        // Whole characters only: a pair of surrogates goes together.
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        return {};
    }
    return QDir(folder).filePath(name + extension);
}

} // namespace

BookExporter::BookExporter(QWidget *window, platform::Memo *memo, const PreviewDocument &pictures)
    : QObject(window)
    , m_window(window)
    , m_memo(memo)
    , m_pictures(pictures)
    , m_saveDialogs{platform::SaveDialog(window, QStringLiteral("Книга FB2 (*.fb2)")),
                    platform::SaveDialog(window, QStringLiteral("Книга EPUB (*.epub)"))}
{}

BookExporter::~BookExporter()
{
    delete m_details;
}

std::u16string BookExporter::BookText(const platform::Memo &memo)
{
    // The bytes Save writes, one character each, as the reader takes them.
    const markup::Cp1251Table &table = markup::Cp1251();
    const std::string_view bytes = memo.view();
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(), [&table](char byte) {
        return table.characterFor(static_cast<unsigned char>(byte));
    });
    return text;
}

void BookExporter::start(Format format)
{
    if (m_details && m_details->isVisible()) {
        m_details->raise();
        m_details->activateWindow();
        return;
    }
    bookexport::Metadata shown = bookexport::MetadataFromHeader(BookText(*m_memo));
    if (!m_genre.empty()) {
        shown.genre = m_genre;
    }
    if (!m_language.empty()) {
        shown.language = m_language;
    }
    if (shown.nickname.empty()) {
        shown.nickname = m_nickname;
    }
    auto *details = new ExportDialog(m_window, format, shown);
    m_details = details;
    details->setAttribute(Qt::WA_DeleteOnClose);
    connect(details, &QDialog::finished, this, [this] { m_details.clear(); });
    connect(details, &QDialog::accepted, this, [this, details, format] {
        const bookexport::Metadata metadata = details->metadata();
        m_genre = metadata.genre;
        m_language = metadata.language;
        if (!metadata.nickname.empty()) {
            m_nickname = metadata.nickname;
        }
        platform::Application::Dispatch([this, format, metadata] { exportBook(format, metadata); });
    });
    // Modal, but it does not hold the handler that opened it: the export
    // goes on from its accepted signal.
    details->open();
}

void BookExporter::exportBook(Format format, const bookexport::Metadata &metadata)
{
    // The book as it is now, when its details were accepted; a missing
    // picture stops the export before a name is asked for.
    std::string bytes;
    try {
        bytes = bookexport::ExportBook(format, BookText(*m_memo), metadata,
                                       QFile::encodeName(m_pictures.bookFolder()).toStdString());
    } catch (const bookexport::PicturesMissing &missing) {
        platform::Application::ShowErrorBox(MissingPicturesMessage(missing.names()));
        return;
    } catch (const bookexport::ExportError &error) {
        // The details dialog keeps the book's own faults out; what is left
        // is the system's (no ZIP library for an EPUB), said as it is.
        platform::Application::ShowErrorBox(
            QStringLiteral("Книга не сохранена: %1").arg(QString::fromUtf8(error.what())));
        return;
    }
    platform::SaveDialog &saveDialog = m_saveDialogs[IndexOf(format)];
    if (saveDialog.fileName().isEmpty()) {
        saveDialog.setFileName(ProposedName(m_pictures.bookFolder(), metadata.title, format));
    }
    SaveDialogBridge dialog(saveDialog);
    OverwriteQuestionBox question;
    BookFileWriter writer;
    markup::SaveFile(dialog, question, writer, bytes, ExtensionOf(format));
}

} // namespace windows
