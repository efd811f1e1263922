// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SaveRoutes.h"

#include "BookText.h"
#include "SpeedButton.h"
#include "TestSupport.h"
#include "WindowsFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

namespace {

// Serves as both the user id and the group id that AsOrdinaryUser switches to.
constexpr uid_t kNobody = 65534;
// The child's own failures get statuses away from 0 and 1, which SaveThroughCommandLine takes as
// the tool's answer, so that DescribeStatus can tell them apart.
constexpr int kSetupFailed = 90;
constexpr int kExecFailed = 91;

// End of file comes only once no process holds the write end open, so RunForked closes the
// parent's copy before calling this. A read interrupted by a signal is tried again; any other
// error ends the text with what has arrived so far.
std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return bytes;
        }
    }
}

// One write may take fewer bytes than offered, so `done` marks where the next call goes on. An
// interrupted write is tried again; any other error gives up without notice and leaves the report
// short.
void WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0 && errno != EINTR) {
            return;
        }
        done += put > 0 ? static_cast<std::size_t>(put) : 0;
    }
}

// Runs `child` in a forked process whose standard error (or report pipe)
// the parent reads whole. Returns the exit status as waitpid gives it.
int RunForked(const std::function<void(int reportFd)> &child, std::string *report)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A callback that returns ends with status 0. _exit skips exit handlers and destructors,
        // so the child does not tear down objects that the parent still uses.
        child(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    *report = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    // The pipe is read to its end before the wait. The other way round, a child whose report
    // overfills the pipe would block in its write while the parent waits for it to exit. After a
    // failed fork no writer is left, so the read returns at once.
    int status = -1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return status;
}

QString DescribeStatus(int status)
{
    // The value -1 is RunForked's own and no wait status, so it is sorted out before the macros
    // look at it.
    if (status == -1) {
        return QStringLiteral("could not start the saving process");
    }
    // WEXITSTATUS has a meaning only for a process that exited, so death by a signal is handled
    // first.
    if (WIFSIGNALED(status)) {
        return QStringLiteral("the saving process died of signal %1").arg(WTERMSIG(status));
    }
    if (WEXITSTATUS(status) == kSetupFailed) {
        return QStringLiteral("the saving process could not be set up");
    }
    if (WEXITSTATUS(status) == kExecFailed) {
        return QStringLiteral("could not run %1").arg(QLatin1String(LEAFSMITH_MARKUP_TOOL));
    }
    return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
}

} // namespace

ProcessSetup FileSizeLimit(rlim_t bytes)
{
    // Runs later, in the forked child, when the parameter is long gone; hence the capture by
    // value.
    return [bytes] {
        // By default SIGXFSZ kills the process. Both the ignored signal and the limit survive an
        // exec, so they hold for the command line tool as well.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
}

ProcessSetup AsOrdinaryUser()
{
    return [] {
        if (::geteuid() != 0) {
            return true;
        }
        // The user id goes last: once it is given up, the process may no longer change its groups.
        // The chain stops at the first failure, which the child turns into kSetupFailed.
        return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    };
}

std::string BookOf(const std::string &source)
{
    return markup::ComposeBookText("T", "A", source);
}

SaveResult SaveThroughWindow(const QString &target, const std::string &source,
                             const ProcessSetup &setup)
{
    Windows windows;
    SaveDialogStandIn dialog;
    BoxRecorder boxes;
    boxes.answerQuestionsWith(true);
    dialog.willAnswer(target);
    TForm1 &window = windows.main();
    window.Memo2.setText(BookOf(source));
    window.show();
    auto *save = Find<platform::SpeedButton>(window, "SpeedButton8");

    // One line per box shown: its kind, a tab, its text.
    std::string report;
    const int status = RunForked(
        [&](int reportFd) {
            // An empty setup leaves the process as it is. Running it only here keeps the limit or
            // the other user away from the building of the window.
            if (setup && !setup()) {
                ::_exit(kSetupFailed);
            }
            QTest::mouseClick(save, Qt::LeftButton);
            std::string lines;
            for (const auto &box : boxes.boxes()) {
                lines += std::to_string(static_cast<int>(box.kind)) + '\t' +
                         box.text.toStdString() + '\n';
            }
            WriteAll(reportFd, lines);
        },
        &report);

    SaveResult result;
    result.transcript = QString::fromStdString(report);
    // A save that fails with an error box still returns from the callback and so counts as run;
    // only `error` tells it from a good one.
    result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.ran) {
        result.transcript += DescribeStatus(status);
        return result;
    }
    const QString errorKind =
        QString::number(static_cast<int>(platform::Application::BoxKind::Error)) + u'\t';
    // If several error boxes were shown, the last one is kept.
    for (const QString &line : result.transcript.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(errorKind)) {
            result.error = line.mid(errorKind.size());
        }
    }
    return result;
}

SaveResult SaveThroughCommandLine(const QString &target, const std::string &source,
                                  const ProcessSetup &setup)
{
    // The source lies where an ordinary user may read it too.
    QTemporaryDir inputFolder;
    const QString input = inputFolder.filePath(QStringLiteral("source"));
    {
        // The inner scope closes the file, so its buffered bytes are written before the tool opens
        // it.
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(source.data(), qint64(source.size())) != qint64(source.size())) {
            return {false, {}, QStringLiteral("could not write the source file")};
        }
    }
    // QTemporaryDir makes its folder for the owner alone. The execute bit for others lets the tool
    // pass through to the file after AsOrdinaryUser has switched the user.
    QFile::setPermissions(inputFolder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
    QFile::setPermissions(input, QFile::ReadOwner | QFile::ReadOther);

    // These arrays must outlive the call to RunForked, since execl gets pointers into them.
    const QByteArray inputArgument = QFile::encodeName(input);
    const QByteArray outputArgument = QFile::encodeName(target);
    std::string stderrText;
    const int status = RunForked(
        [&](int errorFd) {
            const int nullFd = ::open("/dev/null", O_RDWR);
            ::dup2(nullFd, STDIN_FILENO);
            ::dup2(nullFd, STDOUT_FILENO);
            ::dup2(errorFd, STDERR_FILENO);
            if (setup && !setup()) {
                ::_exit(kSetupFailed);
            }
            ::execl(LEAFSMITH_MARKUP_TOOL, LEAFSMITH_MARKUP_TOOL, "generate", "--raw", "--title",
                    "T", "--author", "A", "--input", inputArgument.constData(), "--output",
                    outputArgument.constData(), static_cast<char *>(nullptr));
            ::_exit(kExecFailed);
        },
        &stderrText);

    SaveResult result;
    result.transcript = QString::fromStdString(stderrText);
    // Status 1 counts as run: the tool got to its end and reported a failure. Any other status but
    // 0 means that there is no answer to judge.
    result.ran = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
    if (!result.ran) {
        result.transcript += DescribeStatus(status);
        return result;
    }
    if (WEXITSTATUS(status) == 1) {
        // For example, "leafsmith-markup: no room" with a line break behind it becomes "no room".
        QString message = result.transcript.trimmed();
        const QString prefix = QStringLiteral("leafsmith-markup: ");
        if (message.startsWith(prefix)) {
            message.remove(0, prefix.size());
        }
        result.error = message;
    }
    return result;
}

} // namespace faults
