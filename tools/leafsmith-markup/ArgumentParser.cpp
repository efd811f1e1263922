// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ArgumentParser.h"

#include <array>

namespace cli {

namespace {

enum class OptionId
{
    Help,
    Version,
    Raw,
    Title,
    Author,
    Input,
    Output,
    Format,
    Genre,
    Lang,
    From,
    Chapters,
};

// takesValue decides how Scan treats an option: true sends its text to valueSlot(), false sends
// the option to setFlag(). A new option needs an entry in the table and a case in the matching
// function.
struct OptionDefinition
{
    std::string_view name;
    OptionId id;
    bool takesValue;
};

constexpr std::array kOptions{
    OptionDefinition{"--help", OptionId::Help, false},
    OptionDefinition{"--version", OptionId::Version, false},
    OptionDefinition{"--raw", OptionId::Raw, false},
    OptionDefinition{"--title", OptionId::Title, true},
    OptionDefinition{"--author", OptionId::Author, true},
    OptionDefinition{"--input", OptionId::Input, true},
    OptionDefinition{"--output", OptionId::Output, true},
    OptionDefinition{"--format", OptionId::Format, true},
    OptionDefinition{"--genre", OptionId::Genre, true},
    OptionDefinition{"--lang", OptionId::Lang, true},
    OptionDefinition{"--from", OptionId::From, true},
    OptionDefinition{"--chapters", OptionId::Chapters, false},
};

// Names are matched whole, so a shortened "--tit" is not found. The pointer leads into the
// constant table and stays valid; null means there is no such option.
const OptionDefinition *FindOption(std::string_view name)
{
    for (const OptionDefinition &definition : kOptions) {
        if (definition.name == name)
            return &definition;
    }
    return nullptr;
}

std::string Quoted(std::string_view text)
{
    std::string result = "\"";
    result += text;
    result += '"';
    return result;
}

// Everything the command line holds, before it is checked against the
// command it names.
struct ScannedArguments
{
    bool help = false;
    bool version = false;
    bool raw = false;
    bool chapters = false;
    // Absent and empty are different: "--title=" stores an empty string, which counts as given and
    // satisfies the check for --title.
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<std::string> format;
    std::optional<std::string> genre;
    std::optional<std::string> lang;
    std::optional<std::string> from;
    std::vector<std::string> positionals;
    std::optional<std::string> error;

    // Keeps the first message only, so the user is told of the leftmost mistake on the line.
    void fail(std::string message)
    {
        if (!error)
            error = std::move(message);
    }

    // Returns null for the options that are flags. Scan dereferences the result unchecked, so each
    // option marked takesValue in the table must have a case here.
    std::optional<std::string> *valueSlot(OptionId id)
    {
        switch (id) {
        case OptionId::Title:
            return &title;
        case OptionId::Author:
            return &author;
        case OptionId::Input:
            return &input;
        case OptionId::Output:
            return &output;
        case OptionId::Format:
            return &format;
        case OptionId::Genre:
            return &genre;
        case OptionId::Lang:
            return &lang;
        case OptionId::From:
            return &from;
        default:
            return nullptr;
        }
    }

