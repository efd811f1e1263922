// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// generate --from: a chapter in any of the Russian encodings, named or found,
// makes the same book as the chapter in UTF-8.

#include "EncodingSamples.h"
#include "ToolProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using encoding_samples::FileEncoding;
using encoding_samples::SampleText;
using tooltest::RunTool;
using tooltest::ToolRun;

// Written out here rather than taken from the markup code, so a change to
// the header there shows up as a failure.
const std::string kHeader =
    R"(<DIV ALIGN="CENTER"><FONT COLOR="000000" SIZE="3" FACE="Zovov Izude" > "<BR>)";

std::vector<std::string> Generate(std::vector<std::string> more)
{
    std::vector<std::string> arguments{"generate", "--title", "T", "--author", "A"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// The book of a UTF-8 chapter whose line breaks are CR LF already.
std::string BookOf(std::string_view utf8)
{
    const std::optional<std::string> body = encoding_samples::EncodedByIconv(utf8, "CP1251");
    EXPECT_TRUE(body.has_value());
    std::string book = kHeader + "T<BR><BR>\r\nA<BR><BR>\r\n";
    for (const char c : body.value_or("")) {
        if (c == '\r')
            book += "<BR>";
        book += c;
    }
    return book;
}

std::string Lower(std::string_view name)
{
    std::string lower(name);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

class EachEncodingAndText : public testing::TestWithParam<std::tuple<FileEncoding, SampleText>>
{
protected:
    std::string file() const
    {
        const auto &[encoding, sample] = GetParam();
        const std::optional<std::string> bytes = encoding_samples::FileBytes(encoding, sample);
        EXPECT_TRUE(bytes.has_value());
        return bytes.value_or("");
    }
};

TEST_P(EachEncodingAndText, AutoFindsTheEncodingAndNamesItUnlessUtf8)
{
    const auto &[encoding, sample] = GetParam();

    const ToolRun run = RunTool(Generate({"--from", "auto"}), file());

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, BookOf(sample.utf8));
    if (encoding.encoding == encodings::Encoding::Utf8)
        EXPECT_EQ(run.err, "");
    else
        EXPECT_EQ(run.err, "leafsmith-markup: input read as " +
                               std::string(encodings::EncodingName(encoding.encoding)) + "\n");
}

TEST_P(EachEncodingAndText, TheEncodingNamedIsReadWithoutAWord)
{
    const auto &[encoding, sample] = GetParam();

    const ToolRun run =
        RunTool(Generate({"--from", Lower(encodings::EncodingName(encoding.encoding))}), file());

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, BookOf(sample.utf8));
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Table, EachEncodingAndText,
                         testing::Combine(testing::ValuesIn(encoding_samples::FileEncodings()),
                                          testing::ValuesIn(encoding_samples::SampleTexts())),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// "Глава первая" in KOI8-R.
const std::string kKoi8RHeading = "\xE7\xCC\xC1\xD7\xC1 \xD0\xC5\xD2\xD7\xC1\xD1";
const std::string kCp1251Heading = "\xC3\xEB\xE0\xE2\xE0 \xEF\xE5\xF0\xE2\xE0\xFF";

TEST(SourceEncoding, WithoutFromTheSourceIsUtf8AsBefore)
{
    const ToolRun run = RunTool(Generate({}), kKoi8RHeading);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("UTF-8"), std::string::npos) << run.err;
}

TEST(SourceEncoding, ADosEndMarkIsNoPartOfTheChapter)
{
    const ToolRun run = RunTool(Generate({"--from", "auto"}), kKoi8RHeading + "\n\x1A");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kHeader + "T<BR><BR>\r\nA<BR><BR>\r\n" + kCp1251Heading + "<BR>\r\n");
}

TEST(SourceEncoding, NamesAreTakenInAnyCaseAndByTheirOtherNames)
{
    for (const std::string name : {"KOI8-R", "koi8r", "KOI8_R"}) {
        const ToolRun run = RunTool(Generate({"--from=" + name}), kKoi8RHeading);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, kHeader + "T<BR><BR>\r\nA<BR><BR>\r\n" + kCp1251Heading) << name;
    }
}

// 0x98, which Microsoft's table leaves without a character, is U+0098 both
// ways, as the window reads and saves it: a book saved with it converts.
TEST(SourceEncoding, Windows1251ByteWithoutACharacterPassesThrough)
{
    const ToolRun run = RunTool(Generate({"--from", "windows-1251"}), kCp1251Heading + "\x98\r\n");

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kHeader + "T<BR><BR>\r\nA<BR><BR>\r\n" + kCp1251Heading + "\x98<BR>\r\n");
}

// A source longer than the beginning "auto" looks at: the encoding found
// there holds for the rest, which must be text in it. A fault past the
// beginning names its byte offset; the book written with --output is not
// left behind, and an old one stays.
class LongSource : public testing::Test
{
protected:
    QTemporaryDir m_folder;

    std::string path(const char *name) const
    {
        return tooltest::Utf8(m_folder.filePath(QString::fromUtf8(name)));
    }
};

struct LateFault
{
    const char *name;
    std::string line; // repeated past 64 KiB
    std::string fault;
    // What the message says, before the fault's byte offset or, for UTF-8
    // that is not well-formed, its line and column, as the converter gives
    // them.
    std::string told;
    bool byLine = false;
};

class LateFaults : public LongSource, public testing::WithParamInterface<LateFault>
{
};

TEST_P(LateFaults, AreNamedByPlaceAndLeaveNoOutputFile)
{
    std::string source;
    while (source.size() < (std::size_t{200} << 10))
        source += GetParam().line;
    const std::size_t offset = source.size();
    const auto lines = std::size_t(std::count(source.begin(), source.end(), '\n'));
    source += GetParam().fault + GetParam().line;
    tooltest::WriteBytes(QString::fromStdString(path("chapter")), source);
    tooltest::WriteBytes(QString::fromStdString(path("book")), "previous");

    const ToolRun run =
        RunTool(Generate({"--from", "auto", "--input", path("chapter"), "--output", path("book")}));

    EXPECT_EQ(run.exitCode, 1);
    const std::string place = GetParam().byLine ? "line " + std::to_string(lines + 1) + ", column 1"
                                                : std::to_string(offset);
    EXPECT_NE(run.err.find(GetParam().told + place), std::string::npos) << run.err;
    EXPECT_EQ(tooltest::ReadBytes(QString::fromStdString(path("book"))), "previous");
    EXPECT_EQ(tooltest::FolderEntries(m_folder.path()),
              (QStringList{QStringLiteral("book"), QStringLiteral("chapter")}));
}

// "Глава x" in UTF-8.
const std::string kUtf8Line = "\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0 x\n";

INSTANTIATE_TEST_SUITE_P(
    Table, LateFaults,
    testing::Values(
        // A UTF-8 chapter with one windows-1251 letter far into it is not
        // taken for windows-1251 as a whole: it is UTF-8 with a fault.
        LateFault{"Utf8ThenAnInvalidByte", kUtf8Line, "\xC3",
                  "the input is not valid UTF-8: byte 0xC3 at ", true},
        LateFault{"Utf8ThenAControlByte", kUtf8Line, "\x01",
                  "input is not UTF-8 text, the encoding its beginning reads in: a control "
                  "character at byte offset "},
        LateFault{"Utf8ThenAC1Control", kUtf8Line, "\xC2\x85",
                  "input is not UTF-8 text, the encoding its beginning reads in: a control "
                  "character at byte offset "},
        LateFault{"Utf8ThenCtrlZInside", kUtf8Line, "\x1A",
                  "input is not UTF-8 text, the encoding its beginning reads in: a control "
                  "character at byte offset "},
        LateFault{"Koi8RThenAControlByte", kKoi8RHeading + "\r\n", std::string(1, '\0'),
                  "input is not KOI8-R text, the encoding its beginning reads in: a control "
                  "character at byte offset "}),
    [](const auto &row) { return std::string(row.param.name); });

// Ctrl+Z bytes that end a long UTF-8 chapter, even in parts of their own,
// are its DOS end mark.
TEST_F(LongSource, DropsTheDosEndMarkOfALongUtf8Source)
{
    std::string source;
    std::string body;
    while (source.size() < (std::size_t{300} << 10)) {
        source += kUtf8Line;
        body += "\xC3\xEB\xE0\xE2\xE0 x<BR>\r\n";
    }
    tooltest::WriteBytes(QString::fromStdString(path("chapter")),
                         source + std::string(std::size_t{200} << 10, '\x1A'));

    const ToolRun run = RunTool(Generate({"--from", "auto", "--input", path("chapter")}));

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out == kHeader + "T<BR><BR>\r\nA<BR><BR>\r\n" + body);
}

// Each failure in the source's first slice leaves nothing on standard
// output: the first slice is decoded before the book begins.
struct RefusedSource
{
    const char *name;
    std::vector<std::string> from;
    std::string source;
    int exitCode;
    std::string told;
};

void PrintTo(const RefusedSource &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedSources : public testing::TestWithParam<RefusedSource>
{
};

TEST_P(RefusedSources, ExitWithAMessageAndWriteNothing)
{
    const ToolRun run = RunTool(Generate(GetParam().from), GetParam().source);

    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("leafsmith-markup: ")) << run.err;
    EXPECT_NE(run.err.find(GetParam().told), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSources,
    testing::Values(RefusedSource{"AutoOnAPicture",
                                  {"--from", "auto"},
                                  std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20),
                                  1,
                                  "none of UTF-8, UTF-16, windows-1251, KOI8-R, CP866, ISO-8859-5"},
                    RefusedSource{"AutoOnAControlByteInside",
                                  {"--from", "auto"},
                                  kKoi8RHeading + "\x1A" + kKoi8RHeading,
                                  1,
                                  "none of"},
                    RefusedSource{"Utf16LoneSurrogate",
                                  {"--from", "utf-16le"},
                                  std::string("\x1F\x04\x00\xDC", 4),
                                  1,
                                  "input is not UTF-16LE text: no character at byte offset 2"},
                    RefusedSource{"Utf16OddLength",
                                  {"--from", "utf-16be"},
                                  "\xFE\xFF\x04\x1F\x04",
                                  1,
                                  "UTF-16BE text: it ends inside a character at byte offset 4"},
                    // A byte order mark alone is nothing to process, whichever its encoding.
                    RefusedSource{
                        "Utf16MarkAlone", {"--from", "auto"}, "\xFF\xFE", 1, "\xD0\x9E\xD0\xB9! "},
                    RefusedSource{"UnknownEncoding", {"--from", "latin1"}, "x", 2, "\"latin1\""},
                    RefusedSource{"WithRaw", {"--from", "auto", "--raw"}, "x", 2, "--raw"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
