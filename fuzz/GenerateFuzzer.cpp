// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Generate, run step by step on fake controls, must leave exactly the text
// that the closed form composes at once, and move the progress bar through
// 1..L over the range 0..L-1.

#include "FakeControls.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "BookText.h"
#include "GenerateJob.h"

#include <cstddef>
#include <cstdint>

namespace {

// The body built the slow, obvious way: "<BR>" before every CR.
markup::Text NaiveBody(markup::TextView source)
{
    markup::Text body;
    for (const char byte : source) {
        if (byte == markup::kCr) {
            body += "<BR>";
        }
        body += byte;
    }
    return body;
}

std::size_t CountCrs(markup::TextView text)
{
    std::size_t count = 0;
    for (const char byte : text) {
        count += byte == markup::kCr ? 1 : 0;
    }
    return count;
}

struct Inputs
{
    markup::Text previousOutput;
    markup::Text title;
    markup::Text author;
    markup::Text source;
};

struct Run
{
    explicit Run(const Inputs &inputs)
        : title(inputs.title)
        , author(inputs.author)
        , source(inputs.source)
        , output(inputs.previousOutput)
    {}

    fakes::FakeTextSource title;
    fakes::FakeTextSource author;
    fakes::FakeTextSource source;
    fakes::FakeMemo output;
    fakes::FakeProgressBar progress;
    fakes::FakeMessageBox messages;
    // Slices of a length the input chose, so that every way of cutting the
    // run into slices is tried.
    int bytesPerSlice = 1;
    int slices = 0;

    void generate()
    {
        markup::GenerateJob job({title, author, source, output, progress, messages});
        // Stretches of half a slice, so that a slice can take more than one.
        fakes::FakeDeadline deadline(bytesPerSlice, (bytesPerSlice + 1) / 2);
        if (job.start()) {
            while (job.isRunning()) {
                deadline.newSlice();
                ++slices;
                job.runSlice(deadline);
            }
        }
        FUZZ_CHECK(!job.isRunning());
    }
};

void CheckNothingToProcess(const Inputs &inputs)
{
    Run run(inputs);
    run.generate();
    FUZZ_CHECK(run.messages.shown.size() == 1);
    FUZZ_CHECK(run.messages.shown.front() == markup::kNothingToProcessMessage);
    FUZZ_CHECK(run.output.bytes() == inputs.previousOutput);
    FUZZ_CHECK(run.output.revision() == 0);
    // The run ends before it looks at the title and the author, and the bar
    // keeps the range it had.
    FUZZ_CHECK(run.title.reads() == 0 && run.author.reads() == 0);
    FUZZ_CHECK(run.progress.min == 0 && run.progress.max == 100);
    FUZZ_CHECK(run.progress.positions.empty());
    FUZZ_CHECK(run.slices == 0);
}

void CheckBook(const Inputs &inputs, int bytesPerSlice)
{
    const markup::Text expected =
        markup::ComposeBookText(inputs.title, inputs.author, inputs.source);
    const std::size_t length = inputs.source.size();
    FUZZ_CHECK(expected.size() == 96 + inputs.title.size() + inputs.author.size() + length +
                                      4 * CountCrs(inputs.source));
    FUZZ_CHECK(expected.size() ==
               markup::BookTextLength(inputs.title, inputs.author, inputs.source));
    const markup::Text body = NaiveBody(inputs.source);
    FUZZ_CHECK(markup::ComposeBody(inputs.source) == body);
    FUZZ_CHECK(expected.ends_with(body));
    FUZZ_CHECK(expected.starts_with(markup::Text(markup::kHeaderLiteral) + inputs.title +
                                    "<BR><BR>\r\n" + inputs.author + "<BR><BR>\r\n"));

    Run run(inputs);
    run.bytesPerSlice = bytesPerSlice;
    run.generate();
    FUZZ_CHECK(run.messages.shown.empty());
    FUZZ_CHECK(run.output.bytes() == expected);
    FUZZ_CHECK(run.progress.min == 0);
    FUZZ_CHECK(run.progress.max == static_cast<std::int32_t>(length) - 1);
    // The bar moves once per stretch, by no more than a stretch, to the end.
    std::int32_t last = 0;
    for (const std::int32_t position : run.progress.positions) {
        FUZZ_CHECK(position > last && position - last <= (bytesPerSlice + 1) / 2);
        last = position;
    }
    FUZZ_CHECK(last == static_cast<std::int32_t>(length));
    FUZZ_CHECK(run.slices == static_cast<int>((length + std::size_t(bytesPerSlice) - 1) /
                                              std::size_t(bytesPerSlice)));

    // A second run over its own output starts afresh.
    run.generate();
    FUZZ_CHECK(run.output.bytes() == expected);
    FUZZ_CHECK(run.messages.shown.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const int bytesPerSlice = provider.ConsumeIntegralInRange(1, 64);
    const std::vector<std::string> fields = fuzzing::SplitFields(provider, 4);
    const Inputs inputs{fields[0], fields[1], fields[2], fields[3]};
    if (inputs.source.empty()) {
        CheckNothingToProcess(inputs);
    } else {
        CheckBook(inputs, bytesPerSlice);
    }
    return 0;
}
