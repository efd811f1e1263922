#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using tooltest::FolderEntries;
using tooltest::ReadBytes;
using tooltest::RunTool;
using tooltest::ToolRun;
using tooltest::Utf8;
using tooltest::WriteBytes;

// Written out here rather than taken from the markup code, so a change to
// the header there shows up as a failure.
const std::string kHeader =
    R"(<DIV ALIGN="CENTER"><FONT COLOR="000000" SIZE="3" FACE="Zovov Izude" > "<BR>)";

// "Ой! Похоже обрабатывать нчего." in UTF-8.
const std::string kNothingToProcess =
    "\xD0\x9E\xD0\xB9! \xD0\x9F\xD0\xBE\xD1\x85\xD0\xBE\xD0\xB6\xD0\xB5 "
    "\xD0\xBE\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB1\xD0\xB0\xD1\x82\xD1\x8B\xD0\xB2\xD0\xB0\xD1\x82"
    "\xD1\x8C \xD0\xBD\xD1\x87\xD0\xB5\xD0\xB3\xD0\xBE.";

std::string Book(const std::string &title, const std::string &author, const std::string &body)
{
    return kHeader + title + "<BR><BR>\r\n" + author + "<BR><BR>\r\n" + body;
}

std::vector<std::string> Generate(const std::string &title, const std::string &author,
                                  std::vector<std::string> more = {})
{
    std::vector<std::string> arguments{"generate", "--title", title, "--author", author};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

ino_t FileId(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_ino;
}

class GenerateCommand : public testing::Test
{
protected:
    QString path(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }
    std::string argument(const char *name) const { return Utf8(path(name)); }

    QTemporaryDir m_folder;
};

struct BookCase
{
    const char *name;
    std::string title;
    std::string author;
    std::string source;
    std::string expected;
    std::size_t length;
};

class RawGeneration : public testing::TestWithParam<BookCase>
{
};

TEST_P(RawGeneration, WritesTheBookByteForByte)
{
    const BookCase &book = GetParam();
    const ToolRun run = RunTool(Generate(book.title, book.author, {"--raw"}), book.source);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, book.expected);
    EXPECT_EQ(run.out.size(), book.length);
}

const BookCase kBookCases[] = {
    {"EmptyTitleAndAuthor", "", "", "xyz", Book("", "", "xyz"), 99},
    {"CrLfLines", "T", "A", "x\r\ny\r\n", Book("T", "A", "x<BR>\r\ny<BR>\r\n"), 112},
    {"LoneLfAndLoneCr", "T", "A", "x\ny\rz", Book("T", "A", "x\ny<BR>\rz"), 107},
    {"MarkupAndBytesUntouched", "\xC0\xFF\"<", "\xE0>", "\xFF\xFE\t<BR>\r\n\x00\n"s,
     Book("\xC0\xFF\"<", "\xE0>", "\xFF\xFE\t<BR><BR>\r\n\x00\n"s), 117},
};

