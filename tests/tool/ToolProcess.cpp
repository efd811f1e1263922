// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ToolProcess.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

// POSIX leaves this declaration to the program; both spawns pass it on so that the child inherits
// the whole environment.
extern char **environ;

namespace tooltest {

std::string ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + Utf8(path));
    return file.readAll().toStdString();
}

// A short write counts as a failure too, so a test never goes on with part of its input.
void WriteBytes(const QString &path, std::string_view bytes)
{
    QFile file(path);
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), size) != size) {
        throw std::runtime_error("cannot write " + Utf8(path));
    }
}

QStringList FolderEntries(const QString &folder)
{
    // QDir::System brings in what is neither a plain file nor a folder, such as a FIFO or a broken
    // link.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

namespace {

// Reaps the child and returns its exit code, or -1 when a signal ended it. A signal that
// interrupts the wait itself only restarts it.
int WaitFor(int pid, const std::string &program)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + program);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pointers lead into the caller's strings, which must stay alive and unchanged until the
// spawn. The program's path goes first, as argv[0], and the null pointer marks the end.
std::vector<char *> Argv(std::string &program, std::vector<std::string> &arguments)
{
    std::vector<char *> argv{program.data()};
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// Takes the program and its arguments by value because Argv needs strings it may point into as
// writable. The streams folder goes away on return, so the results are read into the ToolRun
// before that.
ToolRun RunProgram(std::string program, std::vector<std::string> arguments, std::string_view input,
                   const std::optional<std::string> &outputPath = std::nullopt)
{
    // Files rather than pipes for the three streams: nothing can block, and
    // the bytes arrive exactly as the program wrote them.
    QTemporaryDir streams;
    if (!streams.isValid())
        throw std::runtime_error("no temporary folder for the streams");
    const QByteArray inPath = QFile::encodeName(streams.filePath(QStringLiteral("in")));
    const QByteArray outPath = outputPath
                                   ? QByteArray::fromStdString(*outputPath)
                                   : QFile::encodeName(streams.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(streams.filePath(QStringLiteral("err")));
    WriteBytes(streams.filePath(QStringLiteral("in")), input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<char *> argv = Argv(program, arguments);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and does not search PATH, so
    // `program` has to be a path.
    const int spawnError =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        throw std::runtime_error("cannot start " + program);

    ToolRun run;
    // The wait comes before the reads: only after the exit are the files complete.
    run.exitCode = WaitFor(pid, program);
    // A path given by the caller is not read back; /dev/full, for one, would yield zero bytes
    // without end.
    if (!outputPath)
        run.out = ReadBytes(streams.filePath(QStringLiteral("out")));
    run.err = ReadBytes(streams.filePath(QStringLiteral("err")));
    return run;
}

} // namespace

ToolRun RunTool(const std::vector<std::string> &arguments, std::string_view input)
{
    return RunProgram(LEAFSMITH_MARKUP_TOOL, arguments, input);
}

ToolRun RunToolFromPipe(const std::vector<std::string> &arguments, std::string_view input)
{
    // After -c and the script, sh takes the next word as $0 and the rest as "$@", so arguments
    // with spaces or quotes arrive intact. The pipeline's exit code is that of its last command,
    // the tool; a death by signal shows as a code above 128, not as -1.
    std::vector<std::string> shellArguments{"-c", R"(cat | "$0" "$@")", LEAFSMITH_MARKUP_TOOL};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/sh", std::move(shellArguments), input);
}

ToolRun RunToolWithOutputTo(const std::vector<std::string> &arguments, std::string_view input,
                            const std::string &outputPath)
{
    return RunProgram(LEAFSMITH_MARKUP_TOOL, arguments, input, outputPath);
}

// The division rounds down, so 4096 gives 8 blocks but 1000 gives 1, a limit of 512 bytes. Here $0
// is the limit and "$@" the tool with its arguments. Standard output and error are files here, so
// the limit holds for them too.
ToolRun RunToolWithFileSizeLimit(const std::vector<std::string> &arguments, std::string_view input,
                                 std::size_t bytes)
{
    // The limit is in blocks of 512 bytes; an ignored signal stays ignored
    // across exec, so the write fails with EFBIG instead.
    std::vector<std::string> shellArguments{"-c", R"(trap '' XFSZ; ulimit -f "$0"; exec "$@")",
                                            std::to_string(bytes / 512), LEAFSMITH_MARKUP_TOOL};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/sh", std::move(shellArguments), input);
}

// env sets the variables only for the program it starts, so neither this process nor env itself
// loads the library.
ToolRun RunToolWithPreload(const std::vector<std::string> &arguments, std::string_view input,
                           const std::string &library)
{
    // Under AddressSanitizer its runtime must otherwise come first of all.
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    // Options already set are kept and ours is added after a colon: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    std::string sanitizerOptions = sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "";
    sanitizerOptions += "verify_asan_link_order=0";
    std::vector<std::string> envArguments{
        "LD_PRELOAD=" + library, "ASAN_OPTIONS=" + sanitizerOptions, LEAFSMITH_MARKUP_TOOL};
    envArguments.insert(envArguments.end(), arguments.begin(), arguments.end());
    return RunProgram("/usr/bin/env", std::move(envArguments), input);
}

RunningTool::RunningTool(const std::vector<std::string> &arguments)
{
    if (!m_folder.isValid())
        throw std::runtime_error("no temporary folder for standard error");
    int pipeEnds[2];
    // The child must not inherit either end as it is: holding the read end itself, it would never
    // notice that this side closed the pipe. The dup2 below gives it a descriptor 1 without the
    // close-on-exec flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    const QByteArray errPath = QFile::encodeName(m_folder.filePath(QStringLiteral("err")));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::string program = LEAFSMITH_MARKUP_TOOL;
    std::vector<std::string> copies = arguments;
    std::vector<char *> argv = Argv(program, copies);
    pid_t pid = 0;
    const int spawnError =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The write end is closed here first, since finish() sees the end of the output only once no
    // process holds that end.
    m_out = pipeEnds[0];
    // A constructor that throws gets no destructor call, so the read end is closed by hand.
    if (spawnError != 0) {
        ::close(m_out);
        throw std::runtime_error("cannot start " + program);
    }
    m_pid = pid;
}

// Cleans up after a test that left before finish(), which otherwise sets both members to -1 and
// leaves nothing to do. The pipe is closed before the wait; in the other order a program blocked
// on a full pipe would never end.
RunningTool::~RunningTool()
{
    if (m_out >= 0)
        ::close(m_out);
    // With its output closed the program ends at its next write, if not
    // before.
    if (m_pid > 0) {
        int status = 0;
        // An error other than EINTR just ends the loop, as a destructor must not throw.
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Takes nothing out of the pipe, so finish() still gets every byte. It has no time limit, but also
// returns when the program closes its output without writing.
void RunningTool::awaitOutput()
{
    pollfd readable{m_out, POLLIN, 0};
    while (::poll(&readable, 1, -1) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for output");
    }
}

// Drains the pipe before waiting, because a program with more output than the pipe holds cannot
// exit until it is read. Call it once: a second call would read from descriptor -1 and throw.
ToolRun RunningTool::finish()
{
    ToolRun run;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(m_out, buffer, sizeof buffer);
        if (count > 0)
            run.out.append(buffer, std::size_t(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            throw std::runtime_error("cannot read the output");
    }
    ::close(m_out);
    m_out = -1;
    run.exitCode = WaitFor(m_pid, LEAFSMITH_MARKUP_TOOL);
    // The id is free for reuse once the child is reaped, so the destructor must not wait for it
    // again.
    m_pid = -1;
    run.err = ReadBytes(m_folder.filePath(QStringLiteral("err")));
    return run;
}

} // namespace tooltest
