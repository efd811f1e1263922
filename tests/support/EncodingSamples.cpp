// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "EncodingSamples.h"

#include <iconv.h>

namespace encoding_samples {

namespace {

using encodings::Encoding;

// Turns a row of each table below into the bytes of a file: FileBytes has EncodedByIconv convert
// the sample's UTF-8 and puts the mark in front. Any encoding can be paired with any text, as the
// two tables know nothing of each other. A conversion that fails gives no value, never part of a
// text. The tables are constants of static lifetime, so the spans handed out stay valid.
constexpr FileEncoding kFileEncodings[] = {
    {"Utf8", Encoding::Utf8, "UTF-8", ""},
    {"Utf8WithMark", Encoding::Utf8, "UTF-8", "\xEF\xBB\xBF"},
    {"Utf16Le", Encoding::Utf16Le, "UTF-16LE", ""},
    {"Utf16LeWithMark", Encoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    {"Utf16Be", Encoding::Utf16Be, "UTF-16BE", ""},
    {"Utf16BeWithMark", Encoding::Utf16Be, "UTF-16BE", "\xFE\xFF"},
    {"Windows1251", Encoding::Windows1251, "CP1251", ""},
    {"Koi8R", Encoding::Koi8R, "KOI8-R", ""},
    {"Cp866", Encoding::Cp866, "CP866", ""},
    {"Iso8859_5", Encoding::Iso8859_5, "ISO-8859-5", ""},
};

constexpr SampleText kSampleTexts[] = {
    {"Short", "Он вернулся домой поздно вечером."},
    {"Long", "Утром над рекой стоял туман, и лодочник долго не решался отчалить. Пассажиры "
             "ждали на берегу, кутаясь в платки и переговариваясь вполголоса.\r\n"
             "- Подождём ещё немного, - сказал он наконец, - солнце поднимется, и всё "
             "разойдётся.\r\nК полудню туман действительно рассеялся, и лодка, тяжело "
             "осевшая под грузом мешков с мукой, медленно пошла вверх по течению."},
    // The heading uchardet takes for Thai in windows-1251.
    {"CapsGlavaPervaya", "ГЛАВА ПЕРВАЯ"},
    {"CapsPartTwo", "ЧАСТЬ ВТОРАЯ. ВОЗВРАЩЕНИЕ"},
    // uchardet takes this one in windows-1251 for KOI8-R.
    {"CapsThreeWords", "ДОРОГА НА СЕВЕР"},
    {"CapsLong", "ЧАСТЬ ПЕРВАЯ. ДОРОГА ДОМОЙ.\r\nГЛАВА ПЕРВАЯ. ВСТРЕЧА НА ПЕРЕПРАВЕ"},
    {"CapsWithLowerCaseText", "ГЛАВА ТРЕТЬЯ\r\nВ доме было тихо."},
};

} // namespace

std::span<const FileEncoding> FileEncodings()
{
    return kFileEncodings;
}

std::span<const SampleText> SampleTexts()
{
    return kSampleTexts;
}

std::optional<std::string> EncodedByIconv(std::string_view utf8, const char *to)
{
    iconv_t converter = iconv_open(to, "UTF-8");
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four bytes for each input byte is ample: UTF-16 at most doubles the text, when it is ASCII,
    // and the code pages never lengthen it.
    std::string encoded(utf8.size() * 4 + 4, '\0');
    // iconv takes a pointer to non-const input, though it only moves the pointer and leaves the
    // text alone.
    char *in = const_cast<char *>(utf8.data());
    std::size_t inLeft = utf8.size();
    char *out = encoded.data();
    std::size_t outLeft = encoded.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // -1 covers a character the target lacks as well as broken UTF-8; input left over would mean a
    // text cut short.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft has counted down what was written: the 10 bytes of "ГЛАВА" get a buffer of 44,
    // CP1251 leaves 39 free, and 5 remain.
    encoded.resize(encoded.size() - outLeft);
    return encoded;
}

std::optional<std::string> FileBytes(const FileEncoding &file, const SampleText &sample)
{
    std::optional<std::string> text = EncodedByIconv(sample.utf8, file.iconvName);
    if (!text)
        return std::nullopt;
    // The mark is added by hand because iconv writes none for the names that fix the byte order,
    // UTF-16LE and UTF-16BE.
    return std::string(file.mark) + *text;
}

} // namespace encoding_samples
