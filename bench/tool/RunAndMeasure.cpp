// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Runs one command and reports on descriptor 3, as one line, when it started
// and ended (CLOCK_MONOTONIC, nanoseconds), its peak resident memory (KiB)
// and the processor time it took, user and system (nanoseconds):
//   run-and-measure COMMAND [ARG ...]
// The command inherits the other descriptors and is started directly, with
// no shell. It exits with the command's status.
//
// The benchmark starts every command through this small program because a
// process's peak resident memory counts the memory of the process that
// started it: at exec the kernel carries the old image's high-water mark
// over, and posix_spawn's child shares its parent's image until then. Started
// from the benchmark, whose libraries alone take several MiB, cat would seem
// to need as much; started from here, the floor is this program, about
// 1 MiB. It uses the C library alone to stay that small.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char **environ;

namespace {

constexpr int kReport = 3;
constexpr int kCannotRun = 127;

long long Nanoseconds(const timespec &time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || ::fcntl(kReport, F_SETFD, FD_CLOEXEC) != 0) {
        std::fputs("usage: run-and-measure COMMAND [ARG ...] 3>REPORT\n", stderr);
        return kCannotRun;
    }
    timespec start{};
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return kCannotRun;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return kCannotRun;
    }
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    // The processor time it took, user and system, as `time` reports it.
    const long long cpu =
        (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000LL +
        (static_cast<long long>(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000LL;
    ::dprintf(kReport, "%lld %lld %ld %lld\n", Nanoseconds(start), Nanoseconds(end),
              usage.ru_maxrss, cpu);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
