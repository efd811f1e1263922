// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookExport.h"

#include "BookModel.h"
#include "ByteSink.h"
#include "ChapterRule.h"
#include "EpubWriter.h"
#include "ExportStamp.h"
#include "Fb2Writer.h"
#include "Pictures.h"
#include "Spool.h"
#include "Uuid.h"
#include "XmlText.h"

#include <algorithm>
#include <ctime>

#ifndef LEAFSMITH_VERSION
#error "LEAFSMITH_VERSION must be defined by the build"
#endif

namespace bookexport {

namespace {

// Turns a book and its metadata into a FictionBook or EPUB file, and reads chapter titles and
// suggested metadata out of a book. An export settles and checks its metadata first, then runs the
// text through a writer for the format; that reading also gathers the picture names, so the
// pictures are loaded only after it and handed to the writer's finish. Bytes reach the caller's
// sink through a counter, whose sum closes the progress report. Problems found here, a cancel
// among them, leave as ExportError, and progress calls double as the points where a cancel takes
// effect.
std::string MissingMessage(const std::vector<std::u16string> &names)
{
    std::string message = names.size() == 1 ? "picture not found or of a kind the format "
                                              "does not take: "
                                            : "pictures not found or of a kind the format "
                                              "does not take: ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        message += (i > 0 ? ", \"" : "\"") + Utf8Of(names[i]) + "\"";
    }
    return message;
}

// The text a line of the header shows: its lines on the page joined by a
// blank, the header's stray quote left out.
std::string ShownText(std::u16string_view line)
{
    std::u16string text;
    std::u16string current;
    // A picture on the title line is a cover, not part of the title.
    const auto endLine = [&] {
        // Only a line that is one quote and nothing else is dropped; quotes around a name stay,
        // since the whole line is compared.
        if (!current.empty() && current != u"\"") {
            text += (text.empty() ? u"" : u" ") + current;
        }
        current.clear();
    };
    for (const reader::Piece &piece : reader::ReadAll(line)) {
        if (piece.kind == reader::Piece::Kind::Text) {
            current += piece.text;
        } else if (piece.kind == reader::Piece::Kind::Block) {
            endLine();
        }
    }
    endLine();
    return Utf8Of(text);
}

// A language tag as xs:language takes it: "ru", "en-GB".
bool IsLanguageTag(const std::string &tag)
{
    std::size_t from = 0;
    bool first = true;
    while (true) {
        const std::size_t dash = std::min(tag.find('-', from), tag.size());
        const std::string_view part = std::string_view(tag).substr(from, dash - from);
        // Splitting "ru-" gives "ru" and an empty part, so a trailing or doubled dash is refused
        // here, as is an empty tag.
        if (part.empty() || part.size() > 8) {
            return false;
        }
        for (const char c : part) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            // Digits count only after the first dash: "es-419" passes, "4es" does not.
            if (!letter && !(digit && !first)) {
                return false;
            }
        }
        if (dash == tag.size()) {
            return true;
        }
        first = false;
        from = dash + 1;
    }
}

void Check(const Metadata &metadata)
{
    if (metadata.title.find_first_not_of(" \t") == std::string::npos) {
        throw ExportError(ExportProblem::NoTitle, "the book has no title");
    }
    if (!IsLanguageTag(metadata.language)) {
        throw ExportError(ExportProblem::NotALanguageTag,
                          "\"" + metadata.language + "\" is not a language tag such as ru or en",
                          metadata.language);
    }
    // An EPUB names the genre too, by its Russian name.
    if (FindGenre(metadata.genre) == nullptr) {
        throw ExportError(ExportProblem::UnknownGenre,
                          "\"" + metadata.genre + "\" is not a FictionBook genre", metadata.genre);
    }
    for (const std::string *text : {&metadata.title, &metadata.author, &metadata.nickname}) {
        if (!Utf16OfUtf8(*text)) {
            throw ExportError(ExportProblem::NotUtf8,
                              "the title, the author and the nickname must be UTF-8");
        }
    }
}