INSTANTIATE_TEST_SUITE_P(Table, RawGeneration, testing::ValuesIn(kBookCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(Generation, ConvertsUtf8ToWindows1251AndUnixLineBreaks)
{
    // "Война" by "Толстой": "Глава\nпервая\n" with a lone CR kept as it is.
    const ToolRun run =
        RunTool(Generate("\xD0\x92\xD0\xBE\xD0\xB9\xD0\xBD\xD0\xB0",
                         "\xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9"),
                "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0\n"
                "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\r\n"
                "\rz\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Book("\xC2\xEE\xE9\xED\xE0", "\xD2\xEE\xEB\xF1\xF2\xEE\xE9",
                            "\xC3\xEB\xE0\xE2\xE0<BR>\r\n\xEF\xE5\xF0\xE2\xE0\xFF<BR>\r\n"
                            "<BR>\rz<BR>\r\n"));
}

TEST(Generation, KeepsLoneLineFeedsInRawMode)
{
    const ToolRun run = RunTool(Generate("T", "A", {"--raw"}), "a\nb\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Book("T", "A", "a\nb\n"));
}

TEST(Generation, ReadsAPipeOfSeveralMegabytesToTheEnd)
{
    // Longer than any first read, so the buffer has to grow on the way.
    std::string source;
    std::string body;
    for (int line = 0; source.size() < (std::size_t{3} << 20); ++line) {
        const std::string text = "line " + std::to_string(line);
        source += text + "\r\n";
        body += text + "<BR>\r\n";
    }

    const ToolRun run = tooltest::RunToolFromPipe(Generate("T", "A", {"--raw"}), source);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out == Book("T", "A", body)) << "output of " << run.out.size() << " bytes";
}

// Large enough that the input is mapped and the book lands in memory of
// its own rather than the ordinary heap.
TEST_F(GenerateCommand, WritesABookOfManyMegabytesWhole)
{
    const std::string line = std::string(68, 'w') + "\r\n";
    std::string source;
    std::string body;
    while (source.size() < (std::size_t{24} << 20)) {
        source += line;
        body += std::string(68, 'w') + "<BR>\r\n";
    }
    WriteBytes(path("chapter"), source);

    const ToolRun run = RunTool(Generate(
        "T", "A", {"--raw", "--input", argument("chapter"), "--output", argument("book")}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadBytes(path("book")) == Book("T", "A", body));
}

TEST_F(GenerateCommand, ReadsTheInputFileAndWritesExactlyTheNamedOutput)
{
    WriteBytes(path("chapter"), "one\r\ntwo");
    const ToolRun run = RunTool(
        Generate("T", "A", {"--input=" + argument("chapter"), "--output", argument("book")}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(path("book")), Book("T", "A", "one<BR>\r\ntwo"));
    // No ".txt" added and nothing temporary left beside it.
    EXPECT_EQ(FolderEntries(m_folder.path()),
              (QStringList{QStringLiteral("book"), QStringLiteral("chapter")}));
}

TEST_F(GenerateCommand, ReplacesAnExistingOutputWithANewFile)
{
    WriteBytes(path("book.txt"), std::string(5000, 'o'));
    WriteBytes(path("keep"), "k");
    const ino_t oldFile = FileId(path("book.txt"));

    const ToolRun run = RunTool(Generate("T", "A", {"--output", argument("book.txt")}), "new");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(path("book.txt")), Book("T", "A", "new"));
    EXPECT_EQ(FolderEntries(m_folder.path()),
              (QStringList{QStringLiteral("book.txt"), QStringLiteral("keep")}));
    // A new file took the old one's place; the old one was not rewritten
    // in place, where a failure halfway would have lost it.
    EXPECT_NE(FileId(path("book.txt")), oldFile);
}

struct FailureCase
{
    const char *name;
    std::vector<std::string> arguments;
    std::string source;
    // Pieces the message must hold.
    std::vector<std::string> told;
};

class FailingGeneration : public testing::TestWithParam<FailureCase>
{
protected:
    QTemporaryDir m_folder;
};

// Whatever fails, the existing book stays as it was and nothing is added.
TEST_P(FailingGeneration, ExitsWithOneAndLeavesTheOutputAlone)
{
    const QString book = m_folder.filePath(QStringLiteral("book"));
    WriteBytes(book, "previous");
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--output", Utf8(book)});

    const ToolRun run = RunTool(arguments, GetParam().source);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    for (const std::string &piece : GetParam().told)
        EXPECT_NE(run.err.find(piece), std::string::npos)
            << "missing " << piece << " in " << run.err;
    EXPECT_EQ(ReadBytes(book), "previous");
    EXPECT_EQ(FolderEntries(m_folder.path()), QStringList{QStringLiteral("book")});
}

const FailureCase kFailureCases[] = {
    {"EmptySource", Generate("T", "A"), "", {kNothingToProcess}},
    {"EmptySourceRaw", Generate("T", "A", {"--raw"}), "", {kNothingToProcess}},
    // With nothing to process, a title that cannot be encoded is never looked at.
    {"EmptySourceBeforeBadTitle", Generate("\xE4\xB8\xAD", "A"), "", {kNothingToProcess}},
    {"HanCharacterInInput",
     Generate("T", "A"),
     "ab\ncd\xE4\xB8\xAD",
     {"U+4E2D", "input", "line 2", "column 3"}},
    {"ColumnsCountCharactersNotBytes",
     Generate("T", "A"),
     "x\r\n\xD0\x81\xD0\xB6\xE4\xB8\xAD\n",
     {"U+4E2D", "input", "line 2", "column 3"}},
    {"InTitle", Generate("a\xE4\xB8\xAD", "A"), "x", {"U+4E2D", "title", "line 1", "column 2"}},
    {"AstralCharacterInAuthor",
     Generate("T", "\xD0\xAF \xF0\x9F\x98\x80"),
     "x",
     {"U+1F600", "author", "line 1", "column 3"}},
    {"InvalidUtf8Input", Generate("T", "A"), "ok\n\xC3(", {"UTF-8", "input", "line 2"}},
    {"InvalidUtf8Title", Generate("\xC0\xFF", "A"), "x", {"UTF-8", "title"}},
    {"EmptyInputFile", Generate("T", "A", {"--input", "/dev/null"}), "x", {kNothingToProcess}},
    {"MissingInput",
     Generate("T", "A", {"--input", "/nonexistent/chapter"}),
     "",
     {"/nonexistent/chapter"}},
};

INSTANTIATE_TEST_SUITE_P(Table, FailingGeneration, testing::ValuesIn(kFailureCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(Generation, EmptySourceMessageIsTheGeneratorsOwnWords)
{
    const ToolRun run = RunTool(Generate("T", "A"), "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, kNothingToProcess + "\n");
}

TEST_F(GenerateCommand, ReportsAnOutputItCannotCreate)
{
    const std::string target = argument("missing-folder") + "/book";
    const ToolRun run = RunTool(Generate("T", "A", {"--output", target}), "x");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(target), std::string::npos) << run.err;
    EXPECT_EQ(FolderEntries(m_folder.path()), QStringList{});
}

} // namespace
