// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The built program's export: a saved book in, an FB2 or EPUB file out, or
// a message and no file.

#include "ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::ToolRun;
using tooltest::WriteBytes;

// "Книга" and "Автор" in windows-1251, a book as Save writes it.
const std::string kTitle = "\xCA\xED\xE8\xE3\xE0";
const std::string kAuthor = "\xC0\xE2\xF2\xEE\xF0";
const std::string kHeader =
    "<DIV ALIGN=\"CENTER\"><FONT COLOR=\"000000\" SIZE=\"3\" FACE=\"Zovov Izude\" > \"<BR>" +
    kTitle + "<BR><BR>\r\n" + kAuthor + "<BR><BR>\r\n";

// What xmllint says of the file against FictionBook 2.0's own schema; empty
// when the file keeps it.
std::string Fb2SchemaErrors(const std::string &path)
{
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   QStringLiteral(LEAFSMITH_FB2_SCHEMA), QString::fromStdString(path)});
    if (!xmllint.waitForFinished(60000)) {
        return "xmllint did not run (Debian package libxml2-utils)";
    }
    return xmllint.exitCode() == 0 ? std::string() : xmllint.readAll().toStdString();
}

class ExportCommandTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    std::string path(const char *name) const
    {
        return m_folder.filePath(QString::fromUtf8(name)).toStdString();
    }

    void writePicture(const char *name) const
    {
        // The smallest PNG header is enough for the kind; the file is not
        // drawn.
        WriteBytes(QString::fromStdString(path(name)),
                   std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    }

    QTemporaryDir m_folder;
};

TEST_F(ExportCommandTest, WritesAFictionBookFromASavedBook)
{
    writePicture("pic.png");
    const std::string book = kHeader + "<DIV ALIGN=\"LEFT\">\xD2\xE5\xEA\xF1\xF2<BR>\r\n"
                                       "<IMG SRC=\"pic.png\">";
    WriteBytes(QString::fromStdString(path("book.txt")), book);
    const ToolRun run = RunTool({"export", "--format", "fb2", "--input", path("book.txt"),
                                 "--output", path("book.fb2"), "--genre", "sf", "--lang", "uk"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string fb2 = ReadBytes(QString::fromStdString(path("book.fb2")));
    // UTF-8: "Книга", "Автор", "Текст".
    EXPECT_NE(fb2.find("<book-title>\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0</book-title>"),
              std::string::npos)
        << fb2;
    EXPECT_NE(fb2.find("<last-name>\xD0\x90\xD0\xB2\xD1\x82\xD0\xBE\xD1\x80</last-name>"),
              std::string::npos);
    EXPECT_NE(fb2.find("<p>\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82</p>"), std::string::npos);
    EXPECT_NE(fb2.find("<genre>sf</genre>"), std::string::npos);
    EXPECT_NE(fb2.find("<lang>uk</lang>"), std::string::npos);
    EXPECT_NE(fb2.find("<binary id=\"picture1.png\" content-type=\"image/png\">"),
              std::string::npos);
    EXPECT_EQ(Fb2SchemaErrors(path("book.fb2")), "");
}

TEST_F(ExportCommandTest, WritesAnEpubFromUtf8OnStandardInputWithPicturesFromTheCurrentFolder)
{
    const std::string book = "<DIV ALIGN=\"CENTER\"> \"<BR>\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0"
                             "<BR><BR>\r\nA<BR><BR>\r\n<DIV ALIGN=\"LEFT\">x";
    const ToolRun run = RunTool(
        {"export", "--format", "epub", "--from", "utf-8", "--output", path("book.epub")}, book);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string epub = ReadBytes(QString::fromStdString(path("book.epub")));
    EXPECT_EQ(epub.substr(0, 2), "PK");
    EXPECT_NE(epub.find("mimetypeapplication/epub+zip"), std::string::npos);
}

TEST_F(ExportCommandTest, AMissingPictureFailsNamingItAndWritesNothing)
{
    writePicture("here.png");
    const std::string book = kHeader + "<IMG SRC=\"here.png\"><IMG SRC=\"gone.png\">";
    WriteBytes(QString::fromStdString(path("book.txt")), book);
    for (const char *format : {"fb2", "epub"}) {
        const ToolRun run = RunTool({"export", "--format", format, "--input", path("book.txt"),
                                     "--output", path("book.out")});
        EXPECT_EQ(run.exitCode, 1) << format;
        EXPECT_NE(run.err.find("\"gone.png\""), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("here.png"), std::string::npos) << run.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("book.out"))));
    }
    // Nothing but the book and the picture: no half-written file left.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 2);
}

