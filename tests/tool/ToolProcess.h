// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

// Runs the built leafsmith-markup as a script would: arguments as raw bytes,
// standard input from bytes, standard output and error captured whole.
namespace tooltest {

struct ToolRun
{
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ToolRun RunTool(const std::vector<std::string> &arguments, std::string_view input = {});

// The same, but standard input is a pipe, whose size is not known up front.
ToolRun RunToolFromPipe(const std::vector<std::string> &arguments, std::string_view input);

// Standard output goes to the named file (such as /dev/full); `out` stays
// empty.
ToolRun RunToolWithOutputTo(const std::vector<std::string> &arguments, std::string_view input,
                            const std::string &outputPath);

// No file the program writes may grow beyond `bytes`: a write past that fails
// as on a full disk (the signal that would end the program is ignored).
ToolRun RunToolWithFileSizeLimit(const std::vector<std::string> &arguments, std::string_view input,
                                 std::size_t bytes);

// The program with the shared library `library` loaded ahead of the C
// library, to make a system call fail where no real device can be made to.
ToolRun RunToolWithPreload(const std::vector<std::string> &arguments, std::string_view input,
                           const std::string &library);

// The program running, its standard output a pipe that only this side
// drains: until it does, the program stops at its first large write.
class RunningTool
{
public:
    explicit RunningTool(const std::vector<std::string> &arguments);
    ~RunningTool();
    RunningTool(const RunningTool &) = delete;
    RunningTool &operator=(const RunningTool &) = delete;

    // Waits until the program has written something.
    void awaitOutput();
    // Reads standard output to its end and waits for the program.
    ToolRun finish();

private:
    int m_pid = -1;
    int m_out = -1;
    QTemporaryDir m_folder; // standard error goes to a file in it
};

std::string ReadBytes(const QString &path);
void WriteBytes(const QString &path, std::string_view bytes);

// The names of everything in the folder, hidden files included, sorted.
QStringList FolderEntries(const QString &folder);

std::string Utf8(const QString &text);

} // namespace tooltest
