// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A book's markup as the e-book formats readers read: FictionBook 2 and
// EPUB 3. The book is read by the preview's reader, so that the file says
// what the preview shows. No Qt: the window and the command line share it.
// Texts are UTF-8 unless they say otherwise.
namespace bookexport {

enum class Format
{
    Fb2,
    Epub,
};

// One of FictionBook's genres: its code as the schema lists it, and the name
// a Russian reader knows it by.
struct Genre
{
    std::string_view code;
    std::string_view russianName;
};

// Every genre the schema lists, in the order the choice shows them.
std::span<const Genre> Genres();

// What the book's header does not say, or says for the user to change.
struct Metadata
{
    std::string title;
    std::string author;
    // FictionBook wants an author: the nickname stands in for an empty one.
    std::string nickname;
    std::string genre = "prose_contemporary";
    std::string language = "ru";
};

// The title and author as the book's first two lines give them, tags left
// out. `book` is the whole book, UTF-16 as the reader takes it.
Metadata MetadataFromHeader(std::u16string_view book);

// The book cannot be exported; what() is the message for the user.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Pictures of image tags that could not be found or read, or whose kind the
// format does not take; nothing is written. `names` as the tags give them.
class PicturesMissing : public ExportError
{
public:
    explicit PicturesMissing(std::vector<std::u16string> names);
    // With the message that says what is wrong with each.
    PicturesMissing(std::vector<std::u16string> names, const std::string &message);
    const std::vector<std::u16string> &names() const { return m_names; }

private:
    std::vector<std::u16string> m_names;
};

// The titles of the chapters the export finds in the book, in order, each
// heading's lines joined by a blank; empty when it finds none. What the
// export dialog and the command line show before a file is written.
std::vector<std::string> ChapterTitles(std::u16string_view book);

// The whole file's bytes. Relative picture names are looked up in
// `pictureFolder`, as the preview looks them up. Throws ExportError.
std::string ExportBook(Format format, std::u16string_view book, const Metadata &metadata,
                       const std::filesystem::path &pictureFolder);

} // namespace bookexport