// The disk fills up while the file is written: the message names the file
// and the system's reason, and the old file stays with nothing beside it.
TEST_F(ExportCommandTest, AFullDiskIsNamedAndKeepsTheOldFileWhicheverTheFormat)
{
    WriteBytes(QString::fromStdString(path("book.txt")), kHeader + std::string(20000, 'x'));
    for (const char *format : {"fb2", "epub"}) {
        WriteBytes(QString::fromStdString(path("book.out")), "old");
        const ToolRun run =
            tooltest::RunToolWithPreload({"export", "--format", format, "--input", path("book.txt"),
                                          "--output", path("book.out")},
                                         {}, LEAFSMITH_FULL_DISK);
        EXPECT_EQ(run.exitCode, 1) << format;
        EXPECT_NE(
            run.err.find("cannot write \"" + path("book.out") + "\": No space left on device"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(ReadBytes(QString::fromStdString(path("book.out"))), "old");
        EXPECT_EQ(tooltest::FolderEntries(m_folder.path()),
                  (QStringList{QStringLiteral("book.out"), QStringLiteral("book.txt")}));
    }
}

TEST_F(ExportCommandTest, AnUnknownGenreFailsAndKeepsTheOldFileWhicheverTheFormat)
{
    WriteBytes(QString::fromStdString(path("book.txt")), kHeader + "x");
    for (const char *format : {"fb2", "epub"}) {
        WriteBytes(QString::fromStdString(path("book.out")), "old");
        const ToolRun run = RunTool({"export", "--format", format, "--input", path("book.txt"),
                                     "--output", path("book.out"), "--genre", "novel"});
        EXPECT_EQ(run.exitCode, 1) << format;
        EXPECT_NE(run.err.find("\"novel\""), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(QString::fromStdString(path("book.out"))), "old");
    }
}

// Each way an export of a readable book fails exits with 1, and the help
// names it among the causes of that status.
struct ExportFailure
{
    const char *name;
    std::string book;
    std::vector<std::string> options;
    const char *helpSays;
};

class ExportFailureTest : public ExportCommandTest,
                          public testing::WithParamInterface<ExportFailure>
{
};

std::string WordsOf(const std::string &text)
{
    std::string words;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!words.empty() && words.back() != ' ')) {
            words += blank ? ' ' : c;
        }
    }
    return words;
}

TEST_P(ExportFailureTest, ExitsWithOneAndTheHelpSaysSo)
{
    const ExportFailure &failure = GetParam();
    WriteBytes(QString::fromStdString(path("book.txt")), failure.book);
    WriteBytes(QString::fromStdString(path("pic.bmp")), "BM\x36\0\0\0\0\0\0\0");
    for (const char *format : {"fb2", "epub"}) {
        std::vector<std::string> arguments = {"export",        "--format",       format,
                                              "--input",       path("book.txt"), "--output",
                                              path("book.out")};
        arguments.insert(arguments.end(), failure.options.begin(), failure.options.end());
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << format << ": " << run.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("book.out"))));
    }
    const ToolRun help = RunTool({"--help"});
    const std::string exitStatus = WordsOf(help.out.substr(help.out.find("Exit status:")));
    EXPECT_NE(exitStatus.find(failure.helpSays), std::string::npos) << exitStatus;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ExportFailureTest,
    testing::Values(
        ExportFailure{"NoTitle",
                      "<DIV ALIGN=\"CENTER\"> \"<BR><BR><BR>\r\n" + kAuthor + "<BR><BR>\r\nx",
                      {},
                      "the book has no title"},
        ExportFailure{
            "MissingPicture", kHeader + "<IMG SRC=\"gone.png\">", {}, "a picture missing"},
        ExportFailure{"PictureOfAKindTheFormatDoesNotTake",
                      kHeader + "<IMG SRC=\"pic.bmp\">",
                      {},
                      "of a kind the format does not take"},
        ExportFailure{
            "GenreOutsideTheList", kHeader + "x", {"--genre", "novel"}, "a genre outside the list"},
        ExportFailure{"LanguageThatIsNoTag",
                      kHeader + "x",
                      {"--lang", "russian language"},
                      "a language that is no language tag"}),
    [](const testing::TestParamInfo<ExportFailure> &row) { return std::string(row.param.name); });

