// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The command line's generate on a source in memory, read in pieces of a
// fuzzed length so that slices end anywhere, inside a character or between
// CR and LF: raw mode is the book text of the bytes as they stand; otherwise
// the UTF-8 inputs come out as the same book text in windows-1251 with every
// line break of the source (CR LF, a lone CR or LF, U+2028, U+2029) made
// CR LF, or the command fails with the message that names the text, the
// first culprit and its line and column. The title and the author keep their
// first line in both modes. An empty source, or outside raw mode a byte order
// mark alone, is nothing to process and opens no output.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "Utf8Reference.h"

#include "CommandError.h"
#include "Commands.h"
#include "TextConversion.h"

#include "BookText.h"
#include "Cp1251.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class ChoppedSource : public cli::ByteSource
{
public:
    ChoppedSource(std::string_view bytes, std::size_t readLength)
        : m_bytes(bytes)
        , m_readLength(readLength)
    {}

    std::size_t read(char *buffer, std::size_t capacity) override
    {
        const std::size_t count = std::min({capacity, m_readLength, m_bytes.size()});
        std::copy_n(m_bytes.data(), count, buffer);
        m_bytes.remove_prefix(count);
        return count;
    }

private:
    std::string_view m_bytes;
    std::size_t m_readLength;
};

struct RecordedOutput : cli::BookOutput
{
    void open() override { opened = true; }
    void write(markup::TextView bytes) override
    {
        FUZZ_CHECK(opened && !finished);
        text += bytes;
    }
    void finish() override { finished = true; }

    bool opened = false;
    bool finished = false;
    std::string text;
};

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// Each CR LF, lone CR, lone LF, U+2028 and U+2029 of UTF-8 text made CR LF.
markup::Text NaiveLineBreaks(std::string_view text)
{
    markup::Text converted;
    while (!text.empty()) {
        std::size_t taken = 1;
        if (text.starts_with("\r\n")) {
            taken = 2;
        } else if (text.starts_with(kLineSeparator) || text.starts_with(kParagraphSeparator)) {
            taken = 3;
        } else if (text[0] != '\r' && text[0] != '\n') {
            converted += text[0];
            text.remove_prefix(1);
            continue;
        }
        converted += "\r\n";
        text.remove_prefix(taken);
    }
    return converted;
}

// The bytes before the first of the given line breaks.
std::string_view NaiveFirstLine(std::string_view text, bool utf8)
{
    std::size_t end = text.find_first_of("\r\n");
    if (utf8) {
        end = std::min({end, text.find(kLineSeparator), text.find(kParagraphSeparator)});
    }
    return text.substr(0, std::min(end, text.size()));
}

markup::Text NaiveBook(markup::TextView title, markup::TextView author, markup::TextView source)
{
    markup::Text book(markup::kHeaderLiteral);
    book.append(title).append("<BR><BR>\r\n").append(author).append("<BR><BR>\r\n");
    for (const char byte : source) {
        if (byte == markup::kCr) {
            book += "<BR>";
        }
        book += byte;
    }
    return book;
}

// The command drops a byte order mark that opens a text.
std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

std::string Hex(const char *format, unsigned value)
{
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

// The message the command must give for this text, if any: the first
// character that is not UTF-8 or that windows-1251 cannot hold.
std::optional<std::string> ExpectedFailure(std::string_view text, std::string_view what)
{
    text = WithoutByteOrderMark(text);
    const fuzzing::Utf8Decoding decoding = fuzzing::DecodeUtf8(text);
    const std::string subject = "the " + std::string(what) + " ";
    for (std::size_t i = 0; i < decoding.codePoints.size(); ++i) {
        const char32_t codePoint = decoding.codePoints[i];
        // In the source U+2028 and U+2029 are line breaks; elsewhere they
        // end the first line, and nothing after it is looked at.
        if (codePoint == U'\u2028' || codePoint == U'\u2029')
            continue;
        if (!platform::IsCp1251Representable(codePoint)) {
            const std::vector<char32_t> before(decoding.codePoints.begin(),
                                               decoding.codePoints.begin() + std::ptrdiff_t(i));
            return subject + "holds " + Hex("U+%04X", unsigned(codePoint)) + " at " +
                   fuzzing::DescribePosition(before) + ", which windows-1251 has no character for";
        }
    }
    if (decoding.invalidAt) {
        const auto byte = static_cast<unsigned char>(text[*decoding.invalidAt]);
        return subject + "is not valid UTF-8: byte " + Hex("0x%02X", byte) + " at " +
               fuzzing::DescribePosition(decoding.codePoints);
    }
    return std::nullopt;
}

void CheckConversions(std::string_view text)
{
    // Any windows-1251 bytes survive the way to the terminal and back.
    FUZZ_CHECK(cli::Utf8ToCp1251(cli::Cp1251ToUtf8(text), "input") == text);
}

void CheckGenerate(const cli::GenerateRequest &request, std::string_view source,
                   std::size_t readLength)
{
    ChoppedSource chopped(source, readLength);
    RecordedOutput output;

    if (source.empty() || (!request.raw && source == kByteOrderMark)) {
        try {
            cli::GenerateBook(request, chopped, output);
        } catch (const cli::NothingToProcess &error) {
            FUZZ_CHECK(error.what() == cli::NothingToProcessMessage());
            FUZZ_CHECK(error.what() == std::string_view("Ой! Похоже обрабатывать нчего."));
            FUZZ_CHECK(!output.opened);
            return;
        }
        FUZZ_FAIL("an empty source must end the command");
    }

    const std::string_view title = NaiveFirstLine(request.title, !request.raw);
    const std::string_view author = NaiveFirstLine(request.author, !request.raw);
    if (request.raw) {
        cli::GenerateBook(request, chopped, output);
        FUZZ_CHECK(output.finished);
        FUZZ_CHECK(output.text == NaiveBook(title, author, source));
        return;
    }

    std::optional<std::string> failure = ExpectedFailure(title, "title");
    if (!failure) {
        failure = ExpectedFailure(author, "author");
    }
    const bool titleOrAuthorFails = failure.has_value();
    if (!failure) {
        failure = ExpectedFailure(source, "input");
    }
    try {
        cli::GenerateBook(request, chopped, output);
        FUZZ_CHECK(!failure);
        FUZZ_CHECK(output.finished);
        // Built on the UTF-8 bytes, which keep every ASCII character where it
        // was, then decoded: the same characters as the windows-1251 result.
        const markup::Text utf8Book =
            NaiveBook(WithoutByteOrderMark(title), WithoutByteOrderMark(author),
                      NaiveLineBreaks(WithoutByteOrderMark(source)));
        FUZZ_CHECK(platform::DecodeCp1251(output.text) == QString::fromStdString(utf8Book));
    } catch (const cli::NothingToProcess &) {
        FUZZ_FAIL("a source with text has something to process");
    } catch (const cli::CommandError &error) {
        FUZZ_CHECK(failure.has_value());
        FUZZ_CHECK(error.what() == *failure);
        FUZZ_CHECK(!output.finished);
        // The title and the author are checked before anything is opened.
        FUZZ_CHECK(!titleOrAuthorFails || !output.opened);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const bool raw = provider.ConsumeBool();
    const auto readLength = provider.ConsumeIntegralInRange<std::size_t>(1, 16);
    std::vector<std::string> fields = fuzzing::SplitFields(provider, 3);
    const std::string &source = fields[2];

    CheckConversions(source);
    const cli::GenerateRequest request{fields[0], fields[1], std::nullopt, std::nullopt, raw};
    CheckGenerate(request, source, readLength);
    return 0;
}
