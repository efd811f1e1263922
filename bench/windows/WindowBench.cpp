// Generate, insertion and memory on the real main window, offscreen.
//
// Each time is set against its floor: what Qt itself needs to show the same
// text. Peak memory is measured in fresh processes of this same program, one
// that generates and one that merely holds the same texts.

#include "BookText.h"
#include "ProgramWindows.h"
#include "UPagecraft.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

extern char **environ;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A book body: lines of about 70 bytes, Cyrillic included, CR LF between.
std::string MakeSource(std::size_t bytes)
{
    const std::string line =
        "\xCA\xED\xE8\xE3\xE0 words of the body, a line of about seventy bytes.\r\n";
    std::string source;
    source.reserve(bytes + line.size());
    while (source.size() < bytes) {
        source += line;
    }
    source.resize(bytes);
    return source;
}

// The program's windows with the main one on screen, as a writer has them.
class BenchWindows
{
public:
    BenchWindows()
    {
        m_windows.main().show();
        QApplication::processEvents();
    }
    TForm1 &main() { return m_windows.main(); }

private:
    windows::ProgramWindows m_windows;
};

void BM_GenerateInWindow(benchmark::State &state)
{
    const std::string source = MakeSource(static_cast<std::size_t>(state.range(0)) * kMiB);
    BenchWindows windows;
    windows.main().Memo1.setText(source);
    for (auto _ : state) {
        windows.main().SpeedButton1Click();
    }
    const std::string expected =
        markup::ComposeBookText(windows.main().Edit1.text(), windows.main().Edit2.text(), source);
    if (windows.main().Memo2.text() != expected) {
        state.SkipWithError("Generate did not give the book text");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

// The floor: Qt's own cost of showing the finished book in a plain memo.
void BM_SetPlainTextFloor(benchmark::State &state)
{
    const std::string source = MakeSource(static_cast<std::size_t>(state.range(0)) * kMiB);
    const QString book =
        QString::fromLatin1(markup::ComposeBookText("Title", "Author", source).c_str());
    QPlainTextEdit memo;
    memo.resize(545, 449);
    memo.show();
    QApplication::processEvents();
    for (auto _ : state) {
        memo.setPlainText(book);
        QApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}

void BM_InsertTextToMemo(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    window.Memo2.setText(MakeSource(kMiB));
    window.Memo2.setSelStart(static_cast<std::int32_t>(kMiB / 2));
    for (auto _ : state) {
        window.InsertTextToMemo("<BR>");
    }
}

// What a whole-text rewrite costs: read all, insert, write all back.
void BM_WholeTextRewrite(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    window.Memo2.setText(MakeSource(kMiB));
    const std::int32_t caret = static_cast<std::int32_t>(kMiB / 2);
    for (auto _ : state) {
        std::string text = window.Memo2.text();
        text.insert(static_cast<std::size_t>(caret), "<BR>");
        window.Memo2.setText(text);
        window.Memo2.setSelStart(caret);
    }
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a fresh process: the window either generates a book of `mebibytes`, or
// is simply given the same source and output. Prints the peak resident size.
int RunMemoryProbe(const char *mode, int mebibytes)
{
    const std::string source = MakeSource(static_cast<std::size_t>(mebibytes) * kMiB);
    BenchWindows windows;
    TForm1 &window = windows.main();
    window.Memo1.setText(source);
    if (std::strcmp(mode, "generate") == 0) {
        window.SpeedButton1Click();
    } else {
        window.Memo2.setText(
            markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source));
    }
    QApplication::processEvents();
    std::printf("%ld\n", PeakResidentKiB());
    return 0;
}

std::string g_self;

long ProbePeakKiB(const char *mode, int mebibytes)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string size = std::to_string(mebibytes);
    const std::string modeArgument = mode;
    char *argv[] = {g_self.data(), const_cast<char *>("--memory-probe"),
                    const_cast<char *>(modeArgument.c_str()), const_cast<char *>(size.c_str()),
                    nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, g_self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return -1;
    }
    char buffer[64] = {};
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atol(buffer) : -1;
}

// Peak memory of a window that generates a book of Arg() MiB, against one
// that merely holds the same source and output.
void BM_PeakMemoryGenerate(benchmark::State &state)
{
    const int mebibytes = static_cast<int>(state.range(0));
    long generating = 0;
    long holding = 0;
    for (auto _ : state) {
        generating = ProbePeakKiB("generate", mebibytes);
        holding = ProbePeakKiB("hold", mebibytes);
    }
    if (generating <= 0 || holding <= 0) {
        state.SkipWithError("memory probe failed");
        return;
    }
    state.counters["generate_peak_KiB"] = static_cast<double>(generating);
    state.counters["hold_peak_KiB"] = static_cast<double>(holding);
    state.counters["ratio"] = static_cast<double>(generating) / static_cast<double>(holding);
}

BENCHMARK(BM_GenerateInWindow)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SetPlainTextFloor)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertTextToMemo)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WholeTextRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PeakMemoryGenerate)
    ->Arg(4)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    g_self = QCoreApplication::applicationFilePath().toStdString();
    if (argc == 4 && std::strcmp(argv[1], "--memory-probe") == 0) {
        return RunMemoryProbe(argv[2], std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
