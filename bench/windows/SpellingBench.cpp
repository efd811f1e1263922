// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Spelling on the real main window, offscreen, with the Russian dictionary
// (hunspell-ru): typing into a 32 MiB source with checking on and off, the
// first paint of pages whose words are all new, and the window while the
// dictionary is read.

#include "Cp1251.h"
#include "ProgramWindows.h"
#include "SpellCheck.h"
#include "UPagecraft.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

using namespace Qt::StringLiterals;

constexpr std::size_t kMiB = 1024 * 1024;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Resident memory now, in MiB.
double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0;
    std::size_t resident = 0;
    statm >> total >> resident;
    return double(resident) * 4096 / double(kMiB);
}

// A source of plain Russian prose with a few misprints, in paragraphs of
// some 400 bytes, repeated to the size asked for.
std::string RussianSource(std::size_t bytes)
{
    const std::string paragraph = platform::EncodeCp1251(
        u"Осенью в нашем городе рано темнеет. Дети возвращаются из школы, когда на "
        u"улицах уже загараются фонари. Мама встречает их у двери, ставит чайник и "
        u"спрашивает, как прошёл день. Старший сын расказывает о контрольной работе, а "
        u"младшая дочь показывает новый рисунок, и все слушают очень внимательно.\r\n"_s);
    std::string source;
    source.reserve(bytes + paragraph.size());
    while (source.size() < bytes)
        source += paragraph;
    return source;
}

// Words made of syllables at random: nearly every word of a page is one the
// checker has not met yet.
std::string FreshWordsSource(std::size_t bytes)
{
    static const char16_t *const kSyllables[] = {
        u"ка", u"ро", u"ми", u"не", u"ло", u"ва",  u"ту",  u"ши", u"де", u"бо",
        u"за", u"пе", u"ли", u"со", u"ну", u"гра", u"сти", u"мо", u"ре", u"жу",
        u"ча", u"вё", u"хо", u"ды", u"ле", u"би",  u"тя",  u"фо", u"це", u"ю"};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    std::string source;
    source.reserve(bytes + 512);
    while (source.size() < bytes) {
        QString line;
        for (int word = 0; word < 12; ++word) {
            const std::uint32_t syllables = 2 + next(3);
            for (std::uint32_t i = 0; i < syllables; ++i)
                line += QString::fromUtf16(kSyllables[next(std::size(kSyllables))]);
            line += word == 11 ? u"."_s : u" "_s;
        }
        source += platform::EncodeCp1251(line) + "\r\n";
    }
    return source;
}

// The main window shown, with its dictionary read; nothing when the
// dictionary is not there.
class ShownWindow
{
public:
    ShownWindow()
    {
        window().show();
        QApplication::processEvents();
        m_spellCheck = window().findChild<windows::SpellCheck *>();
        while (!m_spellCheck->isSettled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    TForm1 &window() { return m_windows.main(); }
    platform::Spelling &spelling() { return m_spellCheck->spelling(); }

private:
    windows::ProgramWindows m_windows;
    windows::SpellCheck *m_spellCheck = nullptr;
};

void TypeKey(platform::Memo &memo, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &release);
}

// Typing a Russian letter into a 32 MiB source at its top (range(0) 0) or
// its end (1), checking off (range(1) 0) or on (1): each of 100 keys timed
// from its press to the end of the pass that painted it. At the top every
// key makes a word the checker has not met.
void BM_TypeInLargeSource(benchmark::State &state)
{
    ShownWindow shown;
    if (!shown.spelling().checker()) {
        state.SkipWithError("hunspell-ru is not installed");
        return;
    }
    shown.spelling().setEnabled(state.range(1) != 0);
    platform::Memo &memo = shown.window().Memo1;
    const std::string source = RussianSource(32 * kMiB);
    memo.setText(source);
    memo.setFocus();
    if (state.range(0) != 0) {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&memo, &end);
    }
    QApplication::processEvents();
    double longestMs = 0;
    double totalMs = 0;
    int keys = 0;
    const QString letter = u"о"_s;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const Clock::time_point start = Clock::now();
            TypeKey(memo, letter);
            QApplication::processEvents();
            const double ms = Milliseconds(Clock::now() - start);
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++keys;
        }
    }
    if (memo.length() != std::int32_t(source.size()) + keys) {
        state.SkipWithError("the keys did not all go into the source");
        return;
    }
    state.counters["longest_key_ms"] = longestMs;
    state.counters["mean_key_ms"] = totalMs / keys;
}

