// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using tooltest::RunTool;
using tooltest::ToolRun;

// Runs the tool's tag command, its version and help options, and faulty command lines, and checks
// exit status, standard output and standard error of each run. The tag and usage cases are table
// rows fed to parameterised tests, and the rest are single tests. Every test starts its own run,
// so they share no state and may go in any order. Status 0 means the text was printed, 1 that a
// value could not be used, and 2 that the command line itself was wrong.
struct TagCase
{
    const char *name;
    std::vector<std::string> arguments;
    // Holds the whole of standard output in the bytes the tool writes, so a line break after the
    // tag would fail the comparison.
    std::string expected;
};

class TagCommand : public testing::TestWithParam<TagCase>
{
};

TEST_P(TagCommand, PrintsExactlyTheTag)
{
    const ToolRun run = RunTool(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, GetParam().expected);
}

// The font rows give face, size, colour, while the tag prints colour, size, face. After "--" even
// "--raw" is a plain value, and quotes inside values are not escaped. In the first-line rows the
// cut comes before encoding: the Han character after U+2028 would otherwise fail the run. With
// --raw the bytes of U+2028 stay, and only CR and LF cut.
const TagCase kTagCases[] = {
    {"LineBreak", {"tag", "br"}, "<BR>"},
    {"Centre", {"tag", "center"}, R"(<DIV ALIGN="CENTER">)"},
    {"Left", {"tag", "left", "--raw"}, R"(<DIV ALIGN="LEFT">)"},
    {"FontTakesColourFirstAndFaceLast",
     {"tag", "font", " Old Face ", "3", "FF0000"},
     R"(<FONT COLOR="FF0000" SIZE="3" FACE=" Old Face " >)"},
    {"FontWithEmptyValues", {"tag", "font", "", "", ""}, R"(<FONT COLOR="" SIZE="" FACE="" >)"},
    {"ImageInGivenOrder",
     {"tag", "image", "pic.png", "100", "50"},
     R"(<IMG SRC="pic.png" WIDTH="100" HEIGHT="50">)"},
    {"ImageValuesAfterEndOfOptions",
     {"tag", "image", "--", "-a\"b>", "-1", "--raw"},
     R"(<IMG SRC="-a"b>" WIDTH="-1" HEIGHT="--raw">)"},
    // "Шрифт", "12", "ФФ" in UTF-8 come out in windows-1251.
    {"FontValuesEncoded",
     {"tag", "font", "\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82", "12", "\xD0\xA4\xD0\xA4"},
     "<FONT COLOR=\"\xD4\xD4\" SIZE=\"12\" FACE=\"\xD8\xF0\xE8\xF4\xF2\" >"},
    {"RawValuesPassAsBytes",
     {"tag", "--raw", "image", "\xC0\xFF", "\xE4\xB8", "\x80"},
     "<IMG SRC=\"\xC0\xFF\" WIDTH=\"\xE4\xB8\" HEIGHT=\"\x80\">"},
    // Each value keeps its first line, as the tag dialog's edits do.
    {"ValuesKeepTheirFirstLine",
     {"tag", "font", "Face\nx", "3\r\n4", "\xD0\xA4\xE2\x80\xA8\xE4\xB8\xAD"},
     "<FONT COLOR=\"\xD4\" SIZE=\"3\" FACE=\"Face\" >"},
    {"RawValuesKeepTheirFirstLine",
     {"tag", "--raw", "image", "a\rb", "\xE2\x80\xA8", "\n"},
     "<IMG SRC=\"a\" WIDTH=\"\xE2\x80\xA8\" HEIGHT=\"\">"},
};

INSTANTIATE_TEST_SUITE_P(Table, TagCommand, testing::ValuesIn(kTagCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST(TagCommandFailure, NamesTheValueWindows1251CannotHold)
{
    const ToolRun run = RunTool({"tag", "image", "a.png", "1", "x\xE4\xB8\xAD"});
    EXPECT_EQ(run.exitCode, 1);
    // The first two values can be encoded, yet no part of the tag may be printed before the third
    // is checked.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("height"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("U+4E2D"), std::string::npos) << run.err;
}

TEST(TagCommandFailure, RejectsValuesThatAreNotUtf8)
{
    // The table passes these same bytes through with --raw; without it a value must be UTF-8,
    // where 0xC0 never occurs.
    const ToolRun run = RunTool({"tag", "font", "\xC0\xFF", "1", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("face"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("UTF-8"), std::string::npos) << run.err;
}

TEST(InformationOptions, VersionPrintsNameAndVersion)
{
    const ToolRun run = RunTool({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "leafsmith-markup 1.0.0.40\n");
    EXPECT_EQ(run.err, "");
}

TEST(InformationOptions, HelpGoesToStandardOutput)
{
    // Help wins over the missing title and author, which would otherwise end with status 2.
    const ToolRun run = RunTool({"generate", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: leafsmith-markup generate")) << run.out;
    EXPECT_NE(run.out.find("--raw"), std::string::npos);
    EXPECT_NE(run.out.find("[--from ENCODING | --raw]"), std::string::npos) << run.out;
    // What the values keep, said where the code does it.
    EXPECT_NE(run.out.find("keep only their first line"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

class UsageErrors : public testing::TestWithParam<std::vector<std::string>>
{
};

TEST_P(UsageErrors, ExitWithTwoAndShowTheUsage)
{
    // Input is supplied, so the refusal cannot come from an empty source.
    const ToolRun run = RunTool(GetParam(), "source");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("leafsmith-markup: ")) << run.err;
    EXPECT_NE(run.err.find("Usage: "), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, UsageErrors,
                         testing::Values(std::vector<std::string>{},
                                         std::vector<std::string>{"generate", "--title", "T"},
                                         std::vector<std::string>{"tag", "font", "a"},
                                         std::vector<std::string>{"convert"},
                                         std::vector<std::string>{"tag", "br", "--bold"}),
                         [](const auto &caseInfo) {
                             // The arguments joined by '_', or "NoArguments".
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and each must be unique: {"tag", "br", "--bold"} becomes
                             // "tag_br_bold_", then loses its last underscore.
                             for (const std::string &argument : caseInfo.param) {
                                 for (const char c : argument) {
                                     // isalnum is undefined for negative char values, hence the
                                     // cast.
                                     if (std::isalnum(static_cast<unsigned char>(c)))
                                         name += c;
                                 }
                                 name += '_';
                             }
                             // The row without arguments leaves the name empty, which GoogleTest
                             // rejects.
                             return name.empty() ? std::string("NoArguments")
                                                 : name.substr(0, name.size() - 1);
                         });

} // namespace
