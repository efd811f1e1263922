// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "ExportCommand.h"

#include "CommandError.h"
#include "SourceDecoding.h"
#include "TextConversion.h"

#include "BookExport.h"
#include "BookModel.h"
#include "ByteSink.h"
#include "Cp1251Table.h"
#include "Spool.h"
#include "XmlText.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace cli {

namespace {

constexpr std::size_t kPartBytes = std::size_t{1} << 18;

// Standard input, kept whole in an unnamed temporary file as it is read,
// so that the book can be read again from its start.
class SpooledInput : public ByteSource
{
public:
    explicit SpooledInput(ByteSource &input)
    {
        std::string part(kPartBytes, '\0');
        while (const std::size_t count = input.read(part.data(), part.size())) {
            m_spool.write(std::string_view(part.data(), count));
        }
    }

    std::size_t read(char *buffer, std::size_t capacity) override
    {
        const std::int64_t count = m_spool.readAt(m_at, buffer, capacity);
        if (count < 0)
            throw CommandError("cannot read standard input back from a temporary file");
        m_at += static_cast<std::uint64_t>(count);
        return static_cast<std::size_t>(count);
    }

    void rewind() { m_at = 0; }

private:
    bookexport::Spool m_spool;
    std::uint64_t m_at = 0;
};

// Text holds no control characters but white space: a program or a
// picture read in a code page that takes every byte does.
void CheckIsText(std::u16string_view text)
{
    const bool text_ = std::none_of(text.begin(), text.end(), [](char16_t c) {
        return (c < u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F;
    });
    if (!text_)
        throw CommandError("the input is not a book: it holds control characters, as a program "
                           "or a picture does");
}

// How many of the bytes end whole UTF-8 sequences: a sequence cut by the end
// of a part waits for the next.
std::size_t WholeUtf8(std::string_view bytes)
{
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// The book's text as the export reads it, from the input and in the
// encoding the request names or the bytes are found in, a part at a time.
class InputBookText : public bookexport::BookText
{
public:
    explicit InputBookText(const ExportRequest &request)
        : m_request(request)
        , m_part(kPartBytes, '\0')
    {
        if (!request.inputPath) {
            SourceFile input(std::nullopt);
            m_spooled = std::make_unique<SpooledInput>(input);
        }
        open();
    }

    bool read(std::u16string &text, std::size_t wanted) override
    {
        const std::size_t before = text.size();
        while (text.size() - before < wanted) {
            const std::size_t count =
                m_source->read(m_part.data() + m_held, m_part.size() - m_held);
            if (count == 0) {
                if (m_held > 0)
                    throw CommandError("the book is not UTF-8");
                break;
            }
            decode(std::string_view(m_part.data(), m_held + count), text);
        }
        CheckIsText(std::u16string_view(text).substr(before));
        return text.size() > before;
    }

    void rewind() override
    {
        m_decoded.reset();
        m_file.reset();
        open();
    }

private:
    ByteSource &openInput()
    {
        if (m_spooled) {
            m_spooled->rewind();
            return *m_spooled;
        }
        m_file = std::make_unique<SourceFile>(m_request.inputPath);
        return *m_file;
    }

    void open()
    {
        m_held = 0;
        m_atStart = true;
        m_windows1251 = m_request.fromWindows1251;
        m_source = &openInput();
        if (m_request.fromUtf8 || m_request.fromWindows1251)
            return;
        try {
            // Found once: a second reading takes the encoding the first found.
            m_decoded = std::make_unique<DecodedSource>(*m_source, InputEncoding{m_found});
        } catch (const CommandError &) {
            throw CommandError("the input is not a book: no encoding reads it as text (UTF-8, "
                               "UTF-16, windows-1251, KOI8-R, CP866, ISO-8859-5)");
        }
        m_found = m_decoded->encoding();
        if (m_decoded->encoding() == encodings::Encoding::Windows1251) {
            // The book as Save writes it: read straight into UTF-16, not
            // through UTF-8, from its start again.
            m_decoded.reset();
            m_windows1251 = true;
            m_source = &openInput();
            return;
        }
        m_source = m_decoded.get();
    }

    void decode(std::string_view bytes, std::u16string &text)
    {
        if (m_windows1251) {
            markup::Cp1251().appendCharacters(bytes, text);
            m_held = 0;
            return;
        }
        // UTF-8, as named or as the decoder hands every other encoding on.
        if (m_atStart && bytes.starts_with(kByteOrderMark))
            bytes.remove_prefix(kByteOrderMark.size());
        m_atStart = false;
        const std::size_t whole = WholeUtf8(bytes);
        const std::optional<std::u16string> decoded =
            bookexport::Utf16OfUtf8(bytes.substr(0, whole));
        if (!decoded)
            throw CommandError("the book is not UTF-8");
        text += *decoded;
        // The start of a cut sequence goes to the front for the next part.
        const std::string_view rest = bytes.substr(whole);
        std::copy(rest.begin(), rest.end(), m_part.begin());
        m_held = rest.size();
    }

    const ExportRequest &m_request;
    std::unique_ptr<SpooledInput> m_spooled;
    std::unique_ptr<SourceFile> m_file;
    std::unique_ptr<DecodedSource> m_decoded;
    ByteSource *m_source = nullptr;
    std::string m_part;
    std::size_t m_held = 0;
    bool m_atStart = true;
    bool m_windows1251 = false;
    std::optional<encodings::Encoding> m_found;
};

// The output file as the export's sink.
class OutputSink : public bookexport::ByteSink
{
public:
    explicit OutputSink(OutputFile &file)
        : m_file(file)
    {}
    void write(std::string_view bytes) override { m_file.write(bytes); }
    void restart() override { m_file.restart(); }

private:
    OutputFile &m_file;
};

} // namespace

std::string ChapterList(const ExportRequest &request)
{
    InputBookText book(request);
    const std::vector<std::string> titles = bookexport::ChapterTitles(book);
    if (titles.empty())
        return "No chapters found: the book will be one section.\n";
    std::string list;
    for (std::size_t i = 0; i < titles.size(); ++i)
        list += std::to_string(i + 1) + ". " + titles[i] + "\n";
    return list;
}

std::string PictureFolderOf(const ExportRequest &request)
{
    if (!request.inputPath)
        return ".";
    const std::filesystem::path folder = std::filesystem::path(*request.inputPath).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

void ExportBookFile(const ExportRequest &request, const std::string &pictureFolder)
{
    InputBookText book(request);
    const std::u16string header = bookexport::HeaderTextOf(book);
    book.rewind();
    bookexport::Metadata metadata = bookexport::MetadataFromHeader(header);
    if (request.genre)
        metadata.genre = *request.genre;
    if (request.language)
        metadata.language = *request.language;
    const bookexport::Format format =
        request.format == BookFormat::Epub ? bookexport::Format::Epub : bookexport::Format::Fb2;

    OutputFile output(request.outputPath, OutputFile::WriteFailure::Named);
    output.open();
    OutputSink sink(output);
    // The EPUB's documents wait beside the file they go into.
    const std::filesystem::path outputFolder =
        std::filesystem::absolute(std::filesystem::path(request.outputPath)).parent_path();
    try {
        bookexport::ExportBook(format, book, metadata, pictureFolder, sink, nullptr, outputFolder);
    } catch (const bookexport::ExportError &error) {
        throw CommandError(error.what());
    }
    output.finish();
}

} // namespace cli
