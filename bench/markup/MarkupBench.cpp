// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookText.h"
#include "FakeControls.h"
#include "GenerateJob.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <limits>

namespace {

using markup::Text;
using markup::TextView;

constexpr std::size_t kMiB = 1024 * 1024;

// Prose-like lines: 68 letters, then CR LF.
Text MakeSource(std::size_t size)
{
    constexpr std::size_t kLine = 70;
    Text source;
    source.reserve(size);
    while (source.size() + kLine <= size) {
        source.append(kLine - 2, 'w');
        source.append(markup::kCrLf);
    }
    source.append(size - source.size(), 'w');
    return source;
}

const Text &BigSource()
{
    static const Text source = MakeSource(64 * kMiB);
    return source;
}

void BM_ComposeBookText(benchmark::State &state)
{
    const Text &source = BigSource();
    std::size_t produced = 0;
    for (auto _ : state) {
        Text book = markup::ComposeBookText("Title", "Author", source);
        produced = book.size();
        benchmark::DoNotOptimize(book.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * produced));
}
BENCHMARK(BM_ComposeBookText)->Unit(benchmark::kMillisecond);

// The floor: copying as many bytes as the book has into a fresh string.
void BM_CopyOfBookSize(benchmark::State &state)
{
    const Text original = markup::ComposeBookText("Title", "Author", BigSource());
    for (auto _ : state) {
        Text copy(original.data(), original.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}
BENCHMARK(BM_CopyOfBookSize)->Unit(benchmark::kMillisecond);

// The shared fake controls, with the progress bar keeping only its last
// position, so what is measured is the per-byte cost of the generation itself.
void BM_GenerateStepwise(benchmark::State &state)
{
    fakes::FakeTextSource title(Text("Title"));
    fakes::FakeTextSource author(Text("Author"));
    fakes::FakeTextSource source(MakeSource(static_cast<std::size_t>(state.range(0)) * kMiB));
    fakes::FakeMemo output;
    fakes::FakeProgressBar progress;
    progress.keepPositions = false;
    fakes::FakeMessageBox messages;
    markup::GenerateJob job(
        markup::GeneratorControls{title, author, source, output, progress, messages});
    // One slice for the whole book: what is left is the per-byte cost.
    fakes::FakeDeadline deadline(std::numeric_limits<int>::max());
    for (auto _ : state) {
        job.start();
        deadline.newSlice();
        job.runSlice(deadline);
        benchmark::DoNotOptimize(output.bytes().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.bytes().size()));
}
BENCHMARK(BM_GenerateStepwise)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
