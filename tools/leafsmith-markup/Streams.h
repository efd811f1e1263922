#pragma once

#include "Cp1251Text.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

// Whole-file input and output for the command line, in as few system calls
// as the data allows. Paths are the raw bytes of the command line.
namespace cli {

// Bytes read in one piece. Not zero-filled before the read, which matters
// for sources of many megabytes.
class ByteBuffer
{
public:
    markup::TextView view() const { return {m_data.get(), m_size}; }

private:
    friend ByteBuffer ReadSource(const std::optional<std::string> &path);
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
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
