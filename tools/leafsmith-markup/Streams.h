#pragma once

#include "Cp1251Text.h"

#include <QFile>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// Whole-file input and output for the command line, in as few system calls
// as the data allows. Paths are the raw bytes of the command line.
namespace cli {

// All bytes of a source. A regular file is mapped rather than read: copying
// it and touching every page of a fresh buffer costs far more than the
// markup itself. Other sources are read into a buffer that is not
// zero-filled first.
class ByteBuffer
{
public:
    markup::TextView view() const { return m_view; }

private:
    friend ByteBuffer ReadSource(const std::optional<std::string> &path);
    std::unique_ptr<QFile> m_mappedFile; // the mapping lives as long as the file
    std::unique_ptr<char[]> m_data;
    markup::TextView m_view;
};

// All bytes of the file, or of standard input without a path. Throws
// CommandError when the source cannot be opened or read.
ByteBuffer ReadSource(const std::optional<std::string> &path);

// Writes the bytes under exactly the name given, replacing an existing file
// only once everything is written; or to standard output without a path.
// Throws CommandError.
void WriteResult(const std::optional<std::string> &path, markup::TextView bytes);

void WriteToStandardOutput(markup::TextView bytes);

} // namespace cli
