// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The command line's argument parser on any argument vector: it always
// answers, every value it returns was on the command line, and a request
// written back out as arguments parses to the same request.

#include "FuzzCheck.h"

#include "ArgumentParser.h"
#include "CommandError.h"
#include "Commands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using Arguments = std::vector<std::string_view>;

// Real argument vectors cannot hold NUL, so it separates the arguments.
Arguments SplitArguments(std::string_view bytes)
{
    Arguments arguments;
    // No bytes means no arguments at all, a vector that the loop below cannot produce: it yields
    // at least one argument, so a single NUL gives two empty ones.
    if (bytes.empty()) {
        return arguments;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = bytes.find('\0', start);
        // At the last argument `end` is npos, and substr cuts the oversized count down to what is
        // left. A trailing NUL leaves `start` equal to the size, which substr still accepts, so
        // "a" followed by NUL gives "a" and an empty argument.
        arguments.push_back(bytes.substr(start, end - start));
        if (end == std::string_view::npos) {
            return arguments;
        }
        start = end + 1;
    }
}

bool Contains(const Arguments &arguments, std::string_view wanted)
{
    return std::find(arguments.begin(), arguments.end(), wanted) != arguments.end();
}

// The value came from "NAME VALUE" or "NAME=VALUE" on the command line.
bool GivenAsOption(const Arguments &arguments, std::string_view name, std::string_view value)
{
    // Any occurrence will do, so a repeated option passes whichever of its values the parser kept.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == name && i + 1 < arguments.size() && arguments[i + 1] == value) {
            return true;
        }
        // The exact length comes first: it keeps the index of '=' in range and stops the name and
        // the value from overlapping. For "--title" and "x" the argument must have 9 characters,
        // with '=' at index 7.
        if (argument.size() == name.size() + 1 + value.size() && argument.starts_with(name) &&
            argument[name.size()] == '=' && argument.ends_with(value)) {
            return true;
        }
    }
    return false;
}

bool SameRequest(const cli::GenerateRequest &a, const cli::GenerateRequest &b)
{
    // The paths are optional, so an option that was left out differs from one given with an empty
    // value.
    return a.title == b.title && a.author == b.author && a.inputPath == b.inputPath &&
           a.outputPath == b.outputPath && a.raw == b.raw;
}

bool SameRequest(const cli::TagRequest &a, const cli::TagRequest &b)
{
    return a.kind == b.kind && a.values == b.values && a.raw == b.raw;
}

template <typename Request> Request ParseAs(const std::vector<std::string> &owned)
{
    // These views borrow the strings in `owned`, which the caller keeps alive until the call
    // returns.
    const Arguments arguments(owned.begin(), owned.end());
    const cli::ParsedCommand parsed = cli::ParseArguments(arguments);
    const auto *request = std::get_if<Request>(&parsed);
    FUZZ_CHECK(request != nullptr);
    // Returned by value, because `parsed` holds the request and ends with this function.
    return *request;
}

void CheckGenerate(const Arguments &arguments, const cli::GenerateRequest &request)
{
    FUZZ_CHECK(Contains(arguments, "generate"));
    FUZZ_CHECK(GivenAsOption(arguments, "--title", request.title));
    FUZZ_CHECK(GivenAsOption(arguments, "--author", request.author));
    FUZZ_CHECK(!request.inputPath || GivenAsOption(arguments, "--input", *request.inputPath));
    FUZZ_CHECK(!request.outputPath || GivenAsOption(arguments, "--output", *request.outputPath));
    FUZZ_CHECK(!request.raw || Contains(arguments, "--raw"));

    // Written back out in both option forms, the request reads the same.
    std::vector<std::string> joined{"generate", "--title=" + request.title,
                                    "--author=" + request.author};
    // The options come in the other order and the command word goes last, so the result may not
    // depend on where they stand. A value that looks like an option, such as the title "--raw",
    // must still be read as the value of the name before it.
    std::vector<std::string> separate{"--author", request.author, "--title", request.title};
    if (request.inputPath) {
        joined.push_back("--input=" + *request.inputPath);
        separate.insert(separate.end(), {"--input", *request.inputPath});
    }
    if (request.outputPath) {
        joined.push_back("--output=" + *request.outputPath);
        separate.insert(separate.end(), {"--output", *request.outputPath});
    }
    if (request.raw) {
        joined.push_back("--raw");
        separate.push_back("--raw");
    }
    separate.push_back("generate");
    FUZZ_CHECK(SameRequest(ParseAs<cli::GenerateRequest>(joined), request));
    FUZZ_CHECK(SameRequest(ParseAs<cli::GenerateRequest>(separate), request));
}