// Jumping to pages of words the checker has not met, checking off (0) or on
// (1): each of 50 jumps timed to the end of the pass that painted the page.
// The worst a first look at a page costs.
void BM_FirstPaintOfFreshPages(benchmark::State &state)
{
    ShownWindow shown;
    if (!shown.spelling().checker()) {
        state.SkipWithError("hunspell-ru is not installed");
        return;
    }
    shown.spelling().setEnabled(state.range(0) != 0);
    platform::Memo &memo = shown.window().Memo1;
    memo.setText(FreshWordsSource(4 * kMiB));
    memo.setFocus();
    QApplication::processEvents();
    double longestMs = 0;
    double totalMs = 0;
    int pages = 0;
    for (auto _ : state) {
        for (int i = 1; i <= 50; ++i) {
            const Clock::time_point start = Clock::now();
            memo.setSelStart(std::int32_t(std::size_t(memo.length()) / 51 * std::size_t(i)));
            QApplication::processEvents();
            const double ms = Milliseconds(Clock::now() - start);
            longestMs = std::max(longestMs, ms);
            totalMs += ms;
            ++pages;
        }
    }
    state.counters["longest_page_ms"] = longestMs;
    state.counters["mean_page_ms"] = totalMs / pages;
}

// From the window's show to the dictionary's arrival: how long it takes, the
// longest the event loop went without a pass meanwhile, and the memory the
// dictionary holds. The baseline (range(0) 0) names a dictionary that is not
// there: the same show, whose first paint is in the longest gap of both.
void BM_ReadDictionaryAfterShow(benchmark::State &state)
{
    const bool withDictionary = state.range(0) != 0;
    if (!withDictionary)
        qputenv("LEAFSMITH_SPELLING_DICTIONARY", "/nonexistent/ru_RU");
    double loadMs = 0;
    double longestGapMs = 0;
    // When the longest gap ended, from the show: at the show's first paint
    // or while the dictionary was read.
    double longestGapEndMs = 0;
    double residentMiB = 0;
    for (auto _ : state) {
        windows::ProgramWindows programWindows;
        TForm1 &window = programWindows.main();
        auto *spellCheck = window.findChild<windows::SpellCheck *>();
        QTimer pass;
        pass.setInterval(0);
        Clock::time_point last = Clock::now();
        Clock::duration longest{};
        Clock::time_point longestEnd;
        QObject::connect(&pass, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            if (now - last > longest) {
                longest = now - last;
                longestEnd = now;
            }
            last = now;
        });
        const double before = ResidentMiB();
        const Clock::time_point start = Clock::now();
        pass.start();
        window.show();
        while (!spellCheck->isSettled())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        loadMs = Milliseconds(Clock::now() - start);
        pass.stop();
        longestGapMs = Milliseconds(longest);
        longestGapEndMs = Milliseconds(longestEnd - start);
        residentMiB = ResidentMiB() - before;
        if (withDictionary && !spellCheck->spelling().checker()) {
            state.SkipWithError("hunspell-ru is not installed");
            return;
        }
    }
    qunsetenv("LEAFSMITH_SPELLING_DICTIONARY");
    state.counters["load_ms"] = loadMs;
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["longest_gap_end_ms"] = longestGapEndMs;
    state.counters["dictionary_mib"] = residentMiB;
}

BENCHMARK(BM_TypeInLargeSource)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FirstPaintOfFreshPages)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadDictionaryAfterShow)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