TEST_F(ExportCommandTest, BytesThatAreNotUtf8FailWithFromUtf8)
{
    const ToolRun run =
        RunTool({"export", "--format", "fb2", "--from", "utf-8", "--output", path("book.fb2")},
                kHeader + "x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("not UTF-8"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("book.fb2"))));
}

// Without --from the book's encoding is found from its bytes: a UTF-8 book
// is not read as windows-1251.
TEST_F(ExportCommandTest, FindsTheEncodingOfABookWithoutFrom)
{
    // "Книга" in UTF-8 as the title, "Текст" as the body.
    const std::string book = "<DIV ALIGN=\"CENTER\"> \"<BR>\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0"
                             "<BR><BR>\r\nA<BR><BR>\r\n<DIV ALIGN=\"LEFT\">"
                             "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82";
    const ToolRun run = RunTool({"export", "--format", "fb2", "--output", path("book.fb2")}, book);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string fb2 = ReadBytes(QString::fromStdString(path("book.fb2")));
    EXPECT_NE(fb2.find("<book-title>\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0</book-title>"),
              std::string::npos)
        << fb2;
}

// A picture or a program given as the book is refused, named or not.
TEST_F(ExportCommandTest, InputThatIsNoTextFailsAndWritesNothing)
{
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06", 26);
    const std::string program("\x7F"
                              "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                              20);
    for (const std::string &bytes : {png, program}) {
        for (const std::vector<std::string> &from :
             {std::vector<std::string>{}, std::vector<std::string>{"--from", "windows-1251"}}) {
            std::vector<std::string> arguments{"export", "--format", "epub", "--output",
                                               path("book.epub")};
            arguments.insert(arguments.end(), from.begin(), from.end());
            const ToolRun run = RunTool(arguments, bytes);
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("not a book"), std::string::npos) << run.err;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(path("book.epub"))));
        }
    }
}

// The output naming the input, by its own name or another, would replace
// the writer's book: export and generate refuse it and leave the book be.
TEST_F(ExportCommandTest, OutputThatIsTheInputFailsAndKeepsTheBook)
{
    const std::string book = kHeader + "<DIV ALIGN=\"LEFT\">x";
    WriteBytes(QString::fromStdString(path("book.txt")), book);
    ASSERT_TRUE(QFile::link(QString::fromStdString(path("book.txt")),
                            QString::fromStdString(path("link.txt"))));
    const std::string other = m_folder.path().toStdString() + "/./book.txt";
    for (const std::string &output : {path("book.txt"), other, path("link.txt")}) {
        for (const std::vector<std::string> &command :
             {std::vector<std::string>{"export", "--format", "fb2"},
              std::vector<std::string>{"generate", "--title", "T", "--author", "A"}}) {
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--input", path("book.txt"), "--output", output});
            const ToolRun run = RunTool(arguments);
            EXPECT_EQ(run.exitCode, 1) << command.front() << " " << output;
            EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
            EXPECT_EQ(ReadBytes(QString::fromStdString(path("book.txt"))), book);
        }
    }
}

TEST_F(ExportCommandTest, ChaptersOptionListsTheChaptersFoundAndWritesNoFile)
{
    // "Глава 1" and "Глава 2" in windows-1251, each in a centred block.
    const std::string book =
        kHeader + "<DIV ALIGN=\"LEFT\">x<BR>\r\n<DIV ALIGN=\"CENTER\">\xC3\xEB\xE0\xE2\xE0 1"
                  "</DIV><BR>\r\ny<BR>\r\n<CENTER>\xC3\xEB\xE0\xE2\xE0 2</CENTER>z";
    WriteBytes(QString::fromStdString(path("book.txt")), book);
    const ToolRun run =
        RunTool({"export", "--format", "epub", "--chapters", "--input", path("book.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1. \xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 1\n"
                       "2. \xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 2\n");
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 1);

    const ToolRun none = RunTool({"export", "--format", "fb2", "--chapters"}, kHeader + "x");
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("No chapters found"), std::string::npos) << none.out;
}

