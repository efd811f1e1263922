#include "ToolProcess.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char **environ;

namespace tooltest {

std::string ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + Utf8(path));
    return file.readAll().toStdString();
}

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
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string Utf8(const QString &text)
{
    return text.toStdString();
}

namespace {

ToolRun RunProgram(std::string program, std::vector<std::string> arguments, std::string_view input)
{
    // Files rather than pipes for the three streams: nothing can block, and
    // the bytes arrive exactly as the program wrote them.
    QTemporaryDir streams;
    if (!streams.isValid())
        throw std::runtime_error("no temporary folder for the streams");
    const QByteArray inPath = QFile::encodeName(streams.filePath(QStringLiteral("in")));
    const QByteArray outPath = QFile::encodeName(streams.filePath(QStringLiteral("out")));
    const QByteArray errPath = QFile::encodeName(streams.filePath(QStringLiteral("err")));
    WriteBytes(streams.filePath(QStringLiteral("in")), input);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<char *> argv{program.data()};
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawnError =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        throw std::runtime_error("cannot start " + program);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + program);
    }

    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::vector<std::string> shellArguments{"-c", R"(cat | "$0" "$@")", LEAFSMITH_MARKUP_TOOL};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/sh", std::move(shellArguments), input);
}

} // namespace tooltest
