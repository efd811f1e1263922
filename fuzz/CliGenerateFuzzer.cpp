// The command line's generate on bytes in memory: raw mode is the book text
// of the bytes as they stand; otherwise the UTF-8 inputs come out as the same
// book text in windows-1251 with every lone LF of the source made CR LF, or
// the command fails with a message that names the text, the culprit and its
// line and column.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "Utf8Reference.h"

#include "CommandError.h"
#include "Commands.h"
#include "TextConversion.h"

#include "BookText.h"
#include "Cp1251.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every LF that does not follow a CR gets one put in front of it.
markup::Text NaiveLineFeeds(markup::TextView text)
{
    markup::Text converted;
    char previous = '\0';
    for (const char byte : text) {
        if (byte == markup::kLf && previous != markup::kCr) {
            converted += markup::kCr;
        }
        converted += byte;
        previous = byte;
    }
    return converted;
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
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return text;
}

bool Mentions(std::string_view message, std::string_view part)
{
    return message.find(part) != std::string_view::npos;
}

std::string Hex(const char *format, unsigned value)
{
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

// The failure the command must report for this text, if any.
std::optional<std::vector<std::string>> ExpectedFailure(std::string_view text,
                                                        std::string_view what)
{
    text = WithoutByteOrderMark(text);
    const fuzzing::Utf8Decoding decoding = fuzzing::DecodeUtf8(text);
    const std::string subject = "the " + std::string(what) + " ";
    if (decoding.invalidAt) {
        const auto byte = static_cast<unsigned char>(text[*decoding.invalidAt]);
        return std::vector<std::string>{subject, "UTF-8", Hex("byte 0x%02X", byte),
                                        fuzzing::DescribePosition(decoding.codePoints)};
    }
    for (std::size_t i = 0; i < decoding.codePoints.size(); ++i) {
        const char32_t codePoint = decoding.codePoints[i];
        if (!platform::IsCp1251Representable(codePoint)) {
            const std::vector<char32_t> before(decoding.codePoints.begin(),
                                               decoding.codePoints.begin() + std::ptrdiff_t(i));
            return std::vector<std::string>{subject, Hex("U+%04X", unsigned(codePoint)),
                                            fuzzing::DescribePosition(before)};
        }
    }
    return std::nullopt;
}

void CheckConversions(std::string_view text)
{
    FUZZ_CHECK(cli::ConvertLineFeeds(text) == NaiveLineFeeds(text));
    FUZZ_CHECK(cli::FindInvalidUtf8(text) == fuzzing::DecodeUtf8(text).invalidAt);
    // Any windows-1251 bytes survive the way to the terminal and back.
    FUZZ_CHECK(cli::Utf8ToCp1251(cli::Cp1251ToUtf8(text), "input") == text);
}

void CheckGenerate(const cli::GenerateRequest &request, std::string_view source)
{
    if (source.empty()) {
        try {
            (void)cli::GenerateBookText(request, source);
        } catch (const cli::NothingToProcess &error) {
            FUZZ_CHECK(error.what() == cli::NothingToProcessMessage());
            FUZZ_CHECK(error.what() == std::string_view("Ой! Похоже обрабатывать нчего."));
            return;
        }
        FUZZ_FAIL("an empty source must end the command");
    }

    if (request.raw) {
        const markup::Text book = cli::GenerateBookText(request, source);
        FUZZ_CHECK(book == NaiveBook(request.title, request.author, source));
        return;
    }

    std::optional<std::vector<std::string>> failure = ExpectedFailure(request.title, "title");
    if (!failure) {
        failure = ExpectedFailure(request.author, "author");
    }
    if (!failure) {
        failure = ExpectedFailure(source, "input");
    }
    try {
        const markup::Text book = cli::GenerateBookText(request, source);
        FUZZ_CHECK(!failure);
        // Built on the UTF-8 bytes, which keep every ASCII character where it
        // was, then decoded: the same characters as the windows-1251 result.
        const markup::Text utf8Book =
            NaiveBook(WithoutByteOrderMark(request.title), WithoutByteOrderMark(request.author),
                      NaiveLineFeeds(WithoutByteOrderMark(source)));
        FUZZ_CHECK(platform::DecodeCp1251(book) == QString::fromStdString(utf8Book));
    } catch (const cli::NothingToProcess &) {
        FUZZ_FAIL("a source with bytes has something to process");
    } catch (const cli::CommandError &error) {
        FUZZ_CHECK(failure.has_value());
        for (const std::string &part : *failure) {
            FUZZ_CHECK(Mentions(error.what(), part));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const bool raw = provider.ConsumeBool();
    std::vector<std::string> fields = fuzzing::SplitFields(provider, 3);
    const std::string &source = fields[2];

    CheckConversions(source);
    const cli::GenerateRequest request{fields[0], fields[1], std::nullopt, std::nullopt, raw};
    CheckGenerate(request, source);
    return 0;
}