std::string FormatTime(const char *format, const std::tm &time)
{
    char text[32] = {};
    const std::size_t length = std::strftime(text, sizeof text, format, &time);
    // strftime gives 0 when the text does not fit and leaves the buffer unspecified; building from
    // the length then gives an empty string. The longest format used here makes 20 characters.
    return std::string(text, length);
}

} // namespace

ExportError::ExportError(ExportProblem problem, const std::string &message, std::string value)
    : std::runtime_error(message)
    , m_problem(problem)
    , m_value(std::move(value))
{}

// The base is built before the members, so MissingMessage still reads `names` before it is moved
// into m_names.
PicturesMissing::PicturesMissing(std::vector<std::u16string> names,
                                 std::vector<UnsuitablePicture> unsuitable,
                                 const std::string &message)
    : ExportError(ExportProblem::Pictures, message.empty() ? MissingMessage(names) : message)
    , m_names(std::move(names))
    , m_unsuitable(std::move(unsuitable))
{}

void ExportProgress::at(Stage stage, std::size_t done, std::size_t total) const
{
    check();
    if (report) {
        report(stage, done, total);
    }
}

bool ExportProgress::cancelRequested() const
{
    return cancelled != nullptr && cancelled->load(std::memory_order_relaxed);
}

void ExportProgress::check() const
{
    if (cancelRequested()) {
        throw ExportError(ExportProblem::Cancelled, "the export was cancelled");
    }
}

ExportStamp NewExportStamp()
{
    // The clock is read once, so that the date and the full time below cannot fall on different
    // days; both are UTC.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return ExportStamp{NewUuid(), FormatTime("%Y-%m-%d", utc),
                       FormatTime("%Y-%m-%dT%H:%M:%SZ", utc),
                       std::string("Leafsmith ") + LEAFSMITH_VERSION};
}

Metadata MetadataFromHeader(std::u16string_view book)
{
    Metadata metadata;
    const std::size_t titleStart = TitleLineStartOf(book);
    const std::size_t titleEnd = std::min(book.find_first_of(u"\r\n", titleStart), book.size());
    metadata.title = ShownText(book.substr(titleStart, titleEnd - titleStart));
    const std::size_t bodyStart = BodyStartOf(book);
    // For "T\nA\nbody" titleEnd is 1 and bodyStart 4, and the range between them holds "\nA\n".
    // When the book ends with its title both are at its end, and the author stays empty.
    if (titleEnd < bodyStart) {
        std::u16string_view authorLine = book.substr(titleEnd, bodyStart - titleEnd);
        // Past the title line's own line break.
        const std::size_t from = authorLine.find_first_not_of(u"\r\n", 0);
        // With an empty line under the title only line breaks are left here, so the author is
        // empty rather than the body's first line.
        authorLine =
            from == std::u16string_view::npos ? std::u16string_view() : authorLine.substr(from);
        metadata.author = ShownText(authorLine);
    }
    return metadata;
}

namespace {

// The headings' titles, and nothing else of the book.
class TitleWriter : public BookWriter
{
public:
    void begin(int, const reader::TextStyle &) override {}
    void openSection(const std::vector<Line> &title, const std::vector<Line> &) override
    {
        if (title.empty()) {
            return;
        }
        std::u16string text;
        for (const Line &line : title) {
            text += (text.empty() ? u"" : u" ") + TextOfLine(line);
        }
        titles.push_back(Utf8Of(text));
    }
    void addLine(const Line &) override {}
    void end() override {}

    std::vector<std::string> titles;
};

// Counts what goes through it, for the last word of progress.
class CountingSink : public ByteSink
{
public:
    explicit CountingSink(ByteSink &out)
        : m_out(out)
    {}
    void write(std::string_view bytes) override
    {
        m_out.write(bytes);
        m_count += bytes.size();
    }
    void restart() override
    {
        m_out.restart();
        // A second reading writes the file from its beginning, so the first one's bytes must not
        // stay in the count.
        m_count = 0;
    }
    std::size_t count() const { return m_count; }

private:
    ByteSink &m_out;
    std::size_t m_count = 0;
};

std::vector<PictureKind> AcceptedKinds(Format format)
{
    // EPUB 3.3 made WebP a core type, but epubcheck and reading systems of
    // EPUB 3.2 (Debian's among them) still want a fallback for it: a book
    // with one would not validate, so it is refused like any other kind.
    return format == Format::Fb2 ? std::vector<PictureKind>{PictureKind::Jpeg, PictureKind::Png}
                                 : std::vector<PictureKind>{PictureKind::Jpeg, PictureKind::Png,
                                                            PictureKind::Gif, PictureKind::Svg};
}

} // namespace

