// How leafsmith-markup compares with the shell tools a writer would otherwise
// reach for: plain copying (cat) and the same <BR> insertion done by sed.
// Every iteration starts a process and waits for it, so the timings include
// start-up, reading the chapter and writing the book.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr std::size_t kChapterBytes = std::size_t{64} << 20;
constexpr std::size_t kLineBytes = 70; // 68 characters, then CR LF

// A 64 MiB chapter in a temporary folder, made once for all benchmarks.
class Chapter
{
public:
    static const Chapter &instance()
    {
        static const Chapter chapter;
        return chapter;
    }

    bool isValid() const { return m_valid; }
    std::string input() const { return path("chapter.txt"); }
    std::string output() const { return path("book.txt"); }

private:
    Chapter()
    {
        std::string text;
        text.reserve(kChapterBytes);
        const std::string letters = "the quick brown fox jumps over the lazy dog ";
        while (text.size() < kChapterBytes) {
            for (std::size_t i = 0; i + 2 < kLineBytes; ++i)
                text += letters[(text.size() + i) % letters.size()];
            text += "\r\n";
        }
        text.resize(kChapterBytes);
        QFile file(QString::fromStdString(input()));
        m_valid = m_folder.isValid() && file.open(QIODevice::WriteOnly) &&
                  file.write(text.data(), static_cast<qint64>(text.size())) ==
                      static_cast<qint64>(text.size());
    }

    std::string path(const char *name) const
    {
        return QFile::encodeName(m_folder.filePath(QString::fromUtf8(name))).toStdString();
    }

    QTemporaryDir m_folder;
    bool m_valid = false;
};

// Starts the program and waits for it; false unless it exits with 0.
bool RunToCompletion(std::vector<std::string> command)
{
    std::vector<char *> argv;
    for (std::string &argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void TimeCommand(benchmark::State &state, const std::vector<std::string> &command)
{
    if (!Chapter::instance().isValid()) {
        state.SkipWithError("cannot write the chapter");
        return;
    }
    for (auto _ : state) {
        if (!RunToCompletion(command)) {
            state.SkipWithError("the command failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kChapterBytes));
}

std::vector<std::string> Shell(const std::string &script)
{
    const Chapter &chapter = Chapter::instance();
    // The file names travel as positional parameters, never inside the script.
    return {"/bin/sh", "-c", script, "sh", chapter.input(), chapter.output()};
}

void BM_ToolGenerateRaw(benchmark::State &state)
{
    const Chapter &chapter = Chapter::instance();
    TimeCommand(state, {LEAFSMITH_MARKUP_TOOL, "generate", "--raw", "--title", "T", "--author", "A",
                        "--input", chapter.input(), "--output", chapter.output()});
}

// The UTF-8 path: validation, conversion to windows-1251 and LF handling.
void BM_ToolGenerateUtf8(benchmark::State &state)
{
    const Chapter &chapter = Chapter::instance();
    TimeCommand(state, {LEAFSMITH_MARKUP_TOOL, "generate", "--title", "T", "--author", "A",
                        "--input", chapter.input(), "--output", chapter.output()});
}

void BM_Cat(benchmark::State &state)
{
    TimeCommand(state, Shell("cat \"$1\" > \"$2\""));
}

void BM_SedBreaks(benchmark::State &state)
{
    TimeCommand(state, Shell("sed 's/\\r/<BR>\\r/g' \"$1\" > \"$2\""));
}

} // namespace

BENCHMARK(BM_ToolGenerateRaw)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolGenerateUtf8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cat)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SedBreaks)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
