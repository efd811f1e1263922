// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ArgumentParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using cli::GenerateRequest;
using cli::HelpRequest;
using cli::InputEncoding;
using cli::ParsedCommand;
using cli::TagKind;
using cli::TagRequest;
using cli::UsageError;
using cli::VersionRequest;

// Feeds command lines to ParseArguments and compares what comes back, with no process started and
// no file opened. The result is a variant: a request for one of the commands, for help or for the
// version, or a UsageError. Lines that are accepted are compared with a complete request, so a
// field that should have kept its default is checked as well; for refused lines it is enough that
// the message contains a given piece. A new rule of the command line needs a row in one of the two
// tables.
ParsedCommand Parse(const std::vector<std::string_view> &arguments)
{
    return cli::ParseArguments(arguments);
}

// One accepted command line, without the program's name, and the request it must give.
struct GoodCase
{
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores only.
    const char *name;
    // The views point at string literals, which last as long as the program.
    std::vector<std::string_view> arguments;
    // Requests are written field by field in the order of their declaration, and fields left out
    // at the end keep their defaults. In an ExportRequest the format, input, output, genre and
    // language come first, then three flags: the sixth is set by --from with a UTF-8 name, the
    // seventh by --from with windows-1251 or its alias, the eighth by --chapters.
    ParsedCommand expected;
};

// Separate from the fixture for refused lines, because a fixture has one parameter type and the
// rows differ.
class ParsesGoodCommandLine : public testing::TestWithParam<GoodCase>
{
};

TEST_P(ParsesGoodCommandLine, IntoTheRequest)
{
    // Variants are equal only if they hold the same alternative with equal contents, so an error,
    // or a request for another command, fails here too.
    EXPECT_EQ(Parse(GetParam().arguments), GetParam().expected);
}

