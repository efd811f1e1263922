// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "Cp1251Text.h"

#include "AtomicBookFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where generate reads the source and writes the book, a slice at a time.
// Paths are the raw bytes of the command line.
namespace cli {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to `capacity` bytes and returns how many; 0 only at the end.
    // Throws CommandError.
    virtual std::size_t read(char *buffer, std::size_t capacity) = 0;

    // The next part of the source, read into `buffer`: up to `capacity`
    // bytes and at least `wanted` unless the source ends first; empty only
    // at the end. Throws CommandError.
    std::string_view next(char *buffer, std::size_t capacity, std::size_t wanted = 1);
};

class BookOutput
{
public:
    virtual ~BookOutput() = default;
    // Called once there is something to write, before the first write.
    virtual void open() = 0;
    virtual void write(markup::TextView bytes) = 0;
    // The whole book is written. Throws CommandError, as the others do.
    virtual void finish() = 0;
};

// A descriptor that is closed when it goes, so that no path out of a
// constructor leaks it; standard input, which the program was given, is
// borrowed and stays open.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    static FileDescriptor Owned(int fd) { return FileDescriptor(fd, true); }
    static FileDescriptor Borrowed(int fd) { return FileDescriptor(fd, false); }
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;

    int get() const { return m_fd; }

private:
    FileDescriptor(int fd, bool owned)
        : m_fd(fd)
        , m_owned(owned)
    {}

    int m_fd = -1;
    bool m_owned = false;
};

// A file, or standard input without a path, read with read() into the
// caller's buffer. Mapping a large chapter instead saves the copy out of the
// page cache, but every page mapped is a change to the page tables, and on a
// virtual machine that costs more than the copy: a 64 MiB chapter took
// twice as long mapped as read. A regular file that ends before the size it
// had when it was opened is reported as cut short.
class SourceFile : public ByteSource
{
public:
    // Throws CommandError when the source cannot be opened.
    explicit SourceFile(const std::optional<std::string> &path);

    std::size_t read(char *buffer, std::size_t capacity) override;

private:
    [[noreturn]] void fail(const std::string &why) const;
    [[noreturn]] void failCutShort() const;

    FileDescriptor m_fd;
    std::string m_name;
    // What a regular file still held when it was opened; reading must get
    // all of it.
    std::optional<std::int64_t> m_expected;
    std::int64_t m_read = 0;
};

// The book as it is made; a failure part-way leaves what was written.
class StandardOutput : public BookOutput
{
public:
    void open() override;
    void write(markup::TextView bytes) override;
    void finish() override {}
};

// Exactly the named file, replaced only once the whole book is written and
// on the disk; a failure leaves the old file and nothing temporary.
class OutputFile : public BookOutput
{
public:
    // How a write that fails part-way is told.
    enum class WriteFailure
    {
        // In Save's words, "Stream write error", as the window says it.
        AsSave,
        // The file and the system's reason: `cannot write "<path>": No
        // space left on device`.
        Named,
    };

    explicit OutputFile(std::string path, WriteFailure failure = WriteFailure::AsSave)
        : m_path(std::move(path))
        , m_failure(failure)
    {}
    void open() override;
    void write(markup::TextView bytes) override;
    void finish() override;
    // What was written is forgotten, for a book made again from its start.
    void restart();

private:
    [[noreturn]] void fail(const platform::BookFileError &error) const;

    std::string m_path;
    WriteFailure m_failure;
    std::optional<platform::AtomicBookFile> m_writer;
};

// The whole of a source, for the readings that need all of it at once.
// Throws CommandError.
std::string ReadWhole(ByteSource &source);

// For the short outputs: help, version, tags. Throws CommandError.
void WriteToStandardOutput(markup::TextView bytes);

// Closes standard output once the command is done, as coreutils' programs
// do: a file system that writes behind (NFS, a failing disk) reports an
// error only here, and a book that did not reach the disk must not end with
// success. Standard output that was closed from the start is no error.
// Throws CommandError.
void CloseStandardOutput();

} // namespace cli