std::vector<std::string> ChapterTitles(BookText &book)
{
    TitleWriter writer;
    PictureNames pictures;
    // When the reading is started over, titles kept from the first pass are cleared, so the list
    // comes from one pass alone.
    ReadBookSections(
        book, writer, pictures, [&] { writer.titles.clear(); }, kReadingStretch);
    return std::move(writer.titles);
}

std::vector<std::string> ChapterTitles(std::u16string_view book)
{
    Utf16BookText text(book);
    return ChapterTitles(text);
}

void ExportBook(Format format, BookText &book, const Metadata &metadata,
                const std::filesystem::path &pictureFolder, ByteSink &sink,
                const ExportProgress *progress, const std::filesystem::path &spoolFolder)
{
    CountingSink out(sink);
    // With no callback and no cancel flag its calls do nothing, so the code below needs no null
    // tests.
    const ExportProgress none;
    const ExportProgress &told = progress != nullptr ? *progress : none;
    Metadata checked = metadata;
    if (checked.language.empty()) {
        checked.language = "ru";
    }
    if (checked.nickname.empty()) {
        // FictionBook and EPUB want a name for the author.
        checked.nickname = "Аноним";
    }
    // Comes after the defaults, so an empty language passes as "ru", and before any reading, so
    // bad metadata leaves the sink untouched.
    Check(checked);
    const std::size_t size = book.sizeHint();
    const auto reading = [&](std::size_t read) {
        // Capped because the size is a hint, so `done` never passes `total`. A second reading
        // counts from its start again, so the figure can fall back.
        told.at(ExportProgress::Stage::Reading, std::min(read, size), size);
    };
    told.at(ExportProgress::Stage::Reading, 0, size);
    const ExportStamp stamp = NewExportStamp();
    PictureNames pictures;
    const std::vector<PictureKind> accepted = AcceptedKinds(format);
    const auto loadPictures = [&] {
        const std::size_t count = pictures.sources().size();
        return LoadPictures(
            pictures.sources(), pictureFolder, accepted, format == Format::Fb2 ? "FB2" : "EPUB",
            [&](std::size_t done) { told.at(ExportProgress::Stage::Pictures, done, count); });
    };
    if (format == Format::Fb2) {
        Fb2Writer writer(out, checked, stamp, pictures.sources(), pictureFolder);
        ReadBookSections(
            book, writer, pictures, [&] { writer.restart(); }, kReadingStretch, reading);
        // The writer has had `out` since it was made, so a picture that cannot be loaded may leave
        // part of a file there.
        writer.finish(loadPictures());
    } else {
        // Declared before the writer that uses it, so it is destroyed after it.
        Spool spool(spoolFolder);
        EpubWriter writer(checked, stamp, pictures.sources(), pictureFolder, spool);
        ReadBookSections(
            book, writer, pictures, [&] { writer.restart(); }, kReadingStretch, reading);
        // The pictures load before finish begins, and only finish is given `out`, so a missing
        // picture leaves the sink untouched.
        writer.finish(loadPictures(), out, &told);
    }
    // The total is known only now, so both figures are the same. A cancel asked for this late
    // still throws, though the file is complete.
    told.at(ExportProgress::Stage::Writing, out.count(), out.count());
}

std::string ExportBook(Format format, std::u16string_view book, const Metadata &metadata,
                       const std::filesystem::path &pictureFolder, const ExportProgress *progress)
{
    Utf16BookText text(book);
    StringSink out;
    ExportBook(format, text, metadata, pictureFolder, out, progress);
    // An export that throws never comes here, and the partial bytes go with `out`: the caller gets
    // a whole file or nothing.
    return std::move(out.bytes());
}

} // namespace bookexport
