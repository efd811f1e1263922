// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "AtomicBookFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// As many links as the system itself follows in one path (SYMLOOP_MAX on
// Linux); beyond that the name is refused as the system would refuse it.
constexpr int kLinkDepth = 40;

// Tries for an unused temporary name before giving up; a clash needs two
// saves into one folder drawing the same 64 random bits.
constexpr int kNameAttempts = 16;

const char kWriteError[] = "Stream write error";

std::string SystemWords(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// The system's words without a full stop, blanks or line breaks at the end,
// so that they read as the end of our own sentence.
std::string AsSentenceEnd(std::string description)
{
    while (!description.empty() &&
           std::string_view(" \t\r\n.").find(description.back()) != std::string_view::npos) {
        description.pop_back();
    }
    return description;
}

// The path the user chose, made absolute and clean as the file dialog
// shows paths.
std::string FullPath(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

[[noreturn]] void ThrowCannotCreate(const std::string &path, const std::string &description,
                                    int error = 0)
{
    throw BookFileError(BookFileError::Stage::Creating,
                        "Cannot create file \"" + FullPath(path) + "\". " +
                            AsSentenceEnd(description),
                        error, path);
}

[[noreturn]] void ThrowCannotCreate(const std::string &path, int error)
{
    ThrowCannotCreate(path, SystemWords(error), error);
}

std::string FolderOf(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string NameOf(const std::string &file)
{
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The file a save under the path writes: a symbolic link is followed to the
// file it names, which need not exist yet. Nothing when the links go round.
std::optional<std::string> WrittenFile(const std::string &path)
{
    std::string file = path;
    for (int depth = 0; depth <= kLinkDepth; ++depth) {
        struct stat status
        {
        };
        if (::lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return file;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
        if (length < 0)
            return file;
        target.resize(std::size_t(length));
        file = target.starts_with('/') ? target : FolderOf(file) + '/' + target;
    }
    return std::nullopt;
}

// Why a name that exists cannot be written as a book: it is no regular file.
std::optional<std::string> NotARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return SystemWords(EISDIR);
    if (S_ISREG(mode))
        return std::nullopt;
    // Replacing these by a regular file would take a device, a pipe that
    // another program reads or a socket away from the system.
    if (S_ISFIFO(mode))
        return "It is a named pipe, not a regular file";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a regular file";
    return "It is not a regular file";
}

long NameMax(const std::string &folder)
{
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// Nothing depends on the system's random source: a name that is taken only
// costs another draw.
std::string RandomLetters()
{
    static thread_local std::mt19937_64 random{std::random_device{}() ^
                                               (std::uint64_t(::getpid()) << 32)};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = random();
    std::string letters;
    for (int i = 0; i < 12; ++i) {
        letters.push_back(kLetters[bits % (sizeof kLetters - 1)]);
        bits /= sizeof kLetters - 1;
    }
    return letters;
}

} // namespace

AtomicBookFile::AtomicBookFile(const std::string &path)
    : m_path(path)
{
    // Asked before anything is made, so that the refusals come with the
    // system's own words and leave the folder as it was:
    // - A read-only book: the rename needs only the folder's permission, so
    //   root would replace it. Read-only means no write permission bit at
    //   all, as the file manager shows it, for root as for anyone.
    // - A device, a pipe or a socket under the name would be replaced by a
    //   regular file, or block the save; only regular files are books.
    const std::optional<std::string> written = WrittenFile(path);
    if (!written)
        ThrowCannotCreate(path, ELOOP);
    m_folder = FolderOf(*written);
    m_name = NameOf(*written);

    struct stat target
    {
    };
    m_replacing = ::stat(written->c_str(), &target) == 0;
    if (m_replacing) {
        if (const auto why = NotARegularFile(target.st_mode))
            ThrowCannotCreate(path, *why);
        if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            ThrowCannotCreate(path, EACCES);
        if (::access(written->c_str(), W_OK) != 0)
            ThrowCannotCreate(path, errno);
        // The permission bits alone: no set-ID bit passes to a file the save made.
        m_mode = target.st_mode & 0777;
    }
    if (m_name.empty())
        ThrowCannotCreate(path, EISDIR);
    if (FullPath(*written).size() >= PATH_MAX)
        ThrowCannotCreate(path, ENAMETOOLONG);
    struct stat folder
    {
    };
    if (::stat(m_folder.c_str(), &folder) != 0)
        ThrowCannotCreate(path, errno);
    if (!S_ISDIR(folder.st_mode))
        ThrowCannotCreate(path, ENOTDIR);
    if (long(m_name.size()) > NameMax(m_folder))
        ThrowCannotCreate(path, ENAMETOOLONG);
    if (::access(m_folder.c_str(), W_OK | X_OK) != 0)
        ThrowCannotCreate(path, errno);

    if (!openUnnamed())
        openNamed();
    // The new book keeps the permissions of the one it replaces. A failure
    // here costs no byte of the book, so it does not stop the save.
    if (m_replacing)
        (void)::fchmod(m_fd, mode_t(m_mode));
}

AtomicBookFile::~AtomicBookFile()
{
    discard();
}

// A file without a name in the folder: it has no name to leave behind when
// the save fails or the process is killed. Until it is named, it is readable
// by its owner only; false when the file system cannot make one.
bool AtomicBookFile::openUnnamed()
{
#ifdef O_TMPFILE
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, m_replacing ? 0600 : 0666);
    if (m_fd >= 0)
        return true;
    // Older kernels take O_TMPFILE for O_DIRECTORY (EISDIR); file systems
    // without it say so (EOPNOTSUPP).
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        ThrowCannotCreate(m_path, errno);
#endif
    return false;
}

// A hidden file beside the target, under a short name of its own, so that
// the longest name the folder takes can still replace a book.
void AtomicBookFile::openNamed()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = unusedName();
        m_fd = ::open((m_folder + '/' + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      m_replacing ? 0600 : 0666);
        if (m_fd >= 0) {
            m_temporaryName = name;
            return;
        }
        if (errno != EEXIST)
            ThrowCannotCreate(m_path, errno);
    }
    ThrowCannotCreate(m_path, EEXIST);
}

std::string AtomicBookFile::unusedName() const
{
    return ".leafsmith-" + RandomLetters();
}

void AtomicBookFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        failWriting(EBADF);
    // A full disk or a file size limit takes part of a write and refuses the
    // rest: every short write is followed up until the system says why.
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failWriting(errno);
        // No byte taken and no reason given: said as the device's failure,
        // not as a full disk, which only the system may report.
        if (written == 0)
            failWriting(EIO);
        bytes.remove_prefix(std::size_t(written));
        m_written += written;
    }
    startWriteback();
}