// Chapters that only begin as chapters begin are found once the whole
// book has shown no heading set apart: the book is read again and the file
// made again from its start, from a file and from standard input alike,
// which the program keeps for that. Each chapter is in the file once.
TEST_F(ExportCommandTest, ABookReadTwiceForItsChaptersIsWrittenOnce)
{
    // "Глава 1" and "Глава 2" in windows-1251, plain lines; enough text
    // between them that the book is read in several parts.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "\xF2\xE5\xEA\xF1\xF2 \xF2\xE5\xEA\xF1\xF2.<BR>\r\n";
    }
    const std::string book = kHeader + "<DIV ALIGN=\"LEFT\">\xC3\xEB\xE0\xE2\xE0 1<BR>\r\n" + text +
                             "\xC3\xEB\xE0\xE2\xE0 2<BR>\r\n" + text;
    WriteBytes(QString::fromStdString(path("book.txt")), book);
    for (const bool fromStandardInput : {false, true}) {
        for (const char *format : {"fb2", "epub"}) {
            const std::string output = path(std::string("book.").append(format).c_str());
            std::vector<std::string> arguments{"export", "--format", format, "--output", output};
            if (!fromStandardInput) {
                arguments.insert(arguments.end(), {"--input", path("book.txt")});
            }
            const ToolRun run = RunTool(arguments, fromStandardInput ? book : std::string());
            ASSERT_EQ(run.exitCode, 0) << run.err;
            if (std::string(format) == "fb2") {
                const std::string fb2 = ReadBytes(QString::fromStdString(output));
                for (const char *title : {"<title><p>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 1",
                                          "<title><p>\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 2"}) {
                    const std::size_t first = fb2.find(title);
                    EXPECT_NE(first, std::string::npos) << title;
                    EXPECT_EQ(fb2.find(title, first + 1), std::string::npos) << title;
                }
                EXPECT_EQ(fb2.find("<?xml", 1), std::string::npos);
                EXPECT_EQ(Fb2SchemaErrors(output), "");
            } else {
                // Names stand uncompressed in the archive's headers.
                const std::string epub = ReadBytes(QString::fromStdString(output));
                EXPECT_NE(epub.find("OEBPS/chapter3.xhtml"), std::string::npos);
                EXPECT_EQ(epub.find("OEBPS/chapter4.xhtml"), std::string::npos);
            }
        }
    }
    // Nothing is left beside the files: the documents' spool had no name.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A UTF-8 book is read a part at a time: a letter cut by the end of a part
// is joined to the rest of it, not taken for bytes that are not UTF-8.
TEST_F(ExportCommandTest, AUtf8LetterCutBetweenPartsIsOneLetter)
{
    // "Текст<BR>" and a line break in UTF-8, 16 bytes a line, two a letter,
    // after a header and an opening of 71 ASCII bytes: a part of 2^18 bytes
    // ends in the middle of the line's last letter.
    std::string text = "xxxxx";
    std::size_t words = 0;
    while (text.size() < 3 * (std::size_t{1} << 18)) {
        text += "\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82<BR>\r\n";
        ++words;
    }
    const std::string book = "<DIV ALIGN=\"CENTER\"> \"<BR>T<BR><BR>\r\nA<BR><BR>\r\n"
                             "<DIV ALIGN=\"LEFT\">" +
                             text;
    const ToolRun run = RunTool(
        {"export", "--format", "fb2", "--from", "utf-8", "--output", path("book.fb2")}, book);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string fb2 = ReadBytes(QString::fromStdString(path("book.fb2")));
    std::size_t found = 0;
    for (std::size_t at = fb2.find("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82");
         at != std::string::npos;
         at = fb2.find("\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82", at + 1)) {
        ++found;
    }
    EXPECT_EQ(found, words);
}

TEST_F(ExportCommandTest, UsageErrorsExitWithTwoAndTheShortUsage)
{
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"export", "--output", path("b")},
          std::vector<std::string>{"export", "--format", "odt", "--output", path("b")},
          std::vector<std::string>{"export", "--format", "fb2"}}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("export --format fb2|epub"), std::string::npos) << run.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("b"))));
    }
}

} // namespace
