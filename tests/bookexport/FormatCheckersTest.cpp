// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Exported books as others read them: epubcheck, FictionBook 2.0's own
// schema through xmllint, and pandoc, whose plain text must be the book's text line
// for line. A checker that is not installed skips its test.

#include "BookSamples.h"

#include "BookExport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace exporttest;
using bookexport::ExportBook;
using bookexport::Format;

struct SampleBook
{
    const char *name;
    const char *title;
    const char *author;
    // Lines end in LF here; the book has CR LF.
    const char *body;
    // The text a reader sees, one line each: the title, the author, then
    // the body's lines with text, a heading's lines joined by a blank.
    std::vector<std::string> text;
};

const SampleBook kBooks[] = {
    {"EveryConstruct",
     "Моя книга",
     "Иван Петрович Сидоров",
     "<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.png\" WIDTH=\"2\" HEIGHT=\"2\">\n"
     "Вступление <B>жирно</B>, <I>косо</I>, <U>подчёркнуто</U>, <S>зачёркнуто</S>.\n"
     "\n"
     "<DIV ALIGN=\"CENTER\">Глава первая\n"
     "Начало\n"
     "<DIV ALIGN=\"LEFT\">Текст <FONT COLOR=\"FF0000\" SIZE=\"4\" FACE=\"Georgia\">красный</FONT> "
     "&amp; <X>тег</X> &lt;нет&gt;\n"
     "<IMG SRC=\"dot.jpg\">\n"
     "<DIV ALIGN=\"RIGHT\">Справа\n"
     "<DIV ALIGN=\"CENTER\">Глава вторая\n"
     "<DIV ALIGN=\"LEFT\">Конец <IMG SRC=\"dot.png\"> книги.\n"
     "<DIV ALIGN=\"CENTER\">* * *\n"
     "<DIV ALIGN=\"LEFT\">После разрыва.\n"
     "<H2>Глава третья</H2>"
     "<DIV ALIGN=\"CENTER\"><I>Эпиграф, строка первая,</I>\n"
     "строка вторая.\n"
     "<DIV ALIGN=\"LEFT\">Эпилог.",
     {"Моя книга", "Иван Петрович Сидоров", "Вступление жирно, косо, подчёркнуто, зачёркнуто.",
      "Глава первая Начало", "Текст красный & тег <нет>", "Справа", "Глава вторая", "Конец книги.",
      "После разрыва.", "Глава третья", "Эпиграф, строка первая,", "строка вторая.", "Эпилог."}},
    {"CentredByTheHeaderAlone",
     "Стихи",
     "",
     "Строка один\nСтрока два\n\nСтрока три",
     {"Стихи", "Строка один", "Строка два", "Строка три"}},
    {"HeadingsOnly",
     "Оглавление",
     "Автор",
     "<DIV ALIGN=\"CENTER\">Глава 1\n<DIV ALIGN=\"LEFT\">\n<DIV ALIGN=\"CENTER\">Глава 2\n"
     "<DIV ALIGN=\"LEFT\">",
     {"Оглавление", "Автор", "Глава 1", "Глава 2"}},
};

std::u16string BookFor(const SampleBook &sample)
{
    return BookOf(sample.title, sample.author, Crlf(sample.body));
}

std::string Exported(Format format, const SampleBook &sample)
{
    const std::u16string book = BookFor(sample);
    bookexport::Metadata metadata = bookexport::MetadataFromHeader(book);
    metadata.nickname = "Аноним";
    return ExportBook(format, book, metadata, PictureFolder());
}

// pandoc's plain text as the lines a reader sees: blank lines, the rules it
// draws for FictionBook's empty lines and for scene breaks, which FictionBook
// spells "* * *", and the "[]" it writes for a picture left out, runs of
// blanks made one.
std::vector<std::string> ReadLines(const std::string &plain)
{
    std::vector<std::string> lines;
    std::istringstream stream(plain);
    std::string line;
    while (std::getline(stream, line)) {
        for (std::size_t at = line.find("[]"); at != std::string::npos; at = line.find("[]")) {
            line.erase(at, 2);
        }
        std::string collapsed;
        for (const char c : line) {
            if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) {
                continue;
            }
            collapsed += c;
        }
        while (!collapsed.empty() && collapsed.back() == ' ') {
            collapsed.pop_back();
        }
        if (collapsed.empty() || collapsed.find_first_not_of("-* ") == std::string::npos) {
            continue;
        }
        lines.push_back(collapsed);
    }
    return lines;
}

