// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Writing a book file whole or not at all, on the system's own calls: no Qt,
// so that the command line shares it with the window. Paths are file-system
// bytes (what QFile::encodeName gives the window).
namespace platform {

// A book file that could not be written; what() is the message for the user,
// UTF-8: either
//   Cannot create file "<full path>". <the system's description>
// or "Stream write error". The system's error number comes along, so that a
// caller with words of its own (a full disk named as such) need not guess
// from the message.
class BookFileError : public std::runtime_error
{
public:
    enum class Stage
    {
        Creating, // "Cannot create file": the name could not be had
        Writing,  // "Stream write error": the bytes did not all get there
    };

    BookFileError(Stage stage, const std::string &message, int systemError, std::string path)
        : std::runtime_error(message)
        , m_stage(stage)
        , m_systemError(systemError)
        , m_path(std::move(path))
    {}

    Stage stage() const { return m_stage; }
    // The errno the system gave, or 0 where the refusal is the program's own
    // (a pipe or a device under the name).
    int systemError() const { return m_systemError; }
    // The path as it was given to be written.
    const std::string &path() const { return m_path; }

private:
    Stage m_stage;
    int m_systemError;
    std::string m_path;
};

// A book file that replaces the file of its name whole or not at all. The
// bytes go to a new file in the target's folder, on Linux one without a name
// (O_TMPFILE); only when every byte is on the disk does commit() give it the
// target's name, in one step, and make the name itself durable. Until then a
// file that bears the name keeps every byte, and an AtomicBookFile that goes
// without a commit, or a process killed while it writes, leaves nothing
// behind. A symbolic link is followed: the file it names is replaced and the
// link stays.
class AtomicBookFile
{
public:
    // Throws "Cannot create file" when no file can be made under that name:
    // the folder is missing or not writable, the name is a folder, a device,
    // a pipe or a socket, or too long, an existing file is read-only.
    explicit AtomicBookFile(const std::string &path);
    ~AtomicBookFile();

    AtomicBookFile(const AtomicBookFile &) = delete;
    AtomicBookFile &operator=(const AtomicBookFile &) = delete;

    // Hands the bytes to the system; throws "Stream write error" when they
    // do not all get there (the disk is full, a file size limit). Nothing is
    // synced yet.
    void write(std::string_view bytes);

    // Forgets every byte written, for a file that is made again from its
    // start; throws "Stream write error" when the system refuses.
    void restart();

    // Puts the file on the disk and gives it the target's name; throws
    // "Stream write error" when the file could not be finished, "Cannot
    // create file" when the system refuses the name.
    void commit();

private:
    [[noreturn]] void failWriting(int error);
    void startWriteback();
    [[noreturn]] void failNaming(int error);
    void discard();
    bool openUnnamed();
    void openNamed();
    int linkUnnamed(const std::string &name);
    std::string unusedName() const;

    std::string m_path;   // as given, for the messages
    std::string m_folder; // of the file that is replaced, links followed
    std::string m_name;   // of that file within the folder
    bool m_replacing = false;
    unsigned m_mode = 0; // the permissions of the file replaced
    int m_folderFd = -1;
    int m_fd = -1;
    // The new file's name while it has one that is not the target's.
    std::string m_temporaryName;
    bool m_syncFolder = true;
    // Bytes written so far, and how many of them the disk has been asked to
    // take already.
    std::int64_t m_written = 0;
    std::int64_t m_writebackStarted = 0;
};

// The whole save: the file is created, written and committed.
void WriteBookFile(const std::string &path, std::string_view bytes);

// True when something already bears the name, a symbolic link that points
// nowhere included: writing under the name would replace it.
bool BookFileExists(const std::string &path);

} // namespace platform
