#include "Application.h"

#include "ArgumentParser.h"
#include "CommandError.h"
#include "Commands.h"
#include "Streams.h"
#include "Usage.h"

#include <cstdio>
#include <new>
#include <string>
#include <variant>

#ifndef LEAFSMITH_VERSION
#error "LEAFSMITH_VERSION must be defined by the build"
#endif

namespace cli {

namespace {

void PrintError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void PrintFailure(std::string_view message)
{
    PrintError(std::string(kProgramName) + ": " + std::string(message) + "\n");
}

int Execute(const HelpRequest &)
{
    WriteToStandardOutput(FullHelp());
    return kExitSuccess;
}

int Execute(const VersionRequest &)
{
    WriteToStandardOutput(std::string(kProgramName) + " " + LEAFSMITH_VERSION + "\n");
    return kExitSuccess;
}

int Execute(const UsageError &error)
{
    PrintFailure(error.message);
    PrintError(ShortUsage());
    PrintError("Try 'leafsmith-markup --help' for more information.\n");
    return kExitUsage;
}

int Execute(const GenerateRequest &request)
{
    const ByteBuffer source = ReadSource(request.inputPath);
    WriteResult(request.outputPath, GenerateBookText(request, source.view()));
    return kExitSuccess;
}

int Execute(const TagRequest &request)
{
    WriteToStandardOutput(BuildTagText(request));
    return kExitSuccess;
}

} // namespace

int RunCommandLine(std::span<const std::string_view> arguments)
{
    const ParsedCommand command = ParseArguments(arguments);
    try {
        return std::visit([](const auto &request) { return Execute(request); }, command);
    } catch (const NothingToProcess &error) {
        PrintError(std::string(error.what()) + "\n");
    } catch (const CommandError &error) {
        PrintFailure(error.what());
    } catch (const std::bad_alloc &) {
        PrintFailure("out of memory");
    }
    return kExitFailure;
}

} // namespace cli
