// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Generate, typing, insertion, the EPUB export and memory on the real main
// window, offscreen.
//
// Generate's processor time is set against the command line's, making the
// same book from the same chapter in UTF-8, measured in the same iteration.
// How long the window goes without handling input is measured during every
// Generate, from the click to the end of the run. Peak memory is measured
// per case in a fresh process, against the book's own size.

#include "BookExporter.h"
#include "BookText.h"
#include "Bytes.h"
#include "ExportDialog.h"
#include "ProgramWindows.h"
#include "SaveDialog.h"
#include "SpeedButton.h"
#include "TextEntry.h"
#include "UPagecraft.h"
#include "UPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

extern char **environ;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

using testsupport::BenchBookBody;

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

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Stamps every pass of the event loop, the way input gets handled: a 0 ms
// timer fires once per pass, whether the pass is the application's own or
// one the run makes between its steps.
class PassWatch
{
public:
    PassWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { stamp(); });
    }

    void start()
    {
        m_last = Clock::now();
        m_longest = {};
        m_timer.start();
    }
    // The longest time without a pass, up to now.
    Clock::duration stop()
    {
        m_timer.stop();
        stamp();
        return m_longest;
    }

private:
    void stamp()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    Clock::duration m_longest{};
};

// This process's processor time, user and system.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The baseline: the processor time, user and system, that leafsmith-markup
// spends making the same book from the chapter in UTF-8, written to
// /dev/null as the window keeps its book in memory. -1 when it failed.
double ToolCpuMs(const QString &utf8Chapter, const std::string &title, const std::string &author)
{
    std::string tool = LEAFSMITH_MARKUP_TOOL;
    std::string command = "generate";
    std::string titleOption = "--title";
    std::string authorOption = "--author";
    std::string inputOption = "--input";
    std::string input = utf8Chapter.toStdString();
    std::string titleArgument = title;
    std::string authorArgument = author;
    char *arguments[] = {tool.data(),          command.data(),      titleOption.data(),
                         titleArgument.data(), authorOption.data(), authorArgument.data(),
                         inputOption.data(),   input.data(),        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    const auto ms = [](const timeval &t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The window's text in UTF-8, as a writer's chapter file holds it.
QByteArray Utf8Of(const std::string &windows1251)
{
    QStringDecoder decode("windows-1251");
    const QString text = decode(QByteArrayView(windows1251.data(), qsizetype(windows1251.size())));
    return text.toUtf8();
}

// Runs the event loop until Generate's run has ended, one pass at a time, so
// that the end is seen in the pass it happens in. (processEvents with a
// time limit goes on for all of it while events keep coming, and the
// benchmark's own 0 ms timer keeps them coming: every run would have been
// taken to last up to 50 ms longer than it did.)
void WaitForGenerate(TForm1 &window)
{
    while (window.Generating()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// What the output holds when Generate is clicked.
enum class EarlierOutput
{
    Empty,
    // The book the last Generate made, as after clicking it twice.
    SameBook,
    // A 16 MiB book: a short book generated over a long one.
    LongBook,
};

// Generate clicked on a source of range(0) MiB over the earlier output of
// range(1), with the preview closed (range(2) 0) or open (1). Timed from the
// click to the end of the run, with the longest time the window went without
// handling input. Each Generate's processor time is set against the command
// line's for the same book, measured in the same iteration.
void BM_GenerateInWindow(benchmark::State &state)
{
    const std::string source = BenchBookBody(static_cast<std::size_t>(state.range(0)) * kMiB);
    const auto earlier = static_cast<EarlierOutput>(state.range(1));
    BenchWindows windows;
    TForm1 &window = windows.main();
    if (state.range(2) != 0) {
        Form4->Show();
    }
    window.Memo1.setText(source);
    auto *generate = window.findChild<platform::SpeedButton *>(QStringLiteral("SpeedButton1"));
    QTemporaryDir folder;
    const QString chapter = folder.filePath(QStringLiteral("chapter.txt"));
    if (!testsupport::WriteFile(chapter, Utf8Of(source))) {
        state.SkipWithError("could not write the chapter for the command line");
        return;
    }
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source);
    const std::string longBook =
        earlier == EarlierOutput::LongBook
            ? markup::ComposeBookText("long", "book", BenchBookBody(16 * kMiB))
            : std::string();
    if (earlier == EarlierOutput::SameBook) {
        generate->click();
        WaitForGenerate(window);
    }
    PassWatch passes;
    double generateMs = 0;
    double generateCpuMs = 0;
    double toolCpuMs = 0;
    double longestGapMs = 0;
    for (auto _ : state) {
        if (earlier == EarlierOutput::Empty) {
            window.Memo2.setText({});
        } else if (earlier == EarlierOutput::LongBook) {
            window.Memo2.setText(longBook);
        }
        QApplication::processEvents();
        passes.start();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessCpuMs();
        generate->click();
        WaitForGenerate(window);
        const double cpu = ProcessCpuMs() - cpuStart;
        const Clock::duration run = Clock::now() - start;
        longestGapMs = std::max(longestGapMs, Milliseconds(passes.stop()));
        state.SetIterationTime(std::chrono::duration<double>(run).count());
        generateMs += Milliseconds(run);
        generateCpuMs += cpu;
        const double tool = ToolCpuMs(chapter, Utf8Of(window.Edit1.text()).toStdString(),
                                      Utf8Of(window.Edit2.text()).toStdString());
        if (tool < 0) {
            state.SkipWithError("the command line failed");
            return;
        }
        toolCpuMs += tool;
    }
    if (window.Memo2.text() != book) {
        state.SkipWithError("Generate did not give the book text");
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    state.counters["cpu_ms"] = generateCpuMs / double(state.iterations());
    state.counters["tool_cpu_ms"] = toolCpuMs / double(state.iterations());
    state.counters["x_tool"] = generateCpuMs / toolCpuMs;
    state.counters["longest_gap_ms"] = longestGapMs;
}

// In a 4 MiB book, as a writer starts over on a chapter: select all and
// delete, paste a chapter of range(1) KiB, then type 100 keys, one every
// 20 ms. The longest time without handling input in each of the three, with
// the preview closed (range(0) 0) or open (1). With range(2) 1 the chapter is
// pasted over the selected book, with no Delete before it.
void BM_EmptyPasteThenType(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    if (state.range(0) != 0) {
        Form4->Show();
    }
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), BenchBookBody(4 * kMiB));
    const std::string chapter = BenchBookBody(std::size_t(state.range(1)) * 1024);
    const bool pasteOver = state.range(2) != 0;
    platform::Memo *memo = &window.Memo2;
    const auto key = [memo](Qt::Key code, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QApplication::sendEvent(memo, &release);
    };
    PassWatch passes;
    double emptyGapMs = 0;
    double pasteGapMs = 0;
    double typingGapMs = 0;
    int typed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.Memo2.setText(book);
        memo->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        passes.start();
        key(Qt::Key_A, Qt::ControlModifier, {});
        if (!pasteOver)
            key(Qt::Key_Delete, Qt::NoModifier, {});
        QApplication::processEvents();
        emptyGapMs = std::max(emptyGapMs, Milliseconds(passes.stop()));
        QApplication::clipboard()->setMimeData(
            platform::text_entry::MimeDataForBytes(chapter).release());
        passes.start();
        key(Qt::Key_V, Qt::ControlModifier, {});
        QApplication::processEvents();
        pasteGapMs = std::max(pasteGapMs, Milliseconds(passes.stop()));
        window.Memo2.setSelStart(std::int32_t(chapter.size() / 2));
        typed = 0;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            key(Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            ++typed;
        });
        passes.start();
        typist.start();
        while (typed < 100) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        typist.stop();
        typingGapMs = std::max(typingGapMs, Milliseconds(passes.stop()));
    }
    if (window.Memo2.length() != std::int32_t(chapter.size()) + typed) {
        const std::string error = "the output holds " + std::to_string(window.Memo2.length()) +
                                  " bytes, not the pasted chapter and the typed keys";
        state.SkipWithError(error.c_str());
        return;
    }
    if (!pasteOver)
        state.counters["empty_gap_ms"] = emptyGapMs;
    state.counters["paste_gap_ms"] = pasteGapMs;
    state.counters["typing_gap_ms"] = typingGapMs;
}

// Typing in a 32 MiB book at its top (range(0) 0) or its end (1), with the
// preview closed (range(1) 0) or open (1): each of 100 keys timed from its
// press to the end of the pass that painted it, the longest and the mean.
void BM_TypeInLargeBook(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    const bool atEnd = state.range(0) != 0;
    if (state.range(1) != 0) {
        Form4->Show();
    }
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), BenchBookBody(32 * kMiB));
    platform::Memo *memo = &window.Memo2;
    memo->setText(book);
    memo->setFocus();
    if (atEnd) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(memo, &end);
    }
    QApplication::processEvents();
    if (Form4->isVisible()) {
        while (!Form4->upToDate()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    double longestMs = 0;
    double totalMs = 0;
    int keys = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const Clock::time_point start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(memo, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(memo, &release);
            QApplication::processEvents();
            const double ms = Milliseconds(Clock::now() - start);
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++keys;
        }
    }
    if (memo->length() != std::int32_t(book.size()) + keys) {
        state.SkipWithError("the keys did not all go into the book");
        return;
    }
    state.counters["longest_key_ms"] = longestMs;
    state.counters["mean_key_ms"] = totalMs / keys;
}

