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

std::string ReadBytes(const QString &path);
void WriteBytes(const QString &path, std::string_view bytes);

// The names of everything in the folder, hidden files included, sorted.
QStringList FolderEntries(const QString &folder);

std::string Utf8(const QString &text);

} // namespace tooltest