    // Setting a flag twice is no error, unlike giving a value twice.
    void setFlag(OptionId id)
    {
        switch (id) {
        case OptionId::Help:
            help = true;
            break;
        case OptionId::Version:
            version = true;
            break;
        case OptionId::Raw:
            raw = true;
            break;
        case OptionId::Chapters:
            chapters = true;
            break;
        default:
            break;
        }
    }
};

// Sorts the arguments into options and positionals without judging whether they fit the command.
// It goes on after most mistakes, so that a --help further along the line is still seen.
ScannedArguments Scan(std::span<const std::string_view> arguments)
{
    ScannedArguments scanned;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" counts as a positional. An argument such as "-5" is read as an option unless
        // "--" came before it.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            scanned.positionals.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }

        // Only the first "=" separates, so "--title=a=b" gives the title "a=b". Without one,
        // find() returns npos and substr() takes the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        // Only names with two dashes are looked up, so "-h" is reported as an unknown option.
        const OptionDefinition *definition = name.starts_with("--") ? FindOption(name) : nullptr;
        if (!definition) {
            // Whether the unknown option takes a value cannot be told, so a word after it is
            // scanned on its own, perhaps as a positional. The error recorded here is reported
            // before positionals are examined.
            scanned.fail("unknown option " + Quoted(name));
            continue;
        }
        if (!definition->takesValue) {
            if (equals != std::string_view::npos)
                scanned.fail("option " + std::string(name) + " takes no value");
            else
                scanned.setFlag(definition->id);
            continue;
        }

        std::string_view value;
        if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like, so a
            // title may begin with a dash.
            value = arguments[++i];
        } else {
            scanned.fail("option " + std::string(name) + " needs a value");
            // This was the last argument, so nothing is left to scan.
            break;
        }
        std::optional<std::string> &slot = *scanned.valueSlot(definition->id);
        // The first value stays. The test is for presence, so "--title= --title=x" is refused as
        // well.
        if (slot)
            scanned.fail("option " + std::string(name) + " is given more than once");
        else
            slot = std::string(value);
    }
    return scanned;
}

constexpr std::string_view kEncodingChoices =
    "auto, utf-8, utf-16le, utf-16be, windows-1251, koi8-r, cp866 or iso-8859-5";

// There are three outcomes: no result for an unknown name, a result with no encoding inside for
// "auto", and a result holding the encoding for a known name. Callers must test the outer optional
// to find a wrong name.
std::optional<InputEncoding> InputEncodingNamed(std::string_view name)
{
    if (name == "auto")
        return InputEncoding{};
    if (const std::optional<encodings::Encoding> encoding = encodings::EncodingNamed(name))
        return InputEncoding{encoding};
    return std::nullopt;
}

// Options of the export that no other command takes.
bool HasExportOptions(const ScannedArguments &scanned)
{
    return scanned.format || scanned.genre || scanned.lang;
}

ParsedCommand MakeGenerate(ScannedArguments &scanned)
{
    if (HasExportOptions(scanned))
        return UsageError{"generate takes none of --format, --genre, --lang"};
    // The first positional is the command word itself, so a second one is already too many.
    if (scanned.positionals.size() > 1)
        return UsageError{"unexpected argument " + Quoted(scanned.positionals[1])};
    if (!scanned.title)
        return UsageError{"generate needs --title"};
    if (!scanned.author)
        return UsageError{"generate needs --author"};
    // Stays absent without --from, which leaves the choice of encoding to the default that goes
    // with or without --raw.
    std::optional<InputEncoding> from;
    if (scanned.from) {
        // --raw passes the source's bytes as they are; there is nothing to decode.
        if (scanned.raw)
            return UsageError{"--from and --raw cannot be given together"};
        from = InputEncodingNamed(*scanned.from);
        if (!from)
            return UsageError{"unknown encoding " + Quoted(*scanned.from) + "; expected " +
                              std::string(kEncodingChoices)};
    }
    // The strings are moved out of the scanned arguments, so this comes after the checks, whose
    // messages still quote them.
    return GenerateRequest{std::move(*scanned.title),
                           std::move(*scanned.author),
                           std::move(scanned.input),
                           std::move(scanned.output),
                           scanned.raw,
                           from};
}

// valueNames appears only in the message for a wrong number of values. BuildTagText reads three
// values for a font or an image, so the count checked here is what keeps that access within range.
struct TagDefinition
{
    std::string_view name;
    TagKind kind;
    std::size_t valueCount;
    std::string_view valueNames;
};

constexpr std::array kTags{
    TagDefinition{"br", TagKind::LineBreak, 0, ""},
    TagDefinition{"center", TagKind::CentredBlock, 0, ""},
    TagDefinition{"left", TagKind::LeftBlock, 0, ""},
    TagDefinition{"font", TagKind::Font, 3, "FACE SIZE COLOUR"},
    TagDefinition{"image", TagKind::Image, 3, "FILE WIDTH HEIGHT"},
};

