// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ExportCommand.h"

#include "CommandError.h"
#include "TextConversion.h"

#include "BookExport.h"
#include "Cp1251Table.h"
#include "Decoding.h"
#include "XmlText.h"

#include <algorithm>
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

// Text holds no control characters but white space: a program or a
// picture read in a code page that takes every byte does.
bool IsText(std::u16string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char16_t c) {
        return (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F;
    });
}

std::u16string Utf16OfDecoded(std::string_view utf8)
{
    std::optional<std::u16string> decoded = bookexport::Utf16OfUtf8(utf8);
    if (!decoded)
        throw CommandError("the book is not UTF-8");
    return std::move(*decoded);
}

} // namespace

std::u16string ReadBookText(const ExportRequest &request, ByteSource &source)
{
    const std::string bytes = ReadWhole(source);
    std::u16string book;
    if (request.fromUtf8) {
        std::string_view utf8 = bytes;
        if (utf8.starts_with(kByteOrderMark))
            utf8.remove_prefix(kByteOrderMark.size());
        book = Utf16OfDecoded(utf8);
    } else if (request.fromWindows1251) {
        book = Utf16OfCp1251(bytes);
    } else {
        std::optional<encodings::DecodedText> decoded = encodings::DecodeDetected(bytes);
        if (!decoded) {
            throw CommandError("the input is not a book: no encoding reads it as text (UTF-8, "
                               "UTF-16, windows-1251, KOI8-R, CP866, ISO-8859-5)");
        }
        book = Utf16OfDecoded(decoded->utf8);
    }
    if (!IsText(book))
        throw CommandError("the input is not a book: it holds control characters, as a program "
                           "or a picture does");
    return book;
}

std::string ChapterList(const std::u16string &book)
{
    const std::vector<std::string> titles = bookexport::ChapterTitles(book);
    if (titles.empty())
        return "No chapters found: the book will be one section.\n";
    std::string list;
    for (std::size_t i = 0; i < titles.size(); ++i)
        list += std::to_string(i + 1) + ". " + titles[i] + "\n";
    return list;
}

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
    const std::u16string book = ReadBookText(request, source);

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
