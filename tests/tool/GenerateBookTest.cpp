// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The generate pipeline on a source in memory that hands its bytes over in
// small reads, the way a pipe does, so that every slice boundary the
// pipeline must cope with can be put where it hurts.

#include "CommandError.h"
#include "Commands.h"
#include "SourceDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

const std::string kHeader =
    R"(<DIV ALIGN="CENTER"><FONT COLOR="000000" SIZE="3" FACE="Zovov Izude" > "<BR>)";

std::string Book(const std::string &title, const std::string &author, const std::string &body)
{
    return kHeader + title + "<BR><BR>\r\n" + author + "<BR><BR>\r\n" + body;
}

class ChoppedSource : public cli::ByteSource
{
public:
    ChoppedSource(std::string bytes, std::size_t readLength)
        : m_bytes(std::move(bytes))
        , m_readLength(readLength)
    {}

    std::size_t read(char *buffer, std::size_t capacity) override
    {
        const std::size_t count = std::min({capacity, m_readLength, m_bytes.size() - m_at});
        std::copy_n(m_bytes.data() + m_at, count, buffer);
        m_at += count;
        return count;
    }

private:
    std::string m_bytes;
    std::size_t m_readLength;
    std::size_t m_at = 0;
};

struct RecordedOutput : cli::BookOutput
{
    void open() override { opened = true; }
    void write(markup::TextView bytes) override
    {
        EXPECT_TRUE(opened);
        EXPECT_FALSE(finished);
        text += bytes;
    }
    void finish() override { finished = true; }

    bool opened = false;
    bool finished = false;
    std::string text;
};

cli::GenerateRequest Request(bool raw, std::string title = "T", std::string author = "A")
{
    return {std::move(title), std::move(author), std::nullopt, std::nullopt, raw, std::nullopt};
}

struct BookCase
{
    const char *name;
    bool raw;
    std::string source;
    std::string body;
};

class Generation : public testing::TestWithParam<BookCase>
{
};

TEST_P(Generation, IsTheSameForReadsOfAnyLength)
{
    for (const std::size_t readLength :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
        ChoppedSource source(GetParam().source, readLength);
        RecordedOutput output;
        cli::GenerateBook(Request(GetParam().raw), source, output);
        EXPECT_TRUE(output.finished);
        EXPECT_EQ(output.text, Book("T", "A", GetParam().body)) << "reads of " << readLength;
    }
}

