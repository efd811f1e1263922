#include "BookText.h"
#include "Controls.h"
#include "Generator.h"

#include <benchmark/benchmark.h>

#include <cstring>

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

// Controls that do nothing but keep the bytes, so what is measured is the
// per-byte cost of the generation itself.
class StillSource final : public markup::TextSource
{
public:
    explicit StillSource(Text text)
        : m_text(std::move(text))
    {}
    Text text() const override { return m_text; }
    std::uint64_t revision() const override { return 1; }

private:
    Text m_text;
};

class StringMemo final : public markup::Memo
{
public:
    Text text() const override { return m_text; }
    std::uint64_t revision() const override { return 1; }
    void clear() override { m_text.clear(); }
    void addLine(TextView line) override { m_text.append(line).append(markup::kCrLf); }
    void append(TextView bytes) override { m_text.append(bytes); }
    std::int32_t length() const override { return static_cast<std::int32_t>(m_text.size()); }
    std::int32_t selStart() const override { return 0; }
    void setSelStart(std::int32_t) override {}
    void setSelLength(std::int32_t) override {}
    void insert(std::int32_t offset, TextView bytes) override
    {
        m_text.insert(static_cast<std::size_t>(offset), bytes);
    }
    std::size_t size() const { return m_text.size(); }

private:
    Text m_text;
};

class SilentBar final : public markup::ProgressBar
{
public:
    void setMin(std::int32_t value) override { m_position = value; }
    void setMax(std::int32_t value) override { m_position = value; }
    void setPosition(std::int32_t value) override { m_position = value; }

private:
    std::int32_t m_position = 0;
};

class IdlePump final : public markup::EventPump
{
public:
    void processMessages() override {}
};

class NoMessages final : public markup::MessageBox
{
public:
    void showMessage(TextView) override {}
};

void BM_GenerateStepwise(benchmark::State &state)
{
    StillSource title(Text("Title"));
    StillSource author(Text("Author"));
    StillSource source(MakeSource(static_cast<std::size_t>(state.range(0)) * kMiB));
    StringMemo output;
    SilentBar progress;
    IdlePump pump;
    NoMessages messages;
    markup::Generator generator(
        markup::GeneratorControls{title, author, source, output, progress, pump, messages});
    for (auto _ : state) {
        generator.run();
        benchmark::DoNotOptimize(output.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}
BENCHMARK(BM_GenerateStepwise)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