std::string_view KindName(cli::TagKind kind)
{
    switch (kind) {
    case cli::TagKind::LineBreak:
        return "br";
    case cli::TagKind::CentredBlock:
        return "center";
    case cli::TagKind::LeftBlock:
        return "left";
    case cli::TagKind::Font:
        return "font";
    case cli::TagKind::Image:
        return "image";
    }
    // Reached only when the kind is none of the enumerators above; the abort then counts as a
    // failed property.
    std::abort();
}

void CheckTag(const Arguments &arguments, const cli::TagRequest &request)
{
    FUZZ_CHECK(Contains(arguments, "tag"));
    FUZZ_CHECK(Contains(arguments, KindName(request.kind)));
    const bool takesValues =
        request.kind == cli::TagKind::Font || request.kind == cli::TagKind::Image;
    // A font or an image carries exactly three values, the other kinds none.
    FUZZ_CHECK(request.values.size() == (takesValues ? 3U : 0U));
    for (const std::string &value : request.values) {
        // This shows only that each value was given; the round trip below compares the values in
        // order.
        FUZZ_CHECK(Contains(arguments, value));
    }
    FUZZ_CHECK(!request.raw || Contains(arguments, "--raw"));

    // After "--" every argument is a value, whatever it looks like.
    std::vector<std::string> written{"tag"};
    // The flag has to precede "--", since after it "--raw" would be read as a value.
    if (request.raw) {
        written.emplace_back("--raw");
    }
    written.emplace_back("--");
    written.emplace_back(KindName(request.kind));
    written.insert(written.end(), request.values.begin(), request.values.end());
    FUZZ_CHECK(SameRequest(ParseAs<cli::TagRequest>(written), request));

    // Building the tag either works or fails with a message, never otherwise.
    try {
        const markup::Text tag = cli::BuildTagText(request);
        FUZZ_CHECK(!tag.empty() && tag.front() == '<' && tag.back() == '>');
    } catch (const cli::CommandError &error) {
        // Only a request without the raw flag may be refused. An exception of another type is not
        // caught here and ends the run as a crash.
        FUZZ_CHECK(!request.raw);
        FUZZ_CHECK(error.what()[0] != '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The arguments are views into the fuzzer's buffer, so nothing made from them may outlive this
    // call.
    const Arguments arguments =
        SplitArguments(std::string_view(reinterpret_cast<const char *>(data), size));
    const cli::ParsedCommand parsed = cli::ParseArguments(arguments);
    // A variant without a value would match none of the branches below and make the final std::get
    // throw.
    FUZZ_CHECK(!parsed.valueless_by_exception());

    if (std::holds_alternative<cli::HelpRequest>(parsed)) {
        FUZZ_CHECK(Contains(arguments, "--help"));
    } else if (std::holds_alternative<cli::VersionRequest>(parsed)) {
        FUZZ_CHECK(Contains(arguments, "--version"));
    } else if (const auto *usage = std::get_if<cli::UsageError>(&parsed)) {
        FUZZ_CHECK(!usage->message.empty());
    } else if (const auto *generate = std::get_if<cli::GenerateRequest>(&parsed)) {
        CheckGenerate(arguments, *generate);
    } else {
        // The one alternative left is a tag. Should the variant hold anything else, std::get
        // throws and the run fails instead of passing unchecked.
        CheckTag(arguments, std::get<cli::TagRequest>(parsed));
    }
    return 0;
}
