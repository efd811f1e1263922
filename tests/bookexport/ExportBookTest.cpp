// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// What the files say about the book (title, author, genre, language, id,
// cover), the pictures they take, and the EPUB archive's own rules.

#include "BookSamples.h"

#include "BookExport.h"
#include "BookModel.h"
#include "EpubWriter.h"
#include "Pictures.h"
#include "ZipLibrary.h"

#include <dlfcn.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace exporttest;
using bookexport::ExportBook;
using bookexport::Format;
using bookexport::Metadata;
using bookexport::MetadataFromHeader;

// Builds small books from tagged text and checks what the exporter says about them. BookOf makes
// the book, MetadataFromHeader reads its title and author, and tests then change single metadata
// fields before exporting. Where the finished file is enough, ExportBook's bytes are searched for
// exact fragments; where an EPUB's inner files matter, BuildBookModel, LoadPictures and EpubFiles
// are called in that order, so that no archive has to be unpacked. FixedStamp gives those direct
// calls an id that the test knows beforehand. The remaining tests look at the archive's first
// bytes, progress and cancelling, and the loading of libzip.
std::string Fb2Of(const std::u16string &book, const Metadata &metadata)
{
    return ExportBook(Format::Fb2, book, metadata, PictureFolder());
}

// Counts places where the text occurs, overlaps included, because each search resumes one byte
// after the last match: "aa" is found twice in "aaa". Tests use it instead of a plain find where a
// second copy of an element would be an error too.
std::size_t Count(const std::string &text, const std::string &what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(MetadataFromHeaderTest, TakesTheTitleAndAuthorLinesWithoutTheirTags)
{
    // The title mixes a tag pair with a character reference: the tags must vanish and the
    // reference must turn into a plain "&", so metadata holds text that a writer still has to
    // escape.
    const std::u16string book =
        BookOf("Моя <B>книга</B> &amp; я", "Лев <I>Толстой</I>", Crlf("Текст\nещё"));
    const Metadata metadata = MetadataFromHeader(book);
    EXPECT_EQ(metadata.title, "Моя книга & я");
    EXPECT_EQ(metadata.author, "Лев Толстой");
    // Nothing given to BookOf names a genre or a language, so these two checks pin the values a
    // book gets when the user chooses none.
    EXPECT_EQ(metadata.genre, "russian_contemporary");
    EXPECT_EQ(metadata.language, "ru");
}

TEST(MetadataFromHeaderTest, AnEmptyAuthorAndAShortBookAreEmpty)
{
    EXPECT_EQ(MetadataFromHeader(BookOf("Т", "", "x")).author, "");
    // A single line with no line break and no tags: all of it is the title, and the absent second
    // line gives an empty author, not an error.
    const Metadata titleOnly = MetadataFromHeader(u"Заголовок");
    EXPECT_EQ(titleOnly.title, "Заголовок");
    EXPECT_EQ(titleOnly.author, "");
}

// One author line and the exact FictionBook element it must become. The name goes into the test's
// own name, so it has to be unique and made of letters and digits.
struct AuthorCase
{
    const char *name;
    const char *author;
    const char *element;
};

class Fb2AuthorTest : public testing::TestWithParam<AuthorCase>
{
};

TEST_P(Fb2AuthorTest, IsSplitIntoNamesInTitleInfoAndDocumentInfo)
{
    Metadata metadata;
    metadata.title = "Т";
    metadata.author = GetParam().author;
    // The nickname is set for each row, but only the row with an empty author expects it. The
    // other rows, matching the whole author element, thereby show that a nickname does not slip in
    // beside real names.
    metadata.nickname = "Писатель";
    const std::string fb2 = Fb2Of(BookOf("Т", GetParam().author, "x"), metadata);
    // Two copies are expected because FictionBook names an author in title-info, for the book, and
    // in document-info, for the file. One copy would mean that the two places had come to differ.
    EXPECT_EQ(Count(fb2, GetParam().element), 2u) << fb2;
    EXPECT_EQ(Fb2SchemaErrors(fb2), "");
}

// The last word is the last name unless initials follow the name: "Пушкин А.С." gives А., С. and
// Пушкин, the same as "А. С. Пушкин". Initials are split at their full stops even with no blank
// between them, and the double blank in "Лев  Николаевич Толстой" makes no empty name. A lone word
// keeps an empty first-name element in front of its last name.
INSTANTIATE_TEST_SUITE_P(
    Authors, Fb2AuthorTest,
    testing::Values(
        AuthorCase{"OneWordIsTheLastName", "Гоголь",
                   "<author><first-name></first-name><last-name>Гоголь</last-name></author>"},
        AuthorCase{"TwoWords", "Антон Чехов",
                   "<author><first-name>Антон</first-name><last-name>Чехов</last-name></author>"},
        AuthorCase{"ThreeWordsHaveAMiddleName", "Лев  Николаевич Толстой",
                   "<author><first-name>Лев</first-name><middle-name>Николаевич</middle-name>"
                   "<last-name>Толстой</last-name></author>"},
        AuthorCase{"InitialsAfterTheNameAreFirstAndMiddleNames", "Пушкин А.С.",
                   "<author><first-name>А.</first-name><middle-name>С.</middle-name>"
                   "<last-name>Пушкин</last-name></author>"},
        AuthorCase{"InitialsBeforeTheName", "А. С. Пушкин",
                   "<author><first-name>А.</first-name><middle-name>С.</middle-name>"
                   "<last-name>Пушкин</last-name></author>"},
        AuthorCase{"OneInitial", "Чехов А.",
                   "<author><first-name>А.</first-name><last-name>Чехов</last-name></author>"},
        AuthorCase{"EmptyIsTheNickname", "", "<author><nickname>Писатель</nickname></author>"}),
    [](const testing::TestParamInfo<AuthorCase> &row) { return std::string(row.param.name); });

TEST(Fb2DescriptionTest, CarriesGenreLanguageProgramDateAndANewIdEachExport)
{
    const std::u16string book = BookOf("Т", "А Б", "x");
    Metadata metadata = MetadataFromHeader(book);
    metadata.genre = "sf_space";
    metadata.language = "en";
    // Both exports take the same book and metadata, so a difference between their ids can only
    // come from the export itself.
    const std::string first = Fb2Of(book, metadata);
    const std::string second = Fb2Of(book, metadata);
    EXPECT_EQ(Fb2SchemaErrors(first), "");
    EXPECT_NE(first.find("<genre>sf_space</genre>"), std::string::npos);
    EXPECT_NE(first.find("<lang>en</lang>"), std::string::npos);
    EXPECT_NE(first.find("<program-used>Leafsmith "), std::string::npos);
    // The pattern is that of a random (version 4) UUID in lower case: the third group starts with
    // 4 and the fourth with 8, 9, a or b.
    const std::regex id(
        "<id>([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})</id>");
    std::smatch firstId;
    std::smatch secondId;
    // These must be assertions that end the test: without a match the groups compared below would
    // be empty. The match results point into the two exported strings, which therefore have to be
    // named variables that live on.
    ASSERT_TRUE(std::regex_search(first, firstId, id)) << first;
    ASSERT_TRUE(std::regex_search(second, secondId, id)) << second;
    EXPECT_NE(firstId[1].str(), secondId[1].str());
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(<date value="\d{4}-\d{2}-\d{2}">)")));
}

// Whichever the format: an EPUB names its genre too.
TEST(ExportCheckTest, RefusesAGenreOutsideTheListALanguageThatIsNoTagAndNoTitle)
{
    const std::u16string book = BookOf("Т", "А", "x");
    for (const Format format : {Format::Fb2, Format::Epub}) {
        const auto exported = [&](const Metadata &metadata) {
            return ExportBook(format, book, metadata, PictureFolder());
        };
        Metadata metadata = MetadataFromHeader(book);
        metadata.genre = "novel";
        EXPECT_THROW(exported(metadata), bookexport::ExportError);
        // Metadata is read afresh before each new kind of fault, so that the export has one reason
        // only to refuse. Otherwise the bad genre above could hide a language that was wrongly
        // accepted.
        metadata = MetadataFromHeader(book);
        metadata.language = "русский";
        EXPECT_THROW(exported(metadata), bookexport::ExportError);
        // A hyphen with nothing after it: the language starts well but its second subtag is empty,
        // so a check of the first letters alone would let it through.
        metadata.language = "ru-";
        EXPECT_THROW(exported(metadata), bookexport::ExportError);
        metadata = MetadataFromHeader(book);
        // A title of blanks counts as no title, so a test for an empty string would not be enough.
        metadata.title = " ";
        EXPECT_THROW(exported(metadata), bookexport::ExportError);
    }
}

TEST(EpubMetadataTest, NamesTheGenreInRussianAsTheSubject)
{
    const std::u16string book = BookOf("Т", "А", "x");
    Metadata metadata = MetadataFromHeader(book);
    metadata.nickname = "Аноним";
    // Two genres are tried, the default and another, so a subject that was fixed text rather than
    // looked up by the code would fail one of them.
    for (const auto &[code, name] :
         {std::pair{"sf_space", "Космическая фантастика"},
          std::pair{"russian_contemporary", "Современная русская литература"}}) {
        metadata.genre = code;
        const std::vector<bookexport::EpubFile> files =
            bookexport::EpubFiles(bookexport::BuildBookModel(book), metadata, {}, FixedStamp());
        const auto package = std::find_if(files.begin(), files.end(), [](const auto &file) {
            return file.name == "OEBPS/content.opf";
        });
        // The iterator is dereferenced below, so a list without the package file has to end the
        // test here.
        ASSERT_NE(package, files.end());
        // Counting the opening tag alone catches a second subject whatever it says, for instance
        // the bare code written beside the Russian name.
        EXPECT_EQ(Count(package->bytes, "<dc:subject>"), 1u) << package->bytes;
        EXPECT_NE(package->bytes.find(std::string("<dc:subject>") + name + "</dc:subject>"),
                  std::string::npos)
            << package->bytes;
    }
}

// The choice offers exactly the schema's genres, each under a Russian name of
// its own, and the default is one of them.
TEST(GenresTest, AreTheSchemasListEachWithItsOwnRussianName)
{
    const auto genres = bookexport::Genres();
    std::set<std::string> codes;
    std::set<std::string_view> names;
    for (const bookexport::Genre &genre : genres) {
        // The insertion reports false for a value already in the set, which is how a repeated code
        // or name shows up. The set comparison further down could not notice it, since sets drop
        // duplicates.
        EXPECT_TRUE(codes.emplace(genre.code).second) << genre.code;
        EXPECT_TRUE(names.insert(genre.russianName).second) << genre.russianName;
        // Cyrillic letters take two bytes in UTF-8, starting 0xD0 or 0xD1.
        EXPECT_TRUE(genre.russianName.find('\xD0') != std::string_view::npos ||
                    genre.russianName.find('\xD1') != std::string_view::npos)
            << genre.code;
    }
    const std::vector<std::string> schema = SchemaGenres();
    // An empty list would mean that the schema was not read, and two empty sets would compare
    // equal below.
    ASSERT_FALSE(schema.empty());
    // Compared as sets, so the order in which genres are offered is free; a code missing on either
    // side fails.
    EXPECT_EQ(codes, std::set<std::string>(schema.begin(), schema.end()));
    EXPECT_TRUE(codes.contains(Metadata{}.genre));
}

// A book body and whether its picture is to be the cover. One expected value serves both formats,
// so FB2 and EPUB cannot choose covers by different rules.
struct CoverCase
{
    const char *name;
    const char *body;
    bool cover;
    // The picture stands on a line of its own above the title line.
    bool aboveTitle = false;
};

class CoverTest : public testing::TestWithParam<CoverCase>
{
};

TEST_P(CoverTest, IsAPictureStandingAloneBeforeAnyText)
{
    // The extra line goes in front of everything BookOf writes, so the picture comes before the
    // title line and not merely before the body.
    const std::u16string book =
        std::u16string(GetParam().aboveTitle ? u"<IMG SRC=\"dot.png\"><BR>\r\n" : u"") +
        BookOf("Т", "А", Crlf(GetParam().body));
    // The title and author must still be found when a picture line precedes them; if the picture's
    // line were taken for the title, the cover checks would be about another book.
    ASSERT_EQ(MetadataFromHeader(book).title, "Т");
    ASSERT_EQ(MetadataFromHeader(book).author, "А");
    const std::string fb2 = Fb2Of(book, MetadataFromHeader(book));
    // Both sides are booleans: whether the cover element is there, and whether it should be. The
    // rows that expect no cover thus fail when one appears.
    EXPECT_EQ(fb2.find("<coverpage><image l:href=\"#picture1.png\"/></coverpage>") !=
                  std::string::npos,
              GetParam().cover)
        << fb2;
    const bookexport::BookModel model = bookexport::BuildBookModel(book);
    // PNG alone is accepted, which suffices because the rows and the line above the title use
    // dot.png and nothing else.
    const auto pictures = bookexport::LoadPictures(model.pictureSources, PictureFolder(),
                                                   {bookexport::PictureKind::Png});
    std::string package;
    for (const auto &file :
         bookexport::EpubFiles(model, MetadataFromHeader(book), pictures, FixedStamp())) {
        if (file.name == "OEBPS/content.opf") {
            package = file.bytes;
        }
    }
    EXPECT_EQ(package.find("properties=\"cover-image\"") != std::string::npos, GetParam().cover)
        << package;
}

// A cover needs a line to itself with no text or heading before it in the body. An empty line does
// not count as text, so the third row still has a cover, while the header's title and author do
// not disqualify one either. Rows that expect none each break the rule in one way: text before the
// picture, a heading before it, or letters on the same line.
INSTANTIATE_TEST_SUITE_P(
    Books, CoverTest,
    testing::Values(
        CoverCase{"PictureOpensTheBook", "<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\">\nТекст", true},
        CoverCase{"PictureAboveTheTitleLine", "<DIV ALIGN=\"LEFT\">Текст", true, true},
        CoverCase{"PictureAfterAnEmptyLineOpeningTheBody",
                  "\n<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\">\nТекст", true},
        CoverCase{"PictureAfterTextBeforeTheHeading",
                  "<DIV ALIGN=\"LEFT\">Текст\n<IMG SRC=\"dot.png\">\n<DIV ALIGN=\"CENTER\">Глава\n"
                  "<DIV ALIGN=\"LEFT\">Ещё",
                  false},
        CoverCase{"PictureInABookWithoutHeadings",
                  "<DIV ALIGN=\"LEFT\">Текст.\n\n<IMG SRC=\"dot.png\">\nЕщё.", false},
        CoverCase{"PictureUnderTheHeadingInItsBlock",
                  "<DIV ALIGN=\"CENTER\">Глава 1\n<IMG SRC=\"dot.png\">\n<DIV ALIGN=\"LEFT\">Текст",
                  false},
        CoverCase{"PictureInsideALineOfText", "<DIV ALIGN=\"LEFT\">а <IMG SRC=\"dot.png\"> б",
                  false},
        CoverCase{"PictureAfterTheFirstHeading",
                  "<DIV ALIGN=\"CENTER\">Глава\n<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\">", false}),
    [](const testing::TestParamInfo<CoverCase> &row) { return std::string(row.param.name); });

TEST(PicturesTest, AreToldByTheirBytesAndTakenOnlyWhereTheFormatTakesThem)
{
    ScratchFolder folder;
    // A JPEG under a PNG's name is a JPEG.
    folder.write("photo.png", ReadFileBytes(PictureFolder() / "dot.jpg"));
    folder.write("anim.gif", ReadFileBytes(PictureFolder() / "dot.gif"));
    folder.write("drawing.svg", ReadFileBytes(PictureFolder() / "dot.svg"));
    folder.write("still.webp", ReadFileBytes(PictureFolder() / "dot.webp"));
    // The name promises a PNG, but the bytes belong to no known picture kind, so the export has to
    // refuse the file by its content.
    folder.write("text.png", "not a picture");
    // The letter before the tag keeps the picture inside a line of text, so none of these books
    // has a cover and the picture takes the ordinary path.
    const auto bookWith = [](const char *source) {
        return BookOf("Т", "А", std::string("<DIV ALIGN=\"LEFT\">а<IMG SRC=\"") + source + "\">");
    };

    const std::u16string photo = bookWith("photo.png");
    // Content decides the id's extension as well as the media type: photo.png holds JPEG bytes, so
    // it comes out as picture1.jpg.
    const std::string fb2 =
        ExportBook(Format::Fb2, photo, MetadataFromHeader(photo), folder.path());
    EXPECT_NE(fb2.find("<binary id=\"picture1.jpg\" content-type=\"image/jpeg\">"),
              std::string::npos);

    for (const auto &[source, fault] :
         {std::pair{"anim.gif", "\"anim.gif\" is a GIF picture; FB2 takes JPEG and PNG only"},
          std::pair{"drawing.svg",
                    "\"drawing.svg\" is an SVG picture; FB2 takes JPEG and PNG only"},
          std::pair{"still.webp", "\"still.webp\" is a WebP picture; FB2 takes JPEG and PNG only"},
          std::pair{"text.png", "\"text.png\" is not a JPEG, PNG, GIF, WebP or SVG picture"}}) {
        const std::u16string book = bookWith(source);
        // The exception is caught by hand because its whole message is compared, which
        // EXPECT_THROW could not do. An export that returns reaches the added failure, and an
        // exception of another type escapes and fails the test too.
        try {
            ExportBook(Format::Fb2, book, MetadataFromHeader(book), folder.path());
            ADD_FAILURE() << source << " exported";
        } catch (const bookexport::PicturesMissing &missing) {
            EXPECT_EQ(std::string(missing.what()), fault);
        }
    }
    // The very files that FB2 has just refused must pass here, so the accepted kinds belong to the
    // format and not to the loader.
    for (const char *source : {"anim.gif", "drawing.svg"}) {
        const std::u16string book = bookWith(source);
        EXPECT_NO_THROW(ExportBook(Format::Epub, book, MetadataFromHeader(book), folder.path()))
            << source;
    }
    // WebP needs a fallback in EPUB 3.2, which epubcheck holds to.
    for (const char *source : {"still.webp", "text.png"}) {
        const std::u16string book = bookWith(source);
        EXPECT_THROW(ExportBook(Format::Epub, book, MetadataFromHeader(book), folder.path()),
                     bookexport::PicturesMissing)
            << source;
    }
    // WebP is recognised as such, so the refusals above come from a rule about the format and not
    // from failing to tell the kind.
    EXPECT_EQ(bookexport::PictureKindOf(ReadFileBytes(PictureFolder() / "dot.webp")),
              bookexport::PictureKind::WebP);
}

TEST(PicturesTest, AreFoundAsThePreviewFindsThem)
{
    const std::filesystem::path folder = "/books/mine";
    // Nothing is created on disk for these paths: the function is judged by the path it works out,
    // whether or not a file is there. Relative sources are joined to the book's folder and
    // absolute ones ignore it.
    EXPECT_EQ(bookexport::LocalPathOf(u"pics/a.png", folder), folder / "pics/a.png");
    EXPECT_EQ(bookexport::LocalPathOf(u"/srv/a.png", folder), std::filesystem::path("/srv/a.png"));
    // A file address is percent-decoded, so "%20" becomes a blank in the path; the next check
    // shows that the scheme's case does not matter.
    EXPECT_EQ(bookexport::LocalPathOf(u"file:///srv/my%20pic.png", folder),
              std::filesystem::path("/srv/my pic.png"));
    EXPECT_EQ(bookexport::LocalPathOf(u"FILE:/srv/a.png", folder),
              std::filesystem::path("/srv/a.png"));
    // No path is returned for a source on another machine: a file address with a host, a web
    // address, or a share written with forward slashes or backslashes. A share must not be
    // mistaken for an absolute local path merely because it starts with a slash.
    EXPECT_EQ(bookexport::LocalPathOf(u"file://server/a.png", folder), std::nullopt);
    EXPECT_EQ(bookexport::LocalPathOf(u"https://example.org/a.png", folder), std::nullopt);
    EXPECT_EQ(bookexport::LocalPathOf(u"//server/share/a.png", folder), std::nullopt);
    EXPECT_EQ(bookexport::LocalPathOf(u"\\\\server\\share\\a.png", folder), std::nullopt);
}

TEST(EpubArchiveTest, OpensWithTheMimetypeStoredAndWithoutExtraField)
{
    const std::u16string book = BookOf("Т", "А", "<DIV ALIGN=\"LEFT\">Текст");
    // The book has no pictures, so an empty picture folder is enough.
    const std::string epub = ExportBook(Format::Epub, book, MetadataFromHeader(book), {});
    // The bytes read below are 58: a local file header of 30, the name "mimetype" of 8 and the
    // content "application/epub+zip" of 20.
    ASSERT_GT(epub.size(), 58u);
    // Reads a little-endian number of two bytes, as ZIP stores them: 08 00 is 8 | 0 << 8 = 8. The
    // casts to unsigned char come first because a plain char may be signed, and a byte from 0x80
    // up would then spread its sign over the high bits.
    const auto u16At = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(epub[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(epub[at + 1])) << 8;
    };
    EXPECT_EQ(epub.substr(0, 4), std::string("PK\x03\x04", 4));
    // Method 0 means stored. EPUB readers recognise the file by finding the media type in plain
    // bytes at a fixed place, which compression would destroy.
    EXPECT_EQ(u16At(8), 0u) << "compression method";
    EXPECT_EQ(u16At(26), 8u) << "name length";
    EXPECT_EQ(u16At(28), 0u) << "extra field length";
    // With a name of 8 bytes and no extra field the content starts at 30 + 8 = 38, directly behind
    // the name, so both can be read as one string.
    EXPECT_EQ(epub.substr(30, 28), "mimetypeapplication/epub+zip");
}

// A long export tells how far it has come, ends with the whole file written,
// and stops with Cancelled when asked, whichever the format.
TEST(ExportProgressTest, ReportsEachStageAndStopsWhenCancelled)
{
    const std::u16string book =
        BookOf("Т", "А", Crlf("<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\">\nтекст"));
    for (const Format format : {Format::Fb2, Format::Epub}) {
        // Declared inside the loop because the second half of the test sets it: a flag left true
        // would cancel the next format's first export. The progress object holds only its address,
        // so the flag has to outlive both exports.
        std::atomic<bool> cancelled{false};
        std::vector<bookexport::ExportProgress::Stage> stages;
        std::size_t lastDone = 0;
        std::size_t lastTotal = 0;
        bookexport::ExportProgress progress;
        progress.cancelled = &cancelled;
        progress.report = [&](bookexport::ExportProgress::Stage stage, std::size_t done,
                              std::size_t total) {
            // A stage may report many times, so only a change of stage is recorded. Coming back to
            // an earlier stage would add another entry and fail the comparison below.
            if (stages.empty() || stages.back() != stage) {
                stages.push_back(stage);
            }
            lastDone = done;
            lastTotal = total;
        };
        const std::string bytes =
            ExportBook(format, book, MetadataFromHeader(book), PictureFolder(), &progress);
        using Stage = bookexport::ExportProgress::Stage;
        EXPECT_EQ(stages, (std::vector<Stage>{Stage::Reading, Stage::Pictures, Stage::Writing}));
        // The last report has to name the finished file's exact size for both done and total, so
        // that a progress bar ends full.
        EXPECT_EQ(lastDone, bytes.size());
        EXPECT_EQ(lastTotal, bytes.size());

        // Cancelled from within, as another thread would: at the pictures.
        progress.report = [&](bookexport::ExportProgress::Stage stage, std::size_t, std::size_t) {
            // Setting the flag inside the callback fixes the moment of cancelling, which a second
            // thread could not do reliably. The export has to look at the flag again after it has
            // reported this stage.
            if (stage == bookexport::ExportProgress::Stage::Pictures) {
                cancelled = true;
            }
        };
        try {
            ExportBook(format, book, MetadataFromHeader(book), PictureFolder(), &progress);
            ADD_FAILURE() << "a cancelled export went on";
        } catch (const bookexport::ExportError &error) {
            // Cancelling arrives as the same exception type as real failures, so callers tell it
            // apart by the problem code.
            EXPECT_EQ(error.problem(), bookexport::ExportProblem::Cancelled) << error.what();
        }
    }
}

TEST(ZipLibraryTest, AMissingLibraryIsAnErrorNamingTheDebianPackage)
{
    try {
        bookexport::LoadZipLibraryNamed("libzip-not-here.so.4");
        ADD_FAILURE() << "a missing library loaded";
    } catch (const bookexport::ExportError &error) {
        const std::string message = error.what();
        // The message must hold both the file that was looked for and the package to install,
        // since either alone leaves the user guessing.
        EXPECT_NE(message.find("libzip-not-here.so.4"), std::string::npos) << message;
        EXPECT_NE(message.find(bookexport::ZipLibraryPackage()), std::string::npos) << message;
    }
    // The failed attempt above must not stand in the way of loading the real library afterwards.
    EXPECT_NE(bookexport::LoadZipLibrary().close, nullptr);
}

// The soname opened is the one of the library that <zip.h> came with: the
// library loaded says the header's version, its own ELF header gives that
// soname, and Debian's package of that file is the one the build names.
TEST(ZipLibraryTest, OpensTheLibraryOfTheHeaderCompiledAgainst)
{
    // RTLD_NOW resolves the library's symbols at once, so a broken dependency shows here and not
    // at a later call; RTLD_LOCAL keeps its names from other libraries.
    void *handle = ::dlopen(bookexport::ZipLibrarySoname(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    // The pointer's type is taken from the header's declaration. Naming the function inside
    // decltype does not evaluate it, so this line needs no linking with libzip.
    const auto version =
        reinterpret_cast<decltype(&zip_libzip_version)>(::dlsym(handle, "zip_libzip_version"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), LIBZIP_VERSION);
    Dl_info info{};
    // dladdr tells which file an address was loaded from, and returns 0 when it fails, unlike most
    // calls of its kind.
    ASSERT_NE(::dladdr(reinterpret_cast<void *>(version), &info), 0);
    // A soname is usually a symbolic link, so the path is resolved to the real file. It is copied
    // into a string before dlclose, after which neither the path in info nor the function pointer
    // may be used.
    const std::string file = std::filesystem::canonical(info.dli_fname).string();
    ::dlclose(handle);

    const auto objdump = FindProgram("objdump");
    // Skipping here loses only the soname and package checks; the version has already been
    // compared.
    if (!objdump) {
        GTEST_SKIP() << "objdump is not installed (Debian package binutils)";
    }
    const ProgramRun headers = RunProgram({objdump->string(), "-p", file});
    std::smatch soname;
    ASSERT_TRUE(std::regex_search(headers.out, soname, std::regex("SONAME +(\\S+)")))
        << headers.out;
    EXPECT_EQ(soname[1].str(), bookexport::ZipLibrarySoname());
    if (const auto dpkg = FindProgram("dpkg-query")) {
        const ProgramRun owner = RunProgram({dpkg->string(), "-S", file});
        // dpkg-query fails for a file that no package owns, such as a library built locally, and
        // then there is no owner to compare.
        if (owner.exitCode == 0) {
            // The colon ends the package name in the output, so "libzip4" does not pass for a file
            // owned by "libzip4t64".
            EXPECT_TRUE(owner.out.starts_with(std::string(bookexport::ZipLibraryPackage()) + ":"))
                << owner.out;
        }
    }
}

TEST(EpubPackageTest, NamesTheBookOnceAndListsEveryChapterAndPicture)
{
    const std::u16string book =
        BookOf("Т & Т", "Автор",
               Crlf("<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\">\n"
                    "<DIV ALIGN=\"CENTER\">Глава 1\n<DIV ALIGN=\"LEFT\">а\n"
                    "<DIV ALIGN=\"CENTER\">Глава 2\n<DIV ALIGN=\"LEFT\">б"));
    const bookexport::BookModel model = bookexport::BuildBookModel(book);
    const auto pictures = bookexport::LoadPictures(model.pictureSources, PictureFolder(),
                                                   {bookexport::PictureKind::Png});
    Metadata metadata = MetadataFromHeader(book);
    metadata.language = "ru";
    std::map<std::string, std::string> files;
    // Files are keyed by name for the lookups below. Asking for an absent name with [] adds an
    // empty text, which then fails the searches for its content.
    for (auto &file : bookexport::EpubFiles(model, metadata, pictures, FixedStamp())) {
        files[file.name] = file.bytes;
    }
    // This reference stays valid although later lookups may insert entries, because a std::map
    // does not move its elements.
    const std::string &package = files["OEBPS/content.opf"];
    EXPECT_EQ(Count(package, "<dc:identifier id=\"book-id\">urn:uuid:" + FixedStamp().id), 1u);
    EXPECT_EQ(Count(package, "<dc:title>Т &amp; Т</dc:title>"), 1u);
    EXPECT_EQ(Count(package, "<dc:language>ru</dc:language>"), 1u);
    EXPECT_EQ(Count(package, "<dc:creator>Автор</dc:creator>"), 1u);
    EXPECT_EQ(Count(package, "dcterms:modified"), 1u);
    EXPECT_EQ(Count(package, "href=\"images/picture1.png\" media-type=\"image/png\""), 1u);
    const std::string &nav = files["OEBPS/nav.xhtml"];
    // Chapter 1 is what comes before the first heading and bears the book's title; the two centred
    // headings open chapters 2 and 3. The title's "&" has to be escaped here as well as in the
    // package.
    for (const char *entry :
         {"<a href=\"chapter1.xhtml\">Т &amp; Т</a>", "<a href=\"chapter2.xhtml\">Глава 1</a>",
          "<a href=\"chapter3.xhtml\">Глава 2</a>"}) {
        EXPECT_EQ(Count(nav, entry), 1u) << entry << "\n" << nav;
    }
    // count is used because, unlike [], it does not create the entry it is asked about.
    EXPECT_EQ(files.count("OEBPS/images/picture1.png"), 1u);
    EXPECT_EQ(files.count("META-INF/container.xml"), 1u);

    // The cover opens the spine; the NCX lists what the navigation lists.
    EXPECT_NE(package.find("<spine toc=\"ncx\">\n<itemref idref=\"cover\"/>\n"
                           "<itemref idref=\"chapter1\"/>"),
              std::string::npos)
        << package;
    EXPECT_NE(files["OEBPS/cover.xhtml"].find("<img src=\"images/picture1.png\""),
              std::string::npos);
    const std::string &ncx = files["OEBPS/toc.ncx"];
    EXPECT_EQ(Count(ncx, "<meta name=\"dtb:uid\" content=\"urn:uuid:" + FixedStamp().id), 1u);
    const std::regex navEntry("<a href=\"([^\"]+)\">([^<]+)</a>");
    std::string navEntries;
    for (std::sregex_iterator at(nav.begin(), nav.end(), navEntry), end; at != end; ++at) {
        navEntries += (*at)[1].str() + "=" + (*at)[2].str() + ";";
    }
    const std::regex ncxEntry("<text>([^<]+)</text></navLabel><content src=\"([^\"]+)\"/>");
    std::string ncxEntries;
    // The NCX puts the label before the address and the navigation the other way round, so the
    // groups are swapped here. Both lists then read alike, as in "chapter2.xhtml=Глава 1;", and
    // can be compared as strings, order included.
    for (std::sregex_iterator at(ncx.begin(), ncx.end(), ncxEntry), end; at != end; ++at) {
        ncxEntries += (*at)[2].str() + "=" + (*at)[1].str() + ";";
    }
    EXPECT_EQ(ncxEntries, navEntries);
    // Two empty lists would be equal as well, so the number of entries is checked on its own.
    EXPECT_EQ(Count(navEntries, ".xhtml="), 3u);
}

// The header's FONT draws the header's own text, not the body's.
TEST(EpubStyleSheetTest, GivesTheHeaderFontToTheHeaderOnly)
{
    const std::u16string book = BookOf("Т", "А", Crlf("<DIV ALIGN=\"LEFT\">Текст"));
    const bookexport::BookModel model = bookexport::BuildBookModel(book);
    std::map<std::string, std::string> files;
    for (auto &file : bookexport::EpubFiles(model, MetadataFromHeader(book), {}, FixedStamp())) {
        files[file.name] = file.bytes;
    }
    const std::string &css = files["OEBPS/style.css"];
    // The whole body rule is matched up to its closing brace, so a font or colour added to it,
    // which the text would inherit, fails the test.
    EXPECT_NE(css.find("body { margin: 0 5%; }\n"), std::string::npos) << css;
    EXPECT_NE(css.find(".header { color: #000000; font-family: 'Zovov Izude'; }"),
              std::string::npos)
        << css;
    // The style rule works only if the title carries its class, so the markup is checked along
    // with the style sheet.
    EXPECT_NE(files["OEBPS/chapter1.xhtml"].find("<h1 class=\"header\">Т</h1>"), std::string::npos);
}

} // namespace
