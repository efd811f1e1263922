// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookSamples.h"

#include "BookText.h"
#include "XmlText.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

// Builds book text in memory and runs outside checkers on temporary files. BookOf joins UTF-8
// pieces and passes the whole to U16 for conversion; a body with bare LF line ends goes through
// Crlf first, because BookOf places its break tags by CR. A check takes a program path from
// FindProgram, an input file from ScratchFolder, and the exit code and both output streams from
// RunProgram. Calls share only the process environment, which started programs inherit and
// FindProgram reads for PATH.
extern char **environ;

namespace exporttest {

std::string Crlf(std::string_view lines)
{
    std::string text;
    for (const char c : lines) {
        // Expects bare LF: "a\nb" becomes "a\r\nb", but a CR already there is kept, so "a\r\n"
        // would become "a\r\r\n".
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    return text;
}

std::u16string U16(std::string_view utf8)
{
    const std::optional<std::u16string> text = bookexport::Utf16OfUtf8(utf8);
    // Bad input throws, so a mistyped sample stops the test instead of being compared as an empty
    // text.
    if (!text) {
        throw std::invalid_argument("test text is not UTF-8");
    }
    return *text;
}

std::u16string BookOf(std::string_view title, std::string_view author, std::string_view body)
{
    // The book's fixed parts are ASCII, so the UTF-8 text can be put
    // together around them as the windows-1251 book is.
    std::string book(markup::kHeaderLiteral);
    book.append(title).append(markup::kLineEndTags).append(markup::kCrLf);
    book.append(author).append(markup::kLineEndTags).append(markup::kCrLf);
    for (const char c : body) {
        // The tag goes in front of the CR and the CR LF stays: "a\r\nb" becomes "a<BR>\r\nb". A
        // lone LF gets no tag.
        if (c == markup::kCr) {
            book.append(markup::kBreakTag);
        }
        book += c;
    }
    return U16(book);
}

bookexport::ExportStamp FixedStamp()
{
    return {"01234567-89ab-4cde-8f01-23456789abcd", "2026-01-02", "2026-01-02T03:04:05Z",
            "Leafsmith test"};
}

std::filesystem::path PictureFolder()
{
    return LEAFSMITH_TEST_PICTURES;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "leafsmith-export-XXXXXX");
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder");
    }
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path ScratchFolder::write(const std::string &name, std::string_view bytes) const
{
    const std::filesystem::path path = m_path / name;
    // Lets the name contain subfolders, as in "images/dot.png".
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
    return path;
}

std::string ReadFileBytes(const std::filesystem::path &path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

std::optional<std::filesystem::path> FindProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Waits for the program to end before returning. The list must not be empty, since its first
// element names the program, which posix_spawnp looks up on PATH when it has no slash.
ProgramRun RunProgram(const std::vector<std::string> &arguments)
{
    // Output goes to files, not pipes, so a talkative program cannot block on a full pipe while
    // this function waits. The folder vanishes on return, so both files are read before that.
    ScratchFolder folder;
    const std::string outPath = folder.path() / "out";
    const std::string errPath = folder.path() / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input meets its end at once instead of waiting for the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char *> argv;
    for (const std::string &argument : arguments) {
        // The pointers borrow from the caller's strings, which outlive the call; the cast only
        // meets posix_spawnp's signature.
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    // posix_spawnp returns its error code directly; exitCode then keeps its initial -1.
    if (error != 0) {
        run.err = "cannot start " + arguments.front();
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and also gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFileBytes(outPath);
    run.err = ReadFileBytes(errPath);
    return run;
}

std::string Fb2SchemaErrors(std::string_view fb2)
{
    const auto xmllint = FindProgram("xmllint");
    if (!xmllint) {
        return "xmllint is not installed (Debian package libxml2-utils)";
    }
    ScratchFolder folder;
    const auto file = folder.write("book.fb2", fb2);
    const ProgramRun run = RunProgram(
        {xmllint->string(), "--noout", "--nonet", "--schema", LEAFSMITH_FB2_SCHEMA, file.string()});
    return run.exitCode == 0 ? std::string() : run.out + run.err;
}

std::vector<std::string> SchemaGenres()
{
    const std::string schema = ReadFileBytes(
        std::filesystem::path(LEAFSMITH_FB2_SCHEMA).parent_path() / "FictionBookGenres.xsd");
    const std::regex value("<xs:enumeration value=\"([^\"]+)\"/>");
    std::vector<std::string> codes;
    for (auto it = std::sregex_iterator(schema.begin(), schema.end(), value);
         it != std::sregex_iterator(); ++it) {
        // Group 1 is the text between the quotes, without the surrounding element.
        codes.push_back((*it)[1].str());
    }
    return codes;
}

std::vector<std::string> EpubCheckCommand()
{
    const std::filesystem::path jar = "/usr/share/java/epubcheck.jar";
    // Both java and the jar must be present; otherwise the wrapper is tried.
    if (const auto java = FindProgram("java"); java && std::filesystem::exists(jar)) {
        return {java->string(), "-jar", jar.string()};
    }
    // Debian's wrapper, where it runs.
    if (const auto wrapper = FindProgram("epubcheck")) {
        return {wrapper->string()};
    }
    return {};
}

} // namespace exporttest