void BM_InsertTextToMemo(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    window.Memo2.setText(BenchBookBody(kMiB));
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
    window.Memo2.setText(BenchBookBody(kMiB));
    const std::int32_t caret = static_cast<std::int32_t>(kMiB / 2);
    for (auto _ : state) {
        std::string text = window.Memo2.text();
        text.insert(static_cast<std::size_t>(caret), "<BR>");
        window.Memo2.setText(text);
        window.Memo2.setSelStart(caret);
    }
}

// In a fresh process: the window either generates a book of `mebibytes`, or
// is simply given the same source and output.
int RunMemoryCase(const char *mode, int mebibytes, int argc, char *argv[])
{
    QApplication application(argc, argv);
    const std::string source = BenchBookBody(static_cast<std::size_t>(mebibytes) * kMiB);
    BenchWindows windows;
    TForm1 &window = windows.main();
    window.Memo1.setText(source);
    if (std::strcmp(mode, "generate") == 0) {
        window.findChild<platform::SpeedButton *>(QStringLiteral("SpeedButton1"))->click();
        WaitForGenerate(window);
    } else {
        window.Memo2.setText(
            markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(), source));
    }
    QApplication::processEvents();
    return 0;
}

// Started afresh by the benchmark, this process is small. It forks the case
// and prints the case's peak resident size as wait4 reports it. The fork
// matters: a child that posix_spawn starts shares the benchmark's memory until
// its exec, and Linux counts that memory's peak as the child's own, so a case
// started directly would report at least the benchmark's peak.
int ReportPeakOfCase(const char *mode, int mebibytes, int argc, char *argv[])
{
    const pid_t child = fork();
    if (child < 0) {
        return 1;
    }
    if (child == 0) {
        _exit(RunMemoryCase(mode, mebibytes, argc, argv));
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return 1;
    }
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

std::string g_self;

// Runs this program afresh for one case; its peak in KiB, or -1.
long PeakOfCaseKiB(const char *mode, int mebibytes)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string modeArgument = mode;
    std::string size = std::to_string(mebibytes);
    std::string option = "--peak-of";
    char *arguments[] = {g_self.data(), option.data(), modeArgument.data(), size.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, g_self.c_str(), &actions, nullptr, arguments, environ);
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
// that merely holds the same source and output, each in a fresh process.
void BM_PeakMemoryGenerate(benchmark::State &state)
{
    const int mebibytes = static_cast<int>(state.range(0));
    long generating = 0;
    long holding = 0;
    for (auto _ : state) {
        generating = PeakOfCaseKiB("generate", mebibytes);
        holding = PeakOfCaseKiB("hold", mebibytes);
    }
    if (generating <= 0 || holding <= 0) {
        state.SkipWithError("memory case failed");
        return;
    }
    state.counters["generate_peak_KiB"] = static_cast<double>(generating);
    state.counters["hold_peak_KiB"] = static_cast<double>(holding);
    state.counters["ratio"] = static_cast<double>(generating) / static_cast<double>(holding);
    // Against the book's own bytes: the source and the book are about as
    // long, and each is held once.
    state.counters["x_book"] =
        static_cast<double>(generating) * 1024 /
        static_cast<double>(
            markup::ComposeBookText("", "", BenchBookBody(std::size_t(mebibytes) * kMiB)).size());
}

// A book of range(0) MiB exported to EPUB from the preview, as the user does
// it: the details opened, their chapters read once they are listed, OK
// clicked, the book made, the save dialog answered with Cancel (so that no
// disk write is in the figure). Timed from the click to the book made, with
// the longest time the window went without handling input from the details'
// opening to the end, and apart from that the time opening the details took.
// The preview has shown the whole book before the details open.
void BM_ExportEpubInWindow(benchmark::State &state)
{
    BenchWindows windows;
    TForm1 &window = windows.main();
    const std::string book =
        markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(),
                                BenchBookBody(static_cast<std::size_t>(state.range(0)) * kMiB));
    window.Memo2.setText(book);
    Form4->Show();
    while (!Form4->upToDate()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    windows::BookExporter *exporter = Form4->exporter();
    std::size_t saveDialogs = 0;
    platform::SaveDialog::SetStandIn([&saveDialogs](const QString &) {
        ++saveDialogs;
        return std::optional<QString>();
    });
    PassWatch passes;
    double longestGapMs = 0;
    double detailsOpenMs = 0;
    for (auto _ : state) {
        // Opening the details holds the window while it takes the book for
        // the chapters' worker: that is the gap the user meets before OK.
        const Clock::time_point opening = Clock::now();
        exporter->start(bookexport::Format::Epub);
        detailsOpenMs =
            std::max(detailsOpenMs,
                     std::chrono::duration<double, std::milli>(Clock::now() - opening).count());
        windows::ExportDialog *details = exporter->detailsDialog();
        QAbstractButton *ok = nullptr;
        for (QAbstractButton *button : details->buttons()->buttons()) {
            if (details->buttons()->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                ok = button;
            }
        }
        passes.start();
        const QString looking = details->chapterNote()->text();
        while (details->chapterNote()->text() == looking) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const Clock::time_point start = Clock::now();
        ok->click();
        while (exporter->job() != nullptr) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const Clock::duration run = Clock::now() - start;
        longestGapMs = std::max(longestGapMs, Milliseconds(passes.stop()));
        state.SetIterationTime(std::chrono::duration<double>(run).count());
    }
    platform::SaveDialog::SetStandIn({});
    if (saveDialogs != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("the export did not reach the save dialog");
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * book.size()));
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["details_open_ms"] = detailsOpenMs;
}

// Arguments: MiB of body, the earlier output (0 empty, 1 the same book, 2 a
// 16 MiB book), the preview closed (0) or open (1).
BENCHMARK(BM_GenerateInWindow)
    ->ArgsProduct({{4, 16, 32}, {0, 1}, {0, 1}})
    ->Args({4, 2, 0})
    ->Args({4, 2, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_ExportEpubInWindow)
    ->Arg(4)
    ->Arg(32)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_EmptyPasteThenType)
    ->ArgsProduct({{0, 1}, {64, 1024}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_TypeInLargeBook)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InsertTextToMemo)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WholeTextRewrite)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PeakMemoryGenerate)
    ->Arg(1)
    ->Arg(4)
    ->Arg(32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--peak-of") == 0) {
        return ReportPeakOfCase(argv[2], std::atoi(argv[3]), argc, argv);
    }
    QApplication application(argc, argv);
    g_self = QCoreApplication::applicationFilePath().toStdString();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
