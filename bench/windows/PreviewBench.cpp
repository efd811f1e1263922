// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The book preview open beside the main window, offscreen: how long input
// waits while the preview follows a 4 MiB book.
//
// "gap_ms" is the longest time between two passes of the event loop over its
// input, seen as the longest time between two ticks of a 1 ms timer. It
// includes the handling of the typed keys themselves. "cpu_ms" is the CPU
// time of the whole process over the same stretch.
//
// The cases with an opener put a construct that never closes at the start of
// the body's first line: a comment or a quoted attribute value, as a writer
// typing markup by hand leaves them. Compare their cpu_ms with the same case
// without one. Each case runs three times; the median is the figure to quote.

#include "BookText.h"
#include "Bytes.h"
#include "GapWatch.h"
#include "ProgramWindows.h"
#include "UPagecraft.h"
#include "UPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

using testsupport::BenchBookBody;

// What the body's first line starts with, by the case's third argument.
constexpr const char *kOpeners[] = {"", "<!-- ", "<FONT FACE=\""};

std::string BodyWithOpener(std::size_t bytes, std::int64_t opener)
{
    return kOpeners[opener] + BenchBookBody(bytes);
}

// CPU time of the whole process, the preview's work and the memo's alike.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A 4000 x 3000 photo-like JPEG, made at run time: a gradient with noise
// that the encoder cannot shrink to nothing.
class Photo
{
public:
    Photo()
    {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 4000, 3000);
        gradient.setColorAt(0, QColor(30, 80, 160));
        gradient.setColorAt(1, QColor(220, 180, 60));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        for (int y = 0; y < image.height(); y += 3) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] ^= QRgb((x * 7919u + y * 104729u) & 0x1F1F1Fu);
            }
        }
        m_path = m_folder.filePath(QStringLiteral("photo.jpg"));
        image.save(m_path, "JPG", 90);
    }
    std::string path() const { return m_path.toStdString(); }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// The program's windows with the main window and the preview on screen.
class BenchWindows
{
public:
    // With `previewOpen` false the preview exists but stays closed: the
    // same work without it, for comparison.
    explicit BenchWindows(bool previewOpen)
    {
        m_windows.main().show();
        m_preview = Form4;
        if (previewOpen) {
            m_preview->Show();
        }
        QApplication::processEvents();
    }
    TForm1 &main() { return m_windows.main(); }
    TForm4 &preview() { return *m_preview; }

    // Runs the event loop until the preview shows the whole book; returns
    // how long that took. One pass at a time, so that the end is seen in the
    // pass it happens in: processEvents with a time limit goes on for all of
    // it while events keep coming, as the gap watch's timer makes them.
    double settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (m_preview->isVisible() && !m_preview->upToDate()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return double(clock.nsecsElapsed()) / 1e6;
    }

private:
    windows::ProgramWindows m_windows;
    // The program's preview, owned by the main window.
    TForm4 *m_preview = nullptr;
};

// Typing into the middle of the book's output, one key every 20 ms, while the
// preview follows. The third argument is the opener; a fourth of 1 puts a
// large photo, without a size given, a few lines above the typing.
void BM_TypingInTheOutput(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * kMiB;
    BenchWindows windows(state.range(1) != 0);
    std::string body = BodyWithOpener(bytes, state.range(2));
    std::unique_ptr<Photo> photo;
    if (state.range(3) != 0) {
        photo = std::make_unique<Photo>();
        // A few lines above the typing, in the same block of the preview,
        // which is laid out again at every key.
        const std::size_t lineStart = body.rfind("\r\n", bytes / 2 - 400) + 2;
        body.insert(lineStart, "<IMG SRC=\"" + photo->path() + "\"><BR>\r\n");
    }
    // The book as Generate leaves it: a <BR> before every line break.
    windows.main().Memo2.setText(
        markup::ComposeBookText(windows.main().Edit1.text(), windows.main().Edit2.text(), body));
    windows.settle();
    platform::Memo *memo = &windows.main().Memo2;
    memo->setFocus();
    windows.main().Memo2.setSelStart(std::int32_t(bytes / 2));
    double gap = 0;
    double catchUp = 0;
    double cpu = 0;
    for (auto _ : state) {
        GapWatch watch;
        const double cpuFrom = ProcessCpuMs();
        int typed = 0;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(memo, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(memo, &release);
            ++typed;
        });
        typist.start();
        while (typed < 100) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        typist.stop();
        catchUp = windows.settle();
        gap = watch.longestMs();
        cpu = ProcessCpuMs() - cpuFrom;
    }
    state.counters["gap_ms"] = gap;
    state.counters["catch_up_ms"] = catchUp;
    state.counters["cpu_ms"] = cpu;
}

// Generate with the preview open: from the click until the preview shows the
// whole book. The third argument is the opener.
void BM_Generate(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * kMiB;
    BenchWindows windows(state.range(1) != 0);
    windows.main().Memo1.setText(BodyWithOpener(bytes, state.range(2)));
    double gap = 0;
    double run = 0;
    double catchUp = 0;
    double cpu = 0;
    for (auto _ : state) {
        GapWatch watch;
        const double cpuFrom = ProcessCpuMs();
        QElapsedTimer clock;
        clock.start();
        // The run goes on from the event loop after the click.
        windows.main().SpeedButton1Click();
        while (windows.main().Generating()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        run = double(clock.nsecsElapsed()) / 1e6;
        catchUp = windows.settle();
        gap = watch.longestMs();
        cpu = ProcessCpuMs() - cpuFrom;
    }
    state.counters["gap_ms"] = gap;
    state.counters["run_ms"] = run;
    state.counters["catch_up_ms"] = catchUp;
    state.counters["cpu_ms"] = cpu;
}

// Arguments of each case: MiB of body, then 1 with the preview open or 0
// without it (the same work, for comparison).

// The preview alone: a whole 4 MiB book put into the output memo at once,
// shown from scratch, then 3 s more while the preview's layout goes on in the
// background. Nothing else runs, so the gap is the preview's own.
void BM_PreviewShowsABook(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) * kMiB;
    BenchWindows windows(state.range(1) != 0);
    const std::string book = markup::ComposeBookText(
        windows.main().Edit1.text(), windows.main().Edit2.text(), BenchBookBody(bytes));
    double gap = 0;
    double catchUp = 0;
    for (auto _ : state) {
        windows.main().Memo2.setText(book);
        GapWatch watch;
        catchUp = windows.settle();
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 3000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        gap = watch.longestMs();
    }
    state.counters["gap_ms"] = gap;
    state.counters["catch_up_ms"] = catchUp;
}

BENCHMARK(BM_PreviewShowsABook)
    ->Args({4, 0})
    ->Args({4, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Arguments: MiB, preview open, opener (0 none, 1 comment, 2 quoted value),
// photo above the typing (0 or 1).
BENCHMARK(BM_TypingInTheOutput)
    ->Args({4, 0, 0, 0})
    ->Args({4, 1, 0, 0})
    ->Args({4, 1, 1, 0})
    ->Args({4, 1, 2, 0})
    ->Args({4, 1, 0, 1})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: MiB, preview open, opener (0 none, 1 comment, 2 quoted value).
BENCHMARK(BM_Generate)
    ->Args({4, 0, 0})
    ->Args({4, 1, 0})
    ->Args({4, 1, 1})
    ->Args({4, 1, 2})
    ->Args({32, 1, 0})
    ->Args({32, 1, 1})
    ->Args({32, 1, 2})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