void AtomicBookFile::restart()
{
    if (m_fd < 0)
        failWriting(EBADF);
    if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
        failWriting(errno);
    m_written = 0;
    m_writebackStarted = 0;
}

// A large book goes to the disk while the rest of it is still being made,
// so that the one sync at the end waits for its last stretch alone. This
// only starts the writing, as the system would later on its own: nothing is
// promised until commit() has synced the file, and a failure here is met
// again there.
void AtomicBookFile::startWriteback()
{
    constexpr std::int64_t kStretch = std::int64_t{8} << 20;
    if (m_written - m_writebackStarted < kStretch)
        return;
    ::sync_file_range(m_fd, m_writebackStarted, m_written - m_writebackStarted,
                      SYNC_FILE_RANGE_WRITE);
    m_writebackStarted = m_written;
}

// The unnamed file gets a name in the folder through its entry in /proc, as
// open(2) shows; where /proc is missing, by its descriptor alone, which the
// system allows to privileged processes. 0 or the error.
int AtomicBookFile::linkUnnamed(const std::string &name)
{
    const std::string linkPath = m_folder + '/' + name;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, linkPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    if (error == ENOENT && ::linkat(m_fd, "", AT_FDCWD, linkPath.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return error;
}

void AtomicBookFile::commit()
{
    if (m_fd < 0)
        failWriting(EBADF);
    // One sync for the whole book, before it takes the name. A file system
    // that writes behind (NFS, a thin volume) may report the full disk only
    // here.
    if (::fsync(m_fd) != 0)
        failWriting(errno);

    bool named = false;
    if (m_temporaryName.empty()) {
        // A new book takes its name at once; linking never replaces, so a
        // file that appeared under the name since is replaced as below.
        if (!m_replacing) {
            const int error = linkUnnamed(m_name);
            if (error != 0 && error != EEXIST)
                failNaming(error);
            named = error == 0;
        }
        // Linking cannot replace an existing name: the file gets a
        // temporary one, which the rename then moves over the old book.
        for (int attempt = 0; !named && m_temporaryName.empty(); ++attempt) {
            if (attempt == kNameAttempts)
                failNaming(EEXIST);
            const std::string name = unusedName();
            const int error = linkUnnamed(name);
            if (error == 0)
                m_temporaryName = name;
            else if (error != EEXIST)
                failNaming(error);
        }
    }
    if (!named) {
        const std::string from = m_folder + '/' + m_temporaryName;
        const std::string to = m_folder + '/' + m_name;
        if (::rename(from.c_str(), to.c_str()) != 0)
            failNaming(errno);
        m_temporaryName.clear();
    }
    ::close(m_fd);
    m_fd = -1;

    // The new name itself reaches the disk with the folder. The book is in
    // place by now, but a failure here means it may not survive a crash, so
    // it is not reported as saved.
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const bool synced = ::fsync(folder) == 0;
        const int error = synced ? 0 : errno;
        ::close(folder);
        if (!synced)
            throw BookFileError(BookFileError::Stage::Writing, kWriteError, error, m_path);
    }
    // A folder that cannot be read (write and search permission only) cannot
    // be opened to sync; the book is saved all the same.
}

void AtomicBookFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaryName.empty()) {
        ::unlink((m_folder + '/' + m_temporaryName).c_str());
        m_temporaryName.clear();
    }
}

void AtomicBookFile::failWriting(int error)
{
    // The old book stays as it was, and the new file goes.
    discard();
    throw BookFileError(BookFileError::Stage::Writing, kWriteError, error, m_path);
}

void AtomicBookFile::failNaming(int error)
{
    discard();
    ThrowCannotCreate(m_path, error);
}

void WriteBookFile(const std::string &path, std::string_view bytes)
{
    AtomicBookFile file(path);
    file.write(bytes);
    file.commit();
}

bool BookFileExists(const std::string &path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0;
}

} // namespace platform