// pandoc makes one heading line of all the paragraphs of a FictionBook title:
// the body's title, which holds the book's title and its author, is one line.
std::vector<std::string> Fb2Text(const SampleBook &sample)
{
    std::vector<std::string> text = sample.text;
    if (*sample.author != 0) {
        text[0] += " " + text[1];
        text.erase(text.begin() + 1);
    }
    return text;
}

class FormatCheckersTest : public testing::TestWithParam<SampleBook>
{
};

TEST_P(FormatCheckersTest, EpubCheckFindsNoErrorAndNoWarning)
{
    const std::vector<std::string> command = EpubCheckCommand();
    if (command.empty()) {
        GTEST_SKIP() << "epubcheck is not installed (Debian package epubcheck)";
    }
    ScratchFolder folder;
    const auto epub = folder.write("book.epub", Exported(Format::Epub, GetParam()));
    std::vector<std::string> arguments = command;
    arguments.push_back(epub.string());
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("No errors or warnings detected"), std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(run.err.find("WARNING"), std::string::npos) << run.err;
}

TEST_P(FormatCheckersTest, FictionBookKeepsFictionBooksOwnSchema)
{
    EXPECT_EQ(Fb2SchemaErrors(Exported(Format::Fb2, GetParam())), "");
}

TEST_P(FormatCheckersTest, PandocReadsTheBookTextBackLineForLine)
{
    const auto pandoc = FindProgram("pandoc");
    if (!pandoc) {
        GTEST_SKIP() << "pandoc is not installed (Debian package pandoc)";
    }
    ScratchFolder folder;
    for (const auto &[format, name, reader] : {std::tuple{Format::Fb2, "book.fb2", "fb2"},
                                               std::tuple{Format::Epub, "book.epub", "epub"}}) {
        const auto file = folder.write(name, Exported(format, GetParam()));
        // Plain text without pandoc's marks for struck-out text.
        const ProgramRun run = RunProgram({pandoc->string(), "-f", reader, "-t", "plain-strikeout",
                                           "--wrap=none", file.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadLines(run.out), format == Format::Fb2 ? Fb2Text(GetParam()) : GetParam().text)
            << reader << ":\n"
            << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Books, FormatCheckersTest, testing::ValuesIn(kBooks),
                         [](const testing::TestParamInfo<SampleBook> &row) {
                             return std::string(row.param.name);
                         });

TEST(EpubPictureKindsTest, GifAndSvgPassEpubCheck)
{
    const std::vector<std::string> command = EpubCheckCommand();
    if (command.empty()) {
        GTEST_SKIP() << "epubcheck is not installed (Debian package epubcheck)";
    }
    const std::u16string book =
        BookOf("Картинки", "Автор",
               Crlf("<DIV ALIGN=\"LEFT\"><IMG SRC=\"dot.svg\">\nа <IMG SRC=\"dot.gif\"> б"));
    ScratchFolder folder;
    const auto epub = folder.write(
        "book.epub",
        ExportBook(Format::Epub, book, bookexport::MetadataFromHeader(book), PictureFolder()));
    std::vector<std::string> arguments = command;
    arguments.push_back(epub.string());
    const ProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("No errors or warnings detected"), std::string::npos)
        << run.out << run.err;
}

// The checker itself catches what it is there for: a file that breaks the
// rules fails it. The genre that was once the default is no genre of the
// schema's.
TEST(FictionBookRulesTest, RejectAGenreOutsideTheListAndAPictureOpeningASection)
{
    const std::string good = Exported(Format::Fb2, kBooks[0]);
    ASSERT_EQ(Fb2SchemaErrors(good), "");
    const std::string genre = "<genre>" + bookexport::Metadata{}.genre + "</genre>";
    std::string wrongGenre = good;
    ASSERT_NE(wrongGenre.find(genre), std::string::npos) << good;
    wrongGenre.replace(wrongGenre.find(genre), genre.size(), "<genre>prose_contemporary</genre>");
    // A second picture before the first paragraph.
    std::string pictureFirst = good;
    const std::string topPicture = "<section>\n<image l:href=\"#picture1.png\"/>\n";
    ASSERT_NE(pictureFirst.find(topPicture), std::string::npos) << good;
    pictureFirst.insert(pictureFirst.find(topPicture) + topPicture.size(),
                        "<image l:href=\"#picture1.png\"/>\n");
    for (const std::string &bad : {wrongGenre, pictureFirst}) {
        EXPECT_NE(Fb2SchemaErrors(bad), "") << bad;
    }
}

} // namespace
