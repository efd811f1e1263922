// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // "Война" by "Толстой": "Глава\nпервая\n", a lone CR and U+2028, each one
    // line break.
    const ToolRun run =
        RunTool(Generate("\xD0\x92\xD0\xBE\xD0\xB9\xD0\xBD\xD0\xB0",
                         "\xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9"),
                "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0\n"
                "\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F\r\n"
                "\rz\xE2\x80\xA8\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Book("\xC2\xEE\xE9\xED\xE0", "\xD2\xEE\xEB\xF1\xF2\xEE\xE9",
                            "\xC3\xEB\xE0\xE2\xE0<BR>\r\n\xEF\xE5\xF0\xE2\xE0\xFF<BR>\r\n"
                            "<BR>\r\nz<BR>\r\n<BR>\r\n"));
}

TEST(Generation, KeepsLoneLineFeedsInRawMode)
{
    const ToolRun run = RunTool(Generate("T", "A", {"--raw"}), "a\nb\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Book("T", "A", "a\nb\n"));
}

TEST(Generation, ReadsAPipeOfSeveralMegabytesToTheEnd)
{
    // Many reads from a pipe, each shorter than a slice.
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

// Many slices of a file, in each mode, into a file and to standard output.
TEST_F(GenerateCommand, WritesABookOfManyMegabytesWhole)
{
    std::string raw;
    std::string utf8;
    std::string body;
    while (raw.size() < (std::size_t{12} << 20)) {
        // "Жила-была" at the end of 68 letters.
        raw += std::string(59, 'w') + "\xC6\xE8\xEB\xE0-\xE1\xFB\xEB\xE0\r\n";
        utf8 += std::string(59, 'w') +
                "\xD0\x96\xD0\xB8\xD0\xBB\xD0\xB0-\xD0\xB1\xD1\x8B\xD0\xBB\xD0\xB0\n";
        body += std::string(59, 'w') + "\xC6\xE8\xEB\xE0-\xE1\xFB\xEB\xE0<BR>\r\n";
    }
    WriteBytes(path("raw"), raw);
    WriteBytes(path("utf8"), utf8);
    const std::string expected = Book("T", "A", body);

    ToolRun run = RunTool(
        Generate("T", "A", {"--raw", "--input", argument("raw"), "--output", argument("book")}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(ReadBytes(path("book")) == expected);

    run = RunTool(Generate("T", "A", {"--input", argument("utf8")}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out == expected) << run.out.size() << " bytes";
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
    {"InputIsAFolder", Generate("T", "A", {"--input", "/tmp"}), "", {"cannot read", "/tmp"}},
    {"InvalidUtf8Title", Generate("\xC0\xFF", "A"), "x", {"UTF-8", "title"}},
    {"EmptyInputFile", Generate("T", "A", {"--input", "/dev/null"}), "x", {kNothingToProcess}},
    {"ByteOrderMarkAlone", Generate("T", "A"), "\xEF\xBB\xBF", {kNothingToProcess}},
    // Found only after many slices have gone into the temporary file.
    {"UnrepresentableAfterMegabytes",
     Generate("T", "A"),
     std::string(std::size_t{3} << 20, 'x') + "\n\xD0\x96\xF0\x9F\x98\x80",
     {"U+1F600", "input", "line 2", "column 2"}},
    {"CutOffAfterMegabytes",
     Generate("T", "A"),
     std::string(std::size_t{3} << 20, 'x') + "\xD0",
     {"UTF-8", "0xD0", "line 1, column 3145729"}},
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

TEST(Generation, WritesToStandardOutputAsItGoesAndStopsAtAFault)
{
    // Standard output cannot be taken back: it holds the start of the book,
    // as the manual says.
    const std::string lines = std::string(std::size_t{2} << 20, 'x') + "\n";
    const ToolRun run = RunTool(Generate("T", "A"), lines + "\xE4\xB8\xAD");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("U+4E2D at line 2, column 1"), std::string::npos) << run.err;
    EXPECT_GE(run.out.size(), std::size_t{1} << 20);
    EXPECT_TRUE(Book("T", "A", lines).starts_with(run.out));
}

TEST(Generation, ReportsAStandardOutputThatIsFull)
{
    const ToolRun run = tooltest::RunToolWithOutputTo(Generate("T", "A"), "x", "/dev/full");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos) << run.err;
}

// An error the file system reports only when standard output is closed
// (NFS writing behind, a disk that fails late): the bytes seemed written,
// but the command must not end with success.
struct LateErrorCase
{
    const char *name;
    std::vector<std::string> arguments;
};

class LateWriteError : public testing::TestWithParam<LateErrorCase>
{
};

TEST_P(LateWriteError, EndsWithStatusOne)
{
    const ToolRun run =
        tooltest::RunToolWithPreload(GetParam().arguments, "text\n", LEAFSMITH_FAILING_CLOSE);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write to standard output: Input/output error"),
              std::string::npos)
        << run.err;
}

const LateErrorCase kLateErrorCases[] = {
    {"Generate", Generate("T", "A")},
    {"Tag", {"tag", "br"}},
    {"Version", {"--version"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LateWriteError, testing::ValuesIn(kLateErrorCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// A disk that fills up while the book is written: the write fails, the old
// book stays and the temporary file goes.
TEST_F(GenerateCommand, KeepsTheOldBookWhenTheDiskFills)
{
    WriteBytes(path("book"), "previous");
    const ToolRun run = tooltest::RunToolWithFileSizeLimit(
        Generate("T", "A", {"--raw", "--output", argument("book")}),
        std::string(std::size_t{4} << 20, 'x'), std::size_t{1} << 20);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Stream write error"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(path("book")), "previous");
    EXPECT_EQ(FolderEntries(m_folder.path()), QStringList{QStringLiteral("book")});
}

// The file loses its end while the program is still reading it: that is a
// read error with status 1, never a signal, and what was written is the
// book of what the file held: the end may fall on a page or inside one.
TEST_F(GenerateCommand, ReportsAnInputThatShrinksWhileItIsRead)
{
    const std::size_t size = std::size_t{16} << 20;
    for (const std::size_t keptSize : {size / 4, size / 4 + 1000}) {
        SCOPED_TRACE(keptSize);
        WriteBytes(path("chapter"), std::string(size, 'x'));
        tooltest::RunningTool tool(Generate("T", "A", {"--raw", "--input", argument("chapter")}));
        // It has opened the file and now waits for its output to be read;
        // it cannot have read more than a few slices.
        tool.awaitOutput();
        ASSERT_TRUE(QFile::resize(path("chapter"), qint64(keptSize)));

        const ToolRun run = tool.finish();
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("cannot read \"" + argument("chapter") + "\""), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
        EXPECT_TRUE(Book("T", "A", std::string(keptSize, 'x')).starts_with(run.out));
    }
}

// Killed with SIGKILL while it writes a 64 MiB book with --output: the old
// book or the new one is there, never a part of one, and nothing beside it.
// The source comes through a pipe, so that the kill lands where the row
// says: once the pipe has taken a write, the program has read all but the
// pipe's buffer of it.
struct KillCase
{
    const char *name;
    std::size_t sentBeforeKill;
};

class KilledGeneration : public testing::TestWithParam<KillCase>
{
};

TEST_P(KilledGeneration, LeavesTheOldBookOrTheNewOneAndNothingBeside)
{
    constexpr std::size_t kSource = std::size_t{64} << 20;
    const KillCase &c = GetParam();
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("book.txt"));
    WriteBytes(book, "the old book");
    const std::string output = Utf8(book);
    const std::string source(kSource, 'k');

    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        ::execl(LEAFSMITH_MARKUP_TOOL, LEAFSMITH_MARKUP_TOOL, "generate", "--raw", "--title", "T",
                "--author", "A", "--output", output.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::size_t sent = 0;
    while (sent < c.sentBeforeKill) {
        const ssize_t put = ::write(input[1], source.data() + sent, c.sentBeforeKill - sent);
        if (put <= 0)
            break;
        sent += std::size_t(put);
    }
    EXPECT_EQ(sent, c.sentBeforeKill) << "the program stopped reading";
    if (sent == kSource)
        ::close(input[1]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (sent != kSource)
        ::close(input[1]);
    std::signal(SIGPIPE, previous);

    EXPECT_EQ(FolderEntries(folder.path()), QStringList{QStringLiteral("book.txt")});
    const std::string left = ReadBytes(book);
    if (sent < kSource) {
        EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(left, "the old book");
    } else {
        EXPECT_TRUE(left == "the old book" || left == Book("T", "A", source))
            << left.size() << " bytes in the book";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KilledGeneration,
                         testing::Values(KillCase{"BeforeItsFirstWrite", 0},
                                         KillCase{"AfterOneMebibyte", std::size_t{1} << 20},
                                         KillCase{"HalfWay", std::size_t{32} << 20},
                                         KillCase{"AsTheSourceEnds", std::size_t{64} << 20}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