ParsedCommand MakeTag(ScannedArguments &scanned)
{
    if (scanned.title || scanned.author || scanned.input || scanned.output ||
        HasExportOptions(scanned) || scanned.from)
        return UsageError{"tag takes none of --title, --author, --input, --output, --format, "
                          "--genre, --lang, --from"};
    if (scanned.positionals.size() < 2)
        return UsageError{"tag needs a kind: br, center, left, font or image"};

    const std::string &kindName = scanned.positionals[1];
    for (const TagDefinition &definition : kTags) {
        if (definition.name != kindName)
            continue;
        // The command word and the kind are not values: "tag font Arial 3 red" has five
        // positionals and so three values.
        const std::size_t given = scanned.positionals.size() - 2;
        if (given != definition.valueCount) {
            if (definition.valueCount == 0)
                return UsageError{"tag " + kindName + " takes no values"};
            return UsageError{"tag " + kindName + " takes " + std::string(definition.valueNames)};
        }
        TagRequest request{definition.kind, {}, scanned.raw};
        // Only the elements after the kind are moved from, so kindName still refers to an intact
        // string.
        request.values.assign(std::make_move_iterator(scanned.positionals.begin() + 2),
                              std::make_move_iterator(scanned.positionals.end()));
        return request;
    }
    return UsageError{"unknown tag " + Quoted(kindName) +
                      "; expected br, center, left, font or image"};
}

ParsedCommand MakeExport(ScannedArguments &scanned)
{
    if (scanned.positionals.size() > 1)
        return UsageError{"unexpected argument " + Quoted(scanned.positionals[1])};
    if (scanned.title || scanned.author || scanned.raw)
        return UsageError{"export takes none of --title, --author, --raw: the book says them"};
    if (!scanned.format)
        return UsageError{"export needs --format fb2 or --format epub"};
    ExportRequest request;
    if (*scanned.format == "fb2")
        request.format = BookFormat::Fb2;
    else if (*scanned.format == "epub")
        request.format = BookFormat::Epub;
    else
        return UsageError{"unknown format " + Quoted(*scanned.format) + "; expected fb2 or epub"};
    request.listChapters = scanned.chapters;
    // Past this point an absent output path can only mean that the chapters are to be listed.
    if (!scanned.output && !request.listChapters)
        return UsageError{"export needs --output, or --chapters to list the chapters found"};
    if (scanned.from) {
        // Named as generate names them, so that "UTF-8" or "cp1251" works here too.
        const std::optional<encodings::Encoding> from = encodings::EncodingNamed(*scanned.from);
        // An unknown name yields an empty optional, which equals neither encoding, so it ends in
        // the same message as a known encoding that the export does not take.
        if (from == encodings::Encoding::Utf8)
            request.fromUtf8 = true;
        else if (from == encodings::Encoding::Windows1251)
            request.fromWindows1251 = true;
        else
            return UsageError{"export reads a book --from utf-8 or windows-1251, not " +
                              Quoted(*scanned.from)};
    }
    request.inputPath = std::move(scanned.input);
    // The empty string stands in for an absent path, which the check above allows only together
    // with --chapters.
    request.outputPath = std::move(scanned.output).value_or(std::string());
    request.genre = std::move(scanned.genre);
    request.language = std::move(scanned.lang);
    return request;
}

} // namespace

// The checks run in a fixed order: help, version, the first scanning error, then the command. So
// "--bogus --help" prints the help, while in "--title --help" the second word is the title and no
// help is asked for.
ParsedCommand ParseArguments(std::span<const std::string_view> arguments)
{
    ScannedArguments scanned = Scan(arguments);
    if (scanned.help)
        return HelpRequest{};
    if (scanned.version)
        return VersionRequest{};
    if (scanned.error)
        return UsageError{std::move(*scanned.error)};
    if (scanned.positionals.empty())
        return UsageError{"no command given"};

    // The command is the first positional wherever it stands, so options may come before it, as in
    // "--raw tag br".
    const std::string &command = scanned.positionals.front();
    if (command == "generate")
        return MakeGenerate(scanned);
    if (command == "tag")
        return MakeTag(scanned);
    if (command == "export")
        return MakeExport(scanned);
    return UsageError{"unknown command " + Quoted(command)};
}

} // namespace cli
