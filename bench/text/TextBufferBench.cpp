// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "TextBuffer.h"
#include "UndoHistory.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

using text::EditKind;
using text::TextBuffer;
using text::UndoHistory;

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kBookSize = 32 * kMiB;
// What a generation slice might append at a time.
constexpr std::size_t kChunk = 64 * 1024;

// Prose-like lines: 68 letters, then CR LF.
std::string MakeText(std::size_t size)
{
    constexpr std::size_t kLine = 70;
    std::string text;
    text.reserve(size);
    while (text.size() + kLine <= size) {
        text.append(kLine - 2, 'w');
        text.append("\r\n");
    }
    text.append(size - text.size(), 'w');
    return text;
}

const std::string &Book()
{
    static const std::string book = MakeText(kBookSize);
    return book;
}

void SetBytes(benchmark::State &state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

// A book appended in slices after one reserve, into a fresh buffer.
void BM_AppendBookAfterReserve(benchmark::State &state)
{
    const std::string &book = Book();
    for (auto _ : state) {
        TextBuffer buffer;
        buffer.reserve(book.size());
        for (std::size_t at = 0; at < book.size(); at += kChunk) {
            buffer.append(std::string_view(book).substr(at, kChunk));
        }
        benchmark::DoNotOptimize(buffer.view().data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, book.size());
}
BENCHMARK(BM_AppendBookAfterReserve)->Unit(benchmark::kMillisecond);

// The floor: the same bytes copied into a fresh string of that capacity.
void BM_CopyBookIntoFreshString(benchmark::State &state)
{
    const std::string &book = Book();
    for (auto _ : state) {
        std::string copy;
        copy.reserve(book.size());
        copy.append(book);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state, book.size());
}
BENCHMARK(BM_CopyBookIntoFreshString)->Unit(benchmark::kMillisecond);

// One key after another at the same place, as typing goes: the gap is
// already there.
void TypeAt(benchmark::State &state, bool atTop)
{
    TextBuffer buffer;
    buffer.append(Book());
    for (auto _ : state) {
        buffer.insert(atTop ? 0 : buffer.size(), "x");
    }
    benchmark::DoNotOptimize(buffer.size());
}

void BM_TypeAtTop(benchmark::State &state)
{
    TypeAt(state, true);
}
BENCHMARK(BM_TypeAtTop);

void BM_TypeAtEnd(benchmark::State &state)
{
    TypeAt(state, false);
}
BENCHMARK(BM_TypeAtEnd);

// The same through the undo history, which groups the keys into one step.
void BM_TypeAtTopThroughHistory(benchmark::State &state)
{
    TextBuffer buffer;
    buffer.append(Book());
    UndoHistory history(buffer);
    std::size_t caret = 0;
    for (auto _ : state) {
        history.edit(caret, 0, "x", EditKind::Typing);
        ++caret;
    }
    benchmark::DoNotOptimize(buffer.size());
}
BENCHMARK(BM_TypeAtTopThroughHistory);

// The worst key: the first at the top after view() closed the gap at the
// end, which moves the whole text once.
void BM_FirstKeyAtTopAfterView(benchmark::State &state)
{
    TextBuffer buffer;
    buffer.append(Book());
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(buffer.view().data());
        state.ResumeTiming();
        buffer.insert(0, "x");
    }
}
BENCHMARK(BM_FirstKeyAtTopAfterView)->Unit(benchmark::kMillisecond);

// Save or Generate reading the text right after a key at its top.
void BM_ViewAfterKeyAtTop(benchmark::State &state)
{
    TextBuffer buffer;
    buffer.append(Book());
    for (auto _ : state) {
        state.PauseTiming();
        buffer.insert(0, "x");
        state.ResumeTiming();
        benchmark::DoNotOptimize(buffer.view().data());
    }
}
BENCHMARK(BM_ViewAfterKeyAtTop)->Unit(benchmark::kMillisecond);

// The first key at the end of a book that filled the length it reserved.
void BM_FirstKeyAfterAFilledReserve(benchmark::State &state)
{
    std::optional<TextBuffer> buffer;
    for (auto _ : state) {
        state.PauseTiming();
        buffer.reset();
        buffer.emplace();
        buffer->reserve(Book().size());
        buffer->append(Book());
        state.ResumeTiming();
        buffer->append("x");
    }
}
// Few iterations: each builds a whole book outside the timing.
BENCHMARK(BM_FirstKeyAfterAFilledReserve)->Iterations(8)->Unit(benchmark::kMicrosecond);

void BM_LineOf(benchmark::State &state)
{
    TextBuffer buffer;
    buffer.append(Book());
    buffer.insert(buffer.size() / 2, "x"); // the index's gap in the middle
    std::mt19937_64 random(1);
    std::uniform_int_distribution<std::size_t> offsets(0, buffer.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.lineOf(offsets(random)));
    }
}
BENCHMARK(BM_LineOf);

// Undo and redo of a generated book: the texts swap with their line
// indexes, nothing is copied or counted again.
void BM_UndoRedoBook(benchmark::State &state)
{
    TextBuffer buffer;
    buffer.append(MakeText(kMiB));
    UndoHistory history(buffer);
    history.beginProgramEdit();
    history.programReplaceAll(text::Bytes(Book()));
    history.endProgramEdit(text::ProgramStep::UndoAndRedo);
    for (auto _ : state) {
        history.undo();
        history.redo();
    }
    benchmark::DoNotOptimize(buffer.size());
}
BENCHMARK(BM_UndoRedoBook);

} // namespace

BENCHMARK_MAIN();
