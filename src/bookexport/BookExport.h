// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Pictures.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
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

class BookText;
class ByteSink;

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

// Every genre the schema lists, in the order the choice shows them: by their
// Russian names.
std::span<const Genre> Genres();

// The genre of that code, or null when the list has none.
const Genre *FindGenre(std::string_view code);

// What the book's header does not say, or says for the user to change.
struct Metadata
{
    std::string title;
    std::string author;
    // FictionBook wants an author: the nickname stands in for an empty one.
    std::string nickname;
    std::string genre = "russian_contemporary";
    std::string language = "ru";
};

// The title and author as the book's first two lines give them, tags left
// out. `book` is the whole book, UTF-16 as the reader takes it.
Metadata MetadataFromHeader(std::u16string_view book);

// Why a book could not be exported, for a message in the user's language.
enum class ExportProblem
{
    NoTitle,
    // ExportError::value() is the language.
    NotALanguageTag,
    // ExportError::value() is the genre.
    UnknownGenre,
    NotUtf8,
    // PicturesMissing says which.
    Pictures,
    // ExportError::value() is the Debian package that holds the library.
    NoZipLibrary,
    ArchiveFailed,
    Cancelled,
};

// The book cannot be exported; what() is the message for the command line,
// in English.
class ExportError : public std::runtime_error
{
public:
    ExportError(ExportProblem problem, const std::string &message, std::string value = {});
    ExportProblem problem() const { return m_problem; }
    // The value at fault, UTF-8, where the problem has one.
    const std::string &value() const { return m_value; }

private:
    ExportProblem m_problem;
    std::string m_value;
};

// A picture that was read but that the format does not take: its kind, or
// nullopt when its bytes are of no kind of picture known.
struct UnsuitablePicture
{
    std::u16string name;
    std::optional<PictureKind> kind;
};

// Pictures of image tags that could not be found or read, or whose kind the
// format does not take; nothing is written. `names` as the tags give them,
// in the book's order; the unsuitable ones are among them.
class PicturesMissing : public ExportError
{
public:
    // `message` says what is wrong with each, for the command line; without
    // one they are named as not found or of a kind the format does not take.
    explicit PicturesMissing(std::vector<std::u16string> names,
                             std::vector<UnsuitablePicture> unsuitable = {},
                             const std::string &message = {});
    const std::vector<std::u16string> &names() const { return m_names; }
    const std::vector<UnsuitablePicture> &unsuitable() const { return m_unsuitable; }

private:
    std::vector<std::u16string> m_names;
    std::vector<UnsuitablePicture> m_unsuitable;
};

// How far an export has come, for a long book's progress display, and a way
// to stop it from another thread.
struct ExportProgress
{
    enum class Stage
    {
        // The book's text read into lines and sections.
        Reading,
        // `done` of `total` pictures embedded.
        Pictures,
        // `done` of `total` bytes of the file written.
        Writing,
    };
    // Called on the exporting thread between stretches of the work.
    std::function<void(Stage stage, std::size_t done, std::size_t total)> report;
    // Set from any thread: the export stops at the end of the stretch it is
    // in, throwing ExportError with ExportProblem::Cancelled.
    const std::atomic<bool> *cancelled = nullptr;

    void at(Stage stage, std::size_t done, std::size_t total) const;
    bool cancelRequested() const;
    // Throws the cancelling ExportError when a cancel was asked for.
    void check() const;
};

// The titles of the chapters the export finds in the book, in order, each
// heading's lines joined by a blank; empty when it finds none. What the
// export dialog and the command line show before a file is written.
std::vector<std::string> ChapterTitles(std::u16string_view book);
std::vector<std::string> ChapterTitles(BookText &book);

// The file, handed to `out` as it is made: FictionBook as the book is read,
// EPUB once its documents, gathered in a spool made in `spoolFolder` (the
// system's temporary folder when empty), are compressed. Relative picture
// names are looked up in `pictureFolder`, as the preview looks them up.
// Throws ExportError; `out` then holds a part of the file, which the caller
// drops. `progress`, when given, is told how far the export has come and
// may stop it. A book whose chapters begin only as chapters begin, with no
// heading set apart, is read twice: `out` is restarted for the second time.
void ExportBook(Format format, BookText &book, const Metadata &metadata,
                const std::filesystem::path &pictureFolder, ByteSink &out,
                const ExportProgress *progress = nullptr,
                const std::filesystem::path &spoolFolder = {});

// The whole file's bytes. Relative picture names are looked up in
// `pictureFolder`, as the preview looks them up. Throws ExportError.
// `progress`, when given, is told how far the export has come and may stop
// it.
std::string ExportBook(Format format, std::u16string_view book, const Metadata &metadata,
                       const std::filesystem::path &pictureFolder,
                       const ExportProgress *progress = nullptr);

} // namespace bookexport
