// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The output memo's markup colours on the real main window, offscreen:
// typing into a 32 MiB book and Generate, each with the colours on and off
// in the same run.

#include "BookText.h"
#include "Bytes.h"
#include "MarkupColours.h"
#include "ProgramWindows.h"
#include "SpeedButton.h"
#include "UPagecraft.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// This process's processor time, user and system: steadier than the time
// on the clock on a machine others share.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The program's windows with the main one on screen, its output memo
// coloured or not.
class BenchWindow
{
public:
    explicit BenchWindow(bool coloured)
    {
        m_windows.main().show();
        if (!coloured) {
            main().Memo2.removeDecorator(&main().MarkupColours());
        }
        QApplication::processEvents();
    }
    TForm1 &main() { return m_windows.main(); }

private:
    windows::ProgramWindows m_windows;
};

enum class Place
{
    Top,
    Middle,
    End,
};

// 100 keys typed into a 32 MiB book in the output memo, each timed from the
// key to the end of the event loop's pass that paints it: at the top, in
// the middle or at the end (range(0)), with the colours off or on
// (range(1)); with range(2) 1 a comment opened at the book's start and
// never closed makes all of it a comment.
void BM_TypeInColouredBook(benchmark::State &state)
{
    const auto place = static_cast<Place>(state.range(0));
    BenchWindow bench(state.range(1) != 0);
    TForm1 &window = bench.main();
    std::string book = markup::ComposeBookText(window.Edit1.text(), window.Edit2.text(),
                                               testsupport::BenchBookBody(32 * kMiB));
    if (state.range(2) != 0) {
        book.insert(0, "<!-- ");
    }
    platform::Memo &memo = window.Memo2;
    memo.setText(book);
    memo.setFocus();
    if (place == Place::Middle) {
        memo.setSelStart(std::int32_t(book.size() / 2));
    } else if (place == Place::End) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&memo, &end);
    }
    QApplication::processEvents();
    double longestMs = 0;
    double totalMs = 0;
    int keys = 0;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const Clock::time_point start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(&memo, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
            QApplication::sendEvent(&memo, &release);
            QApplication::processEvents();
            const double ms = Milliseconds(Clock::now() - start);
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++keys;
        }
    }
    if (memo.length() != std::int32_t(book.size()) + keys) {
        state.SkipWithError("the keys did not all go into the book");
        return;
    }
    state.counters["longest_key_ms"] = longestMs;
    state.counters["mean_key_ms"] = totalMs / keys;
    state.counters["mean_key_cpu_ms"] = (ProcessCpuMs() - cpuStart) / keys;
}

// Generate of a range(0) MiB source into an empty output memo, timed from
// the click to the end of the run, with the colours off and on in turn in
// every iteration (which goes first alternates), so that both see the same
// machine; with range(1) 1 the memo shows the end of the book as it grows,
// so that every slice appended is coloured as it comes into sight.
void BM_GenerateColoured(benchmark::State &state)
{
    const std::string source =
        testsupport::BenchBookBody(static_cast<std::size_t>(state.range(0)) * kMiB);
    BenchWindow bench(true);
    TForm1 &window = bench.main();
    const bool followEnd = state.range(1) != 0;
    window.Memo1.setText(source);
    auto *generate = window.findChild<platform::SpeedButton *>(QStringLiteral("SpeedButton1"));
    platform::Memo &memo = window.Memo2;
    QObject::connect(&memo, &platform::Memo::textChanged, &memo, [&memo, followEnd] {
        if (followEnd) {
            // As a writer watching the book grow scrolls to its end.
            memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
        }
    });
    double offCpuMs = 0;
    double onCpuMs = 0;
    const auto timedGenerate = [&](bool coloured) {
        memo.removeDecorator(&window.MarkupColours());
        if (coloured) {
            memo.addDecorator(&window.MarkupColours());
        }
        memo.setText({});
        QApplication::processEvents();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessCpuMs();
        generate->click();
        while (window.Generating()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        (coloured ? onCpuMs : offCpuMs) += ProcessCpuMs() - cpuStart;
        return Milliseconds(Clock::now() - start);
    };
    double offMs = 0;
    double onMs = 0;
    bool colouredFirst = false;
    for (auto _ : state) {
        double on = 0;
        double off = 0;
        if (colouredFirst) {
            on = timedGenerate(true);
            off = timedGenerate(false);
        } else {
            off = timedGenerate(false);
            on = timedGenerate(true);
        }
        colouredFirst = !colouredFirst;
        onMs += on;
        offMs += off;
        state.SetIterationTime((on + off) / 1e3);
    }
    if (memo.length() < std::int32_t(source.size())) {
        state.SkipWithError("Generate did not give the book");
        return;
    }
    const auto runs = double(state.iterations());
    state.counters["off_ms"] = offMs / runs;
    state.counters["on_ms"] = onMs / runs;
    state.counters["on_x_off"] = onMs / offMs;
    state.counters["off_cpu_ms"] = offCpuMs / runs;
    state.counters["on_cpu_ms"] = onCpuMs / runs;
    state.counters["on_x_off_cpu"] = onCpuMs / offCpuMs;
}

BENCHMARK(BM_TypeInColouredBook)
    ->ArgsProduct({{int(Place::Top), int(Place::Middle), int(Place::End)}, {0, 1}, {0}})
    ->Args({int(Place::Middle), 0, 1})
    ->Args({int(Place::Middle), 1, 1})
    ->Args({int(Place::End), 1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GenerateColoured)
    ->ArgsProduct({{32}, {0, 1}})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
