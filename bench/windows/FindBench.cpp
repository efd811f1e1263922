// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Find and replace in a 32 MiB book, offscreen, through the dialog on a
// real memo, and the search library alone as the baseline.
//
// "find next" looks for a word that stands only near the end of the book,
// from its start: the whole book is read. "replace all" replaces 100,000
// matches spread over the book, up to the new text in the memo.
// "gap_ms" is the longest time between two ticks of a 1 ms timer while the
// job runs: how long input could wait. Each case runs three times; the
// median is the figure to quote.

#include "Bytes.h"
#include "Cp1251.h"
#include "FindJob.h"
#include "FindReplace.h"
#include "FindReplaceDialog.h"
#include "GapWatch.h"
#include "Memo.h"
#include "ReplaceAllJob.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <variant>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kBookBytes = 32 * kMiB;
constexpr std::size_t kMatches = 100000;

std::string Cp1251(const char16_t *text)
{
    return platform::EncodeCp1251(QString::fromUtf16(text));
}

// The book with one word "Эпилог" 100 bytes before its end.
std::string BookWithWordAtTheEnd()
{
    std::string book = testsupport::BenchBookBody(kBookBytes);
    const std::string word = Cp1251(u" Эпилог ");
    book.replace(book.size() - 101, word.size(), word);
    return book;
}

// The book with "Глава" at the start of lines spread evenly, kMatches of
// them.
std::string BookWithChapters()
{
    std::string book = testsupport::BenchBookBody(kBookBytes);
    const std::string word = Cp1251(u"Глава");
    const std::size_t spacing = book.size() / kMatches;
    std::size_t placed = 0;
    for (std::size_t at = 0; placed < kMatches && at < book.size(); at += spacing) {
        const std::size_t lineStart = book.find("\r\n", at);
        if (lineStart == std::string::npos || lineStart + 2 + word.size() > book.size())
            break;
        book.replace(lineStart + 2, word.size(), word);
        ++placed;
    }
    return book;
}

std::size_t CountOf(const std::string &text, const std::string &word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

struct Editor
{
    explicit Editor(const std::string &text)
        : memo(new platform::Memo(&window))
        , findReplace(window, {memo}, nullptr)
    {
        window.resize(800, 600);
        memo->setGeometry(0, 0, 800, 600);
        memo->setText(text);
        window.show();
        findReplace.open(*memo, false);
        QApplication::processEvents();
    }

    void set(const char *name, const QString &text)
    {
        findReplace.dialog().findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    }
    void check(const char *name, bool on)
    {
        findReplace.dialog().findChild<QCheckBox *>(QString::fromLatin1(name))->setChecked(on);
    }

    // Clicks the button and runs the event loop until the job is over; the
    // time from the click to the end, and the longest wait of the input.
    std::pair<double, double> run(const char *button)
    {
        QPushButton *target =
            findReplace.dialog().findChild<QPushButton *>(QString::fromLatin1(button));
        GapWatch gaps;
        QElapsedTimer clock;
        clock.start();
        target->click();
        while (findReplace.busy())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        return {ms, gaps.longestMs()};
    }

    QWidget window;
    platform::Memo *memo;
    windows::FindReplace findReplace;
};

void BM_FindNextInDialog(benchmark::State &state)
{
    Editor editor(BookWithWordAtTheEnd());
    editor.set("findText", QStringLiteral("эпилог"));
    editor.check("wholeWords", state.range(0) != 0);
    editor.check("regularExpression", state.range(1) != 0);
    double gap = 0;
    for (auto _ : state) {
        editor.memo->setSelStart(0);
        const auto [ms, longest] = editor.run("findNext");
        state.SetIterationTime(ms / 1e3);
        gap = std::max(gap, longest);
    }
    if (editor.memo->selStart() != std::int32_t(kBookBytes) - 100)
        state.SkipWithError("the word was not found");
    state.counters["gap_ms"] = gap;
}
// Arguments: whole words, regular expression.
BENCHMARK(BM_FindNextInDialog)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The baseline: the library's search of the same book in one go.
void BM_FindNextLibraryAlone(benchmark::State &state)
{
    text::TextBuffer buffer;
    buffer.append(BookWithWordAtTheEnd());
    auto compiled = search::SearchPattern::Compile(u"эпилог", {});
    const auto &pattern = std::get<search::SearchPattern>(compiled);
    for (auto _ : state) {
        search::FindJob job(pattern, buffer, 0, 0, search::Direction::Forward);
        while (job.step(kBookBytes * 2) == search::FindJob::State::Searching) {
        }
        benchmark::DoNotOptimize(job.match());
    }
}
BENCHMARK(BM_FindNextLibraryAlone)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReplaceAllInDialog(benchmark::State &state)
{
    const std::string book = BookWithChapters();
    const std::size_t expected = CountOf(book, Cp1251(u"Глава"));
    const bool regularExpression = state.range(0) != 0;
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Editor editor(book);
        editor.check("matchCase", true);
        editor.check("regularExpression", regularExpression);
        editor.set("findText",
                   regularExpression ? QStringLiteral("^Глава(\\s)") : QStringLiteral("Глава"));
        editor.set("replaceText",
                   regularExpression ? QStringLiteral("<h>Глава</h>$1") : QStringLiteral("ГЛАВА"));
        state.ResumeTiming();
        const auto [ms, longest] = editor.run("replaceAll");
        state.SetIterationTime(ms / 1e3);
        gap = std::max(gap, longest);
        const QString expectedStatus = QStringLiteral("Заменено совпадений: %1.").arg(expected);
        if (editor.findReplace.dialog().status() != expectedStatus)
            state.SkipWithError(qPrintable(editor.findReplace.dialog().status()));
    }
    state.counters["matches"] = double(expected);
    state.counters["gap_ms"] = gap;
}
// Argument: regular expression with a group.
BENCHMARK(BM_ReplaceAllInDialog)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace
