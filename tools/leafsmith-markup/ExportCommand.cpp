// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ExportCommand.h"

#include "CommandError.h"
#include "TextConversion.h"

#include "BookExport.h"
#include "Cp1251Table.h"
#include "XmlText.h"

#include <filesystem>
#include <optional>

namespace cli {

namespace {

std::u16string Utf16OfCp1251(std::string_view bytes)
{
    const markup::Cp1251Table &table = markup::Cp1251();
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += table.characterFor(static_cast<unsigned char>(byte));
    return text;
}

} // namespace

std::string PictureFolderOf(const ExportRequest &request)
{
    if (!request.inputPath)
        return ".";
    const std::filesystem::path folder = std::filesystem::path(*request.inputPath).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string ExportBookFile(const ExportRequest &request, ByteSource &source,
                           const std::string &pictureFolder)
{
    std::string bytes = ReadWhole(source);
    std::u16string book;
    if (request.fromUtf8) {
        std::string_view utf8 = bytes;
        if (utf8.starts_with(kByteOrderMark))
            utf8.remove_prefix(kByteOrderMark.size());
        std::optional<std::u16string> decoded = bookexport::Utf16OfUtf8(utf8);
        if (!decoded)
            throw CommandError("the book is not UTF-8");
        book = std::move(*decoded);
    } else {
        book = Utf16OfCp1251(bytes);
    }

    bookexport::Metadata metadata = bookexport::MetadataFromHeader(book);
    if (request.genre)
        metadata.genre = *request.genre;
    if (request.language)
        metadata.language = *request.language;
    const bookexport::Format format =
        request.format == BookFormat::Epub ? bookexport::Format::Epub : bookexport::Format::Fb2;
    try {
        return bookexport::ExportBook(format, book, metadata, pictureFolder);
    } catch (const bookexport::ExportError &error) {
        throw CommandError(error.what());
    }
}

} // namespace cli
