// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Application.h"

#include "ArgumentParser.h"
#include "CommandError.h"
#include "Commands.h"
#include "ExportCommand.h"
#include "SameFile.h"
#include "SourceDecoding.h"
#include "Streams.h"
#include "Usage.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <variant>

#ifndef LEAFSMITH_VERSION
#error "LEAFSMITH_VERSION must be defined by the build"
#endif

namespace cli {

namespace {

// An empty view may hold a null pointer, as the default detail of PrintFailure does, so it is
// skipped. The result of the write is ignored because there is nowhere left to report it.
void PrintError(std::string_view text)
{
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

// In pieces, so that reporting a failure allocates nothing and cannot fail
// in turn when memory ran out.
void PrintFailure(std::string_view message, std::string_view detail = {})
{
    PrintError(kProgramName);
    PrintError(": ");
    PrintError(message);
    PrintError(detail);
    PrintError("\n");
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

// A command line that cannot be understood is returned as a value, not thrown, and ends with
// status 2, which sets it apart from the status 1 of a command that failed while running.
int Execute(const UsageError &error)
{
    PrintFailure(error.message);
    PrintError(ShortUsage());
    PrintError("Try 'leafsmith-markup --help' for more information.\n");
    return kExitUsage;
}

// Under --from auto, the user learns which encoding the source was found in,
// unless it is the one a source is in by default.
void TellFoundEncoding(const DecodedSource &source)
{
    if (source.encoding() == encodings::Encoding::Utf8)
        return;
    PrintError(kProgramName);
    PrintError(": input read as ");
    PrintError(encodings::EncodingName(source.encoding()));
    PrintError("\n");
}

int Execute(const GenerateRequest &request)
{
    // Comes before either file is opened, so a refusal leaves both as they were.
    RefuseOutputOverInput(request.inputPath, request.outputPath);
    SourceFile file(request.inputPath);
    // Declared after the file it is built on, so it is destroyed first, and outside the branch, so
    // the reference taken below stays valid until the book is written.
    std::optional<DecodedSource> decoded;
    if (NeedsDecoding(request.from)) {
        decoded.emplace(file, *request.from);
        // An empty name stands for "auto"; a user who named the encoding need not be told it.
        if (!request.from->named)
            TellFoundEncoding(*decoded);
    }
    ByteSource &source = decoded ? static_cast<ByteSource &>(*decoded) : file;
    if (request.outputPath) {
        OutputFile output(*request.outputPath);
        GenerateBook(request, source, output);
    } else {
        StandardOutput output;
        GenerateBook(request, source, output);
    }
    return kExitSuccess;
}

int Execute(const ExportRequest &request)
{
    RefuseOutputOverInput(request.inputPath, request.outputPath);
    // With --chapters the list goes to standard output and no book is written, even if an output
    // path was given.
    if (request.listChapters) {
        WriteToStandardOutput(ChapterList(request));
        return kExitSuccess;
    }
    ExportBookFile(request, PictureFolderOf(request));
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
    // Whatever goes wrong ends the command with a message and status 1;
    // nothing may escape to std::terminate.
    try {
        const ParsedCommand command = ParseArguments(arguments);
        const int status =
            std::visit([](const auto &request) { return Execute(request); }, command);
        // Inside the try block, so that an exception thrown here still ends in a message and
        // status 1 instead of the status already computed.
        CloseStandardOutput();
        return status;
    } catch (const NothingToProcess &error) {
        // NothingToProcess derives from CommandError, so its handler has to stand first; below the
        // other it would never run, and the message would gain the program's name.
        PrintError(error.what());
        PrintError("\n");
    } catch (const CommandError &error) {
        PrintFailure(error.what());
    } catch (const std::bad_alloc &) {
        // Also ahead of its base class, or running out of memory would be reported as an internal
        // error.
        PrintFailure("out of memory");
    } catch (const std::exception &error) {
        PrintFailure("internal error: ", error.what());
    } catch (...) {
        PrintFailure("internal error");
    }
    return kExitFailure;
}

} // namespace cli
