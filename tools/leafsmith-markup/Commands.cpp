// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Commands.h"

#include "CommandError.h"
#include "TextConversion.h"
#include "Utf8Converter.h"
#include "WriteBehind.h"

#include "BookText.h"
#include "Cp1251Table.h"
#include "LineBreaks.h"
#include "Tags.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {

namespace {

// A one-line value (the title, the author, a tag's value) as the window's
// edits keep it: up to its first line break, which in UTF-8 may also be
// U+2028 or U+2029. In raw mode the bytes are already windows-1251 and pass
// as they stand.
markup::Text ValueText(std::string_view value, bool raw, std::string_view what)
{
    return raw ? markup::Text(markup::FirstLineOfCp1251(value))
               : Utf8ToCp1251(markup::FirstLineOfUtf8(value), what);
}

markup::Text
BuildParameterTag(const TagRequest &request, const std::array<std::string_view, 3> &valueNames,
                  markup::Text (*build)(markup::TextView, markup::TextView, markup::TextView))
{
    std::array<markup::Text, 3> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = ValueText(request.values.at(i), request.raw, valueNames[i]);
    return build(values[0], values[1], values[2]);
}

// A slice of the source: large enough that reading it and writing what it
// becomes take few calls, small enough that the slice and the two parts of
// the book being made and written stay within a few MiB. The program's
// memory is touched once and then reused; on a virtual machine each first
// touch of a page costs about as much as copying 40 KiB.
constexpr std::size_t kSliceBytes = std::size_t{512} << 10;
// The book goes out in writes of at least this much.
constexpr std::size_t kWriteBytes = std::size_t{256} << 10;

// Collects the book and hands it to the output in large writes, each made in
// one of two buffers while the other one is written. After every call it
// holds less than kWriteBytes, so room() always has space for one converted
// slice.
class BookBuffer
{
public:
    BookBuffer(BookOutput &output, std::size_t sliceRoom)
        : m_capacity(kWriteBytes + sliceRoom)
        , m_buffers{std::make_unique_for_overwrite<char[]>(m_capacity), nullptr}
        , m_output(output)
    {}

    void append(markup::TextView bytes)
    {
        while (!bytes.empty()) {
            const std::size_t count = std::min(bytes.size(), kWriteBytes - m_size);
            std::memcpy(room(), bytes.data(), count);
            bytes.remove_prefix(count);
            m_size += count;
            writeWhenFull();
        }
    }

    char *room() { return data() + m_size; }

    // The bytes up to `end` in room() are written.
    void grow(const char *end)
    {
        m_size = static_cast<std::size_t>(end - data());
        writeWhenFull();
    }

    // Writes what is left, after everything before it.
    void finish()
    {
        m_output.writeLast({data(), m_size});
        m_size = 0;
    }

private:
    char *data() { return m_buffers[m_current].get(); }

    void writeWhenFull()
    {
        if (m_size < kWriteBytes)
            return;
        m_output.write({data(), m_size});
        m_current = 1 - m_current;
        if (!m_buffers[m_current])
            m_buffers[m_current] = std::make_unique_for_overwrite<char[]>(m_capacity);
        m_size = 0;
    }

    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffers[2];
    int m_current = 0;
    std::size_t m_size = 0;
    // Last, so that it is gone, and the part in flight written, before the
    // buffers go.
    WriteBehind m_output;
};

// Copies windows-1251 bytes as they stand, with "<BR>" before every CR.
// `out` has room for five bytes per byte of the slice, and sixteen more: the
// copy goes sixteen bytes at a time, and what passes a CR is overwritten.
char *AppendWithBreaks(markup::TextView slice, char *out)
{
    const char *p = slice.data();
    const char *const end = p + slice.size();
    const auto breakBeforeCr = [&] {
        std::memcpy(out, markup::kBreakTag.data(), markup::kBreakTag.size());
        out += markup::kBreakTag.size();
        *out++ = markup::kCr;
        ++p;
    };
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(markup::kCr);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), chunk);
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
        const int plain = crs == 0 ? 16 : __builtin_ctz(crs);
        p += plain;
        out += plain;
        if (crs != 0)
            breakBeforeCr();
    }
#endif
    while (p != end) {
        if (*p == markup::kCr)
            breakBeforeCr();
        else
            *out++ = *p++;
    }
    return out;
}

} // namespace

std::string NothingToProcessMessage()
{
    return Cp1251ToUtf8(markup::kNothingToProcessMessage);
}

void GenerateBook(const GenerateRequest &request, ByteSource &source, BookOutput &output)
{
    const auto slice = std::make_unique_for_overwrite<char[]>(kSliceBytes);

    // Checked first, like the window does: with nothing to process the
    // title and the author are never looked at. A byte order mark alone is
    // no text, so the source is read far enough to see past one.
    std::string_view part = source.next(slice.get(), kSliceBytes, kByteOrderMark.size() + 1);
    if (!request.raw && part.starts_with(kByteOrderMark))
        part.remove_prefix(kByteOrderMark.size());
    if (part.empty())
        throw NothingToProcess(NothingToProcessMessage());

    const markup::Text title = ValueText(request.title, request.raw, "title");
    const markup::Text author = ValueText(request.author, request.raw, "author");
    std::optional<Utf8Converter> converter;
    if (!request.raw)
        converter.emplace(markup::Cp1251(), "input", LineBreaks::Book);

    output.open();
    BookBuffer book(output, Utf8Converter::MaxOutput(kSliceBytes));
    book.append(markup::ComposeBookText(title, author, {}));
    while (!part.empty()) {
        book.grow(converter ? converter->convert(part, book.room())
                            : AppendWithBreaks(part, book.room()));
        part = source.next(slice.get(), kSliceBytes);
    }
    if (converter)
        converter->finish();
    book.finish();
    output.finish();
}

markup::Text BuildTagText(const TagRequest &request)
{
    switch (request.kind) {
    case TagKind::LineBreak:
        return markup::Text(markup::kLineBreakTag);
    case TagKind::CentredBlock:
        return markup::Text(markup::kCentredBlockTag);
    case TagKind::LeftBlock:
        return markup::Text(markup::kLeftBlockTag);
    case TagKind::Font:
        return BuildParameterTag(request, {"face", "size", "colour"}, &markup::BuildFontTag);
    case TagKind::Image:
        return BuildParameterTag(request, {"file", "width", "height"}, &markup::BuildImageTag);
    }
    throw CommandError("unknown tag kind");
}

} // namespace cli
