// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Streams.h"

#include "CommandError.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// Reads and writes through plain descriptor calls and turns failures into a CommandError that says
// what could not be read or written. A SourceFile notes at opening how much a regular file should
// yield and compares its running count with that at the end of input; next and ReadWhole loop over
// the virtual read. An output is opened, written and finished in that order, either straight to
// descriptor 1 or through an AtomicBookFile that is committed last.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

std::string SystemWords(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

[[noreturn]] void FailStandardOutput(int error)
{
    throw CommandError("cannot write to standard output: " + SystemWords(error));
}

void OpenStandardOutput()
{
    // Fails when the descriptor is closed and changes nothing otherwise. Write makes no system
    // call for empty text, so there only this check notices.
    if (::fcntl(kStandardOutput, F_GETFD) < 0)
        FailStandardOutput(errno);
}

// Every byte, or the system's reason why not: a short write is followed up
// until the system says why it stopped.
void Write(markup::TextView bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(kStandardOutput, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Only a negative result sets errno. A count of 0 with bytes still to go brings no reason,
        // so it is told as EIO instead of being tried for ever.
        if (written <= 0)
            FailStandardOutput(written < 0 ? errno : EIO);
        bytes.remove_prefix(std::size_t(written));
    }
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_owned(std::exchange(other.m_owned, false))
{}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        // Takes the old descriptor and closes it, if owned, at the end of this block. Without the
        // self check, moving an object onto itself would close the descriptor it should keep.
        FileDescriptor gone(std::move(*this));
        m_fd = std::exchange(other.m_fd, -1);
        m_owned = std::exchange(other.m_owned, false);
    }
    return *this;
}

SourceFile::SourceFile(const std::optional<std::string> &path)
{
    if (path) {
        m_name = '"' + *path + '"';
        m_fd = FileDescriptor::Owned(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
        if (m_fd.get() < 0)
            fail(SystemWords(errno));
    } else {
        m_name = "standard input";
        m_fd = FileDescriptor::Borrowed(kStandardInput);
    }
    struct stat status
    {
    };
    if (::fstat(m_fd.get(), &status) != 0)
        fail(SystemWords(errno));
    // A folder opens, but reads nothing.
    if (path && S_ISDIR(status.st_mode))
        fail("file to open is a directory");
    // Pipes and terminals have no size to hold them to.
    if (S_ISREG(status.st_mode)) {
        // Redirected input may already be partly read: a file of 1000 bytes with the position at
        // 200 leaves 800 to expect.
        const off_t position = ::lseek(m_fd.get(), 0, SEEK_CUR);
        m_expected = std::int64_t(status.st_size) - std::int64_t(position < 0 ? 0 : position);
    }
}

std::size_t SourceFile::read(char *buffer, std::size_t capacity)
{
    ssize_t count = 0;
    do {
        count = ::read(m_fd.get(), buffer, capacity);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        fail(SystemWords(errno));
    // A file that grew is accepted, as only a smaller total fails. The capacity must be above
    // zero: a count of 0 means the end.
    m_read += count;
    if (count == 0 && m_expected && m_read < *m_expected)
        failCutShort();
    return static_cast<std::size_t>(count);
}

// The wanted size must not exceed the capacity, or a full buffer would lead to a read of 0 bytes.
// With 4 wanted and room for 10, reads of 3 and 5 return 8.
std::string_view ByteSource::next(char *buffer, std::size_t capacity, std::size_t wanted)
{
    std::size_t size = 0;
    while (size < wanted) {
        const std::size_t count = read(buffer + size, capacity - size);
        if (count == 0)
            break;
        size += count;
    }
    return {buffer, size};
}

void SourceFile::failCutShort() const
{
    fail("it ended after " + std::to_string(m_read) + " of its " + std::to_string(*m_expected) +
         " bytes; it was cut short while it was read");
}

void SourceFile::fail(const std::string &why) const
{
    throw CommandError("cannot read " + m_name + ": " + why);
}

void StandardOutput::open()
{
    OpenStandardOutput();
}

void StandardOutput::write(markup::TextView bytes)
{
    Write(bytes);
}

void OutputFile::open()
{
    try {
        m_writer.emplace(m_path);
    } catch (const platform::BookFileError &error) {
        fail(error);
    }
}

// Needs an open that succeeded, as restart and finish do: m_writer is empty until then.
void OutputFile::write(markup::TextView bytes)
{
    try {
        m_writer->write(bytes);
    } catch (const platform::BookFileError &error) {
        fail(error);
    }
}

void OutputFile::restart()
{
    try {
        m_writer->restart();
    } catch (const platform::BookFileError &error) {
        fail(error);
    }
}

void OutputFile::finish()
{
    try {
        m_writer->commit();
    } catch (const platform::BookFileError &error) {
        fail(error);
    }
}

// The system's reason is used only when all three conditions hold; a failure in another stage, or
// with error number 0, keeps the exception's own text.
void OutputFile::fail(const platform::BookFileError &error) const
{
    // "Cannot create file" names the file and the reason already.
    if (m_failure == WriteFailure::Named &&
        error.stage() == platform::BookFileError::Stage::Writing && error.systemError() != 0)
        throw CommandError("cannot write \"" + m_path + "\": " + SystemWords(error.systemError()));
    throw CommandError(error.what());
}

std::string ReadWhole(ByteSource &source)
{
    constexpr std::size_t kSlice = std::size_t{256} << 10;
    std::string bytes;
    for (;;) {
        const std::size_t size = bytes.size();
        // Grows by a whole slice, then shrinks to what arrived, so the last, empty read leaves no
        // padding.
        bytes.resize(size + kSlice);
        const std::size_t count = source.read(bytes.data() + size, kSlice);
        bytes.resize(size + count);
        if (count == 0)
            return bytes;
    }
}

void WriteToStandardOutput(markup::TextView bytes)
{
    OpenStandardOutput();
    Write(bytes);
}

void CloseStandardOutput()
{
    if (::close(kStandardOutput) != 0 && errno != EBADF)
        FailStandardOutput(errno);
}

} // namespace cli