const BookCase kBookCases[] = {
    {"RawCrLfAndLoneBreaks", true, "x\r\ny\rz\n", "x<BR>\r\ny<BR>\rz\n"},
    // In windows-1251 these three bytes are letters, not a byte order mark.
    {"RawByteOrderMarkBytesAreText", true, "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
    {"Utf8ByteOrderMarkDropped", false, "\xEF\xBB\xBFok\n", "ok<BR>\r\n"},
    // "Ёж —\n€" with CR LF, a lone LF and a lone CR.
    {"Utf8Mixed", false, "\xD0\x81\xD0\xB6 \xE2\x80\x94\r\n\xE2\x82\xAC\n\r.",
     "\xA8\xE6 \x97<BR>\r\n\x88<BR>\r\n<BR>\r\n."},
    // Reads of one to five bytes cut the CR LF pairs and the separators.
    {"Utf8EveryLineBreak", false,
     "a\rb\nc\r\nd\xE2\x80\xA8"
     "e\xE2\x80\xA9\r\n\r",
     "a<BR>\r\nb<BR>\r\nc<BR>\r\nd<BR>\r\ne<BR>\r\n<BR>\r\n<BR>\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, Generation, testing::ValuesIn(kBookCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// A decoded source read in small parts: a UTF-16 surrogate pair and a CR LF
// cut apart by the reads come out whole, read by the same rules as UTF-8.
TEST(GenerateBook, DecodesASourceCutAnywhereByItsReads)
{
    // "Ёж\r\nx\r" and "ж" in UTF-16LE.
    const std::string utf16("\xFF\xFE\x01\x04\x36\x04\x0D\x00\x0A\x00x\x00\x0D\x00\x36\x04", 16);
    // The same, then "😀" (a surrogate pair) on line 3 after "ab".
    const std::string astral = utf16 + std::string("\x0A\x00"
                                                   "a\x00"
                                                   "b\x00"
                                                   "\x3D\xD8\x00\xDE",
                                                   10);
    for (const std::size_t readLength :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
        for (const auto &from :
             {cli::InputEncoding{encodings::Encoding::Utf16Le}, cli::InputEncoding{}}) {
            ChoppedSource chopped(utf16, readLength);
            cli::DecodedSource source(chopped, from);
            RecordedOutput output;
            cli::GenerateBook(Request(false), source, output);
            EXPECT_EQ(output.text, Book("T", "A", "\xA8\xE6<BR>\r\nx<BR>\r\n\xE6"))
                << "reads of " << readLength;

            ChoppedSource choppedAstral(astral, readLength);
            cli::DecodedSource astralSource(choppedAstral, from);
            try {
                cli::GenerateBook(Request(false), astralSource, output);
                ADD_FAILURE() << "no error for reads of " << readLength;
            } catch (const cli::CommandError &error) {
                EXPECT_NE(std::string(error.what()).find("U+1F600 at line 4, column 3"),
                          std::string::npos)
                    << error.what() << " for reads of " << readLength;
            }
        }
    }
}

// Reads smaller than the longest character's UTF-8 still get every byte,
// in order.
TEST(DecodedSource, FillsReadsOfAnySize)
{
    // "Ё€" and "😀" in UTF-16BE: two, three and four bytes of UTF-8.
    const std::string utf16("\x04\x01\x20\xAC\xD8\x3D\xDE\x00", 8);
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        ChoppedSource chopped(utf16, 3);
        cli::DecodedSource source(chopped, cli::InputEncoding{encodings::Encoding::Utf16Be});
        std::string utf8;
        char buffer[3];
        while (const std::size_t count = source.read(buffer, capacity))
            utf8.append(buffer, count);
        EXPECT_EQ(utf8, "\xD0\x81\xE2\x82\xAC\xF0\x9F\x98\x80") << "reads of " << capacity;
    }
}

TEST(GenerateBook, WritesABookOfManySlicesInPieces)
{
    std::string source;
    std::string body;
    while (source.size() < (std::size_t{3} << 20)) {
        source += "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 x\n"; // "Глава x"
        body += "\xC3\xEB\xE0\xE2\xE0 x<BR>\r\n";
    }
    ChoppedSource chopped(source, 100000);
    RecordedOutput output;
    cli::GenerateBook(Request(false), chopped, output);
    EXPECT_TRUE(output.text == Book("T", "A", body)) << output.text.size() << " bytes";
}

struct NothingCase
{
    const char *name;
    bool raw;
    std::string source;
};

class FindsNothingToProcess : public testing::TestWithParam<NothingCase>
{
};

TEST_P(FindsNothingToProcess, BeforeOpeningTheOutput)
{
    // Bytes one at a time: the byte order mark arrives over three reads.
    ChoppedSource source(GetParam().source, 1);
    RecordedOutput output;
    // A title that cannot be encoded is never looked at.
    EXPECT_THROW(cli::GenerateBook(Request(GetParam().raw, "\xE4\xB8\xAD"), source, output),
                 cli::NothingToProcess);
    EXPECT_FALSE(output.opened);
}

const NothingCase kNothingCases[] = {
    {"Empty", false, ""},
    {"EmptyRaw", true, ""},
    {"ByteOrderMarkAlone", false, "\xEF\xBB\xBF"},
};

INSTANTIATE_TEST_SUITE_P(Table, FindsNothingToProcess, testing::ValuesIn(kNothingCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

struct FirstLineCase
{
    const char *name;
    bool raw;
    std::string value;
    std::string kept;
};

class TitleAndAuthor : public testing::TestWithParam<FirstLineCase>
{
};

// As in the window's one-line edits, whatever follows the first line break
// is left out, and never looked at.
TEST_P(TitleAndAuthor, KeepTheirFirstLine)
{
    const FirstLineCase &c = GetParam();
    ChoppedSource source("x", 1);
    RecordedOutput output;
    cli::GenerateBook(Request(c.raw, c.value, c.value), source, output);
    EXPECT_EQ(output.text, Book(c.kept, c.kept, "x"));
}

const FirstLineCase kFirstLineCases[] = {
    {"OneLine", false, "\xD0\x96 x", "\xC6 x"},
    {"LoneLf", false, "\xD0\x96\nx", "\xC6"},
    {"CrLf", false, "T\r\nx", "T"},
    {"LoneCr", false, "T\rx\ny", "T"},
    {"LineSeparator", false, "T\xE2\x80\xA8x", "T"},
    {"ParagraphSeparator", false, "T\xE2\x80\xA9", "T"},
    {"UnrepresentableAfterTheBreak", false, "T\n\xE4\xB8\xAD", "T"},
    {"NotUtf8AfterTheBreak", false, "T\n\xC0\xFF", "T"},
    {"BreakFirst", false, "\nT", ""},
    {"RawLf", true, "\xC0\nx", "\xC0"},
    {"RawCr", true, "\xC0\rx", "\xC0"},
    // windows-1251 letters, not U+2028.
    {"RawSeparatorBytesAreLetters", true, "\xE2\x80\xA8", "\xE2\x80\xA8"},
};

INSTANTIATE_TEST_SUITE_P(Table, TitleAndAuthor, testing::ValuesIn(kFirstLineCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(GenerateBook, RefusesABadTitleOrAuthorBeforeOpeningTheOutput)
{
    for (const auto &[title, author] : {std::pair{"\xE4\xB8\xAD"s, "A"s}, {"T"s, "\xC0"s}}) {
        ChoppedSource source("x", 1);
        RecordedOutput output;
        EXPECT_THROW(cli::GenerateBook(Request(false, title, author), source, output),
                     cli::CommandError);
        EXPECT_FALSE(output.opened);
    }
}

TEST(GenerateBook, StopsAtAFaultWithoutFinishing)
{
    // The fault lies beyond the first writes: what went before has been
    // handed on, the book is never finished.
    std::string source(std::size_t{1} << 20, 'a');
    source += "\n\xD0\x96\xE4\xB8\xAD";
    ChoppedSource chopped(source, 65536);
    RecordedOutput output;
    try {
        cli::GenerateBook(Request(false), chopped, output);
        FAIL() << "no error";
    } catch (const cli::CommandError &error) {
        EXPECT_STREQ(error.what(), "the input holds U+4E2D at line 2, column 2, which "
                                   "windows-1251 has no character for");
    }
    EXPECT_FALSE(output.finished);
    EXPECT_GT(output.text.size(), 0u);
    EXPECT_TRUE(Book("T", "A", source).starts_with(output.text));
}

// The book is written on a second thread while the next part is made: an
// output that fails at some write stops the book there, with the output's
// own error, whichever part it was.
TEST(GenerateBook, ReportsTheOutputsErrorAndWritesNothingAfterIt)
{
    struct FailingOutput : RecordedOutput
    {
        void write(markup::TextView bytes) override
        {
            if (++writes == failingWrite)
                throw cli::CommandError("the disk is full");
            EXPECT_LT(writes, failingWrite) << "written after the failure";
            RecordedOutput::write(bytes);
        }
        int writes = 0;
        int failingWrite = 0;
    };

    const std::string source(std::size_t{4} << 20, 'a');
    for (const int failingWrite : {1, 2, 5}) {
        SCOPED_TRACE(failingWrite);
        ChoppedSource chopped(source, std::size_t{1} << 20);
        FailingOutput output;
        output.failingWrite = failingWrite;
        try {
            cli::GenerateBook(Request(true), chopped, output);
            FAIL() << "no error";
        } catch (const cli::CommandError &error) {
            EXPECT_STREQ(error.what(), "the disk is full");
        }
        EXPECT_EQ(output.writes, failingWrite);
        EXPECT_FALSE(output.finished);
        EXPECT_TRUE(Book("T", "A", source).starts_with(output.text));
    }
}

} // namespace