// An option takes the next argument as its value whatever it looks like: "--title --help" makes
// the title "--help" and does not ask for help. With an equals sign the value starts behind the
// first one, so "--title=T=1" gives "T=1" and "--author=" an empty author. An empty value still
// counts as given. For generate, a missing --from is nullopt, while "--from auto" is an
// InputEncoding with nothing chosen, so the two can be told apart. For tag, everything behind "--"
// is a value.
const GoodCase kGoodCases[] = {
    {"MinimalGenerate",
     {"generate", "--title", "T", "--author", "A"},
     GenerateRequest{"T", "A", std::nullopt, std::nullopt, false, std::nullopt}},
    {"EveryOptionAnyOrder",
     {"--raw", "generate", "--output", "o.txt", "--author", "A", "--input", "in", "--title", "T"},
     GenerateRequest{"T", "A", "in", "o.txt", true, std::nullopt}},
    {"EqualsForms",
     {"generate", "--title=T=1", "--author=", "--input=in", "--output=out"},
     GenerateRequest{"T=1", "", "in", "out", false, std::nullopt}},
    {"EmptyValuesAsSeparateArguments",
     {"generate", "--title", "", "--author", ""},
     GenerateRequest{"", "", std::nullopt, std::nullopt, false, std::nullopt}},
    {"ValueThatLooksLikeAnOption",
     {"generate", "--title", "--help", "--author", "-x"},
     GenerateRequest{"--help", "-x", std::nullopt, std::nullopt, false, std::nullopt}},
    {"RawBytesKeptAsTheyAre",
     {"generate", "--title", "\xC0\xFF", "--author", "\xE0\n\r", "--raw"},
     GenerateRequest{"\xC0\xFF", "\xE0\n\r", std::nullopt, std::nullopt, true, std::nullopt}},
    {"FromAuto",
     {"generate", "--title", "T", "--author", "A", "--from", "auto"},
     GenerateRequest{"T", "A", std::nullopt, std::nullopt, false, InputEncoding{}}},
    {"FromANameInAnyCase",
     {"generate", "--from=IBM866", "--title", "T", "--author", "A"},
     GenerateRequest{"T", "A", std::nullopt, std::nullopt, false,
                     InputEncoding{encodings::Encoding::Cp866}}},
    {"FromUtf8",
     {"generate", "--title", "T", "--author", "A", "--from", "utf8"},
     GenerateRequest{"T", "A", std::nullopt, std::nullopt, false,
                     InputEncoding{encodings::Encoding::Utf8}}},
    {"TagBreak", {"tag", "br"}, TagRequest{TagKind::LineBreak, {}, false}},
    {"TagCenterRaw", {"tag", "center", "--raw"}, TagRequest{TagKind::CentredBlock, {}, true}},
    {"TagLeft", {"tag", "left"}, TagRequest{TagKind::LeftBlock, {}, false}},
    {"TagFontKeepsGivenOrder",
     {"tag", "font", "Face", "3", "FF0000"},
     TagRequest{TagKind::Font, {"Face", "3", "FF0000"}, false}},
    {"TagImageWithDashValuesAfterEndOfOptions",
     {"tag", "--raw", "image", "--", "-pic.png", "--help", "-"},
     TagRequest{TagKind::Image, {"-pic.png", "--help", "-"}, true}},
    {"LoneDashIsAValue",
     {"tag", "font", "-", "", " "},
     TagRequest{TagKind::Font, {"-", "", " "}, false}},
    {"ExportMinimal",
     {"export", "--format", "fb2", "--output", "b.fb2"},
     cli::ExportRequest{cli::BookFormat::Fb2, std::nullopt, "b.fb2", std::nullopt, std::nullopt,
                        false}},
    {"ExportEveryOption",
     {"export", "--lang=en", "--from", "utf-8", "--genre", "sf", "--input", "b.txt", "--format",
      "epub", "--output", "b.epub"},
     cli::ExportRequest{cli::BookFormat::Epub, "b.txt", "b.epub", "sf", "en", true}},
    {"ExportFromTheSavedEncodingByName",
     {"export", "--format", "fb2", "--output", "b.fb2", "--from", "windows-1251"},
     cli::ExportRequest{cli::BookFormat::Fb2, std::nullopt, "b.fb2", std::nullopt, std::nullopt,
                        false, true}},
    {"ExportListingChaptersNeedsNoOutput",
     {"export", "--format", "epub", "--chapters", "--input", "b.txt"},
     cli::ExportRequest{cli::BookFormat::Epub, "b.txt", "", std::nullopt, std::nullopt, false,
                        false, true}},
    {"ExportFromUtf8InAnyCaseOrAlias",
     {"export", "--format", "fb2", "--output", "b.fb2", "--from", "UTF8"},
     cli::ExportRequest{cli::BookFormat::Fb2, std::nullopt, "b.fb2", std::nullopt, std::nullopt,
                        true}},
    {"ExportFromTheSavedEncodingByAlias",
     {"export", "--format", "fb2", "--output", "b.fb2", "--from=CP1251"},
     cli::ExportRequest{cli::BookFormat::Fb2, std::nullopt, "b.fb2", std::nullopt, std::nullopt,
                        false, true}},
    {"Help", {"--help"}, HelpRequest{}},
    {"HelpWinsOverAnError", {"bogus", "--nonsense", "--help"}, HelpRequest{}},
    {"HelpAfterACommand", {"tag", "--help"}, HelpRequest{}},
    {"Version", {"--version"}, VersionRequest{}},
    {"VersionWithACommand", {"generate", "--version"}, VersionRequest{}},
};

// Gives tests names such as Table/ParsesGoodCommandLine.IntoTheRequest/TagBreak, where the default
// would be a bare number. The prefix Table may be used again below, since the fixture's name keeps
// the two apart.
INSTANTIATE_TEST_SUITE_P(Table, ParsesGoodCommandLine, testing::ValuesIn(kGoodCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// One refused command line. The reason is chosen to tell this error from others: often the
// offending argument, with the quotation marks the message puts around it, or the name of the
// option that is missing.
struct BadCase
{
    const char *name;
    std::vector<std::string_view> arguments;
    // A piece of the message that tells the user what went wrong.
    std::string_view reason;
};

class RejectsBadCommandLine : public testing::TestWithParam<BadCase>
{
};

TEST_P(RejectsBadCommandLine, WithAUsageError)
{
    // Kept in a variable because the pointer taken next points into it.
    const ParsedCommand parsed = Parse(GetParam().arguments);
    const auto *error = std::get_if<UsageError>(&parsed);
    // Must stop the test, as the next line reads through the pointer. It is null when the line was
    // accepted as a request of some kind.
    ASSERT_NE(error, nullptr);
    // Looks for the piece anywhere in the message, so the wording around it is free to change; on
    // failure the whole message is printed.
    EXPECT_NE(error->message.find(GetParam().reason), std::string::npos) << error->message;
}

// Several rows are the counterpart of an accepted one. "--from auto" is fine for generate but not
// for export; export needs --output here, but not in the row above that asks for --chapters;
// --from is accepted alone but not with --raw; and an option that belongs to one command is
// refused by another. In the last row "--author" comes behind "--", so it no longer works as an
// option and the line is refused.
const BadCase kBadCases[] = {
    {"Nothing", {}, "no command"},
    {"UnknownCommand", {"make"}, "\"make\""},
    {"UnknownOption", {"generate", "--title", "T", "--author", "A", "--verbose"}, "--verbose"},
    {"ShortOption", {"generate", "-t", "T"}, "\"-t\""},
    {"MissingTitle", {"generate", "--author", "A"}, "--title"},
    {"MissingAuthor", {"generate", "--title", "T"}, "--author"},
    {"ValueMissingAtTheEnd", {"generate", "--author", "A", "--title"}, "needs a value"},
    {"RepeatedOption",
     {"generate", "--title", "T", "--title=U", "--author", "A"},
     "more than once"},
    {"FlagWithValue", {"generate", "--title", "T", "--author", "A", "--raw=yes"}, "takes no value"},
    {"ExtraArgumentToGenerate", {"generate", "--title", "T", "--author", "A", "file"}, "\"file\""},
    {"TagWithoutKind", {"tag"}, "needs a kind"},
    {"UnknownTag", {"tag", "bold"}, "\"bold\""},
    {"FixedTagWithValue", {"tag", "br", "x"}, "no values"},
    {"FontWithTwoValues", {"tag", "font", "Face", "3"}, "FACE SIZE COLOUR"},
    {"ImageWithFourValues", {"tag", "image", "a", "1", "2", "3"}, "FILE WIDTH HEIGHT"},
    {"TagWithGenerateOption", {"tag", "br", "--output", "x"}, "--output"},
    {"TagWithFrom", {"tag", "br", "--from", "auto"}, "--from"},
    {"UnknownEncoding",
     {"generate", "--title", "T", "--author", "A", "--from", "koi8-u"},
     "unknown encoding \"koi8-u\""},
    {"FromWithRaw",
     {"generate", "--title", "T", "--author", "A", "--from", "auto", "--raw"},
     "--from and --raw"},
    {"FromWithoutAValue", {"generate", "--title", "T", "--author", "A", "--from"}, "needs a value"},
    {"ExportWithoutFormat", {"export", "--output", "b.fb2"}, "--format"},
    {"ExportUnknownFormat", {"export", "--format", "pdf", "--output", "b.pdf"}, "\"pdf\""},
    {"ExportWithoutOutput", {"export", "--format", "epub"}, "--output"},
    {"ExportFromUnknownEncoding",
     {"export", "--format", "fb2", "--output", "b", "--from", "koi8-r"},
     "\"koi8-r\""},
    {"ExportFromAuto",
     {"export", "--format", "fb2", "--output", "b", "--from", "auto"},
     "\"auto\""},
    {"ExportWithTitle", {"export", "--format", "fb2", "--output", "b", "--title", "T"}, "--title"},
    {"ExportExtraArgument", {"export", "--format", "fb2", "--output", "b", "book"}, "\"book\""},
    {"GenerateWithExportOption",
     {"generate", "--title", "T", "--author", "A", "--genre", "sf"},
     "--genre"},
    {"TagWithExportOption", {"tag", "br", "--format", "fb2"}, "--format"},
    {"OptionAfterEndOfOptions", {"generate", "--title", "T", "--", "--author", "A"}, "--author"},
};

// The same naming as for the accepted lines, so a failing row can be found by its name in the
// table.
INSTANTIATE_TEST_SUITE_P(Table, RejectsBadCommandLine, testing::ValuesIn(kBadCases),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
