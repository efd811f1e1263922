// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// How often encoding detection is right on real Russian prose that no one
// here wrote: Debian's fortunes-ru. Every fortune is converted by the C
// library's iconv into each encoding, and the share of files of 200 bytes or
// more whose encoding is found is reported per encoding; so is the share of
// all-caps headings of two and of three words, made of each fortune's first
// words. The goal is 99% for each.
//
//     encodings_fortunes_accuracy [FORTUNES_FOLDER]
//
// Exits with 0 when every share reaches the goal, 1 when one does not, and
// 77 (skipped) when the corpus is not installed.

#include "Decoding.h"
#include "Encoding.h"

#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using encodings::Encoding;
using encodings::EncodingName;

constexpr int kSkipped = 77;
constexpr std::size_t kLeastFileBytes = 200;
constexpr double kGoal = 0.99;

struct FileEncoding
{
    const char *name;
    Encoding encoding;
    const char *iconvName;
    std::string_view mark;
};

const FileEncoding kFileEncodings[] = {
    {"UTF-8", Encoding::Utf8, "UTF-8", ""},
    {"UTF-8 with BOM", Encoding::Utf8, "UTF-8", "\xEF\xBB\xBF"},
    {"UTF-16LE", Encoding::Utf16Le, "UTF-16LE", ""},
    {"UTF-16LE with BOM", Encoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    {"UTF-16BE", Encoding::Utf16Be, "UTF-16BE", ""},
    {"UTF-16BE with BOM", Encoding::Utf16Be, "UTF-16BE", "\xFE\xFF"},
    {"windows-1251", Encoding::Windows1251, "CP1251", ""},
    {"KOI8-R", Encoding::Koi8R, "KOI8-R", ""},
    {"CP866", Encoding::Cp866, "CP866", ""},
    {"ISO-8859-5", Encoding::Iso8859_5, "ISO-8859-5", ""},
};

// The text converted by iconv; each converter is opened once, since opening
// one costs more than converting a fortune.
std::optional<std::string> Convert(const std::string &text, const std::string &from,
                                   const std::string &to)
{
    static std::map<std::string, iconv_t> opened;
    const std::string key = from + " to " + to;
    auto found = opened.find(key);
    if (found == opened.end())
        found = opened.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
    iconv_t converter = found->second;
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string converted(text.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *out = converted.data();
    std::size_t outLeft = converted.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
        return std::nullopt;
    converted.resize(converted.size() - outLeft);
    return converted;
}

// The UTF-8 text as iconv writes it in `to`, with characters the encoding
// lacks (dashes and quotes in KOI8-R, say) written as iconv transliterates
// them, as an editor saving in that encoding would.
std::optional<std::string> Encode(const std::string &utf8, const char *to)
{
    return Convert(utf8, "UTF-8", std::string(to) + "//TRANSLIT");
}

// The fortunes of one file: the texts between lines holding only "%".
std::vector<std::string> Fortunes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> fortunes;
    std::string current;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "%") {
            fortunes.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    fortunes.push_back(current);
    return fortunes;
}

std::vector<std::string> Corpus(const fs::path &folder)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".dat" &&
            entry.path().extension() != ".u8")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> fortunes;
    for (const fs::path &file : files) {
        for (std::string &fortune : Fortunes(file)) {
            // The corpus is UTF-8; what is not (one file in KOI8-R, say) is
            // not a text whose encoding we know.
            if (encodings::DecodeAs(fortune, Encoding::Utf8))
                fortunes.push_back(std::move(fortune));
        }
    }
    return fortunes;
}

bool IsRussianLetter(char32_t c)
{
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

char32_t Capital(char32_t c)
{
    if (c == 0x0451)
        return 0x0401;
    return c >= 0x0430 && c <= 0x044F ? c - 0x20 : c;
}

std::u32string Utf32(const std::string &utf8)
{
    std::u32string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        text += c;
        at += length;
    }
    return text;
}

std::string Utf8(const std::u32string &text)
{
    std::string utf8;
    for (const char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The first `count` Russian words of the fortune in capitals, one space
// apart, as a chapter heading is written; nothing when it has fewer.
std::optional<std::string> Heading(const std::string &fortune, std::size_t count)
{
    std::vector<std::u32string> words;
    std::u32string word;
    for (const char32_t c : Utf32(fortune) + U' ') {
        if (IsRussianLetter(c)) {
            word += Capital(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
            if (words.size() == count)
                break;
        }
    }
    if (words.size() < count)
        return std::nullopt;
    std::u32string heading = words.front();
    for (std::size_t i = 1; i < words.size(); ++i)
        heading += U' ' + words[i];
    return Utf8(heading);
}

// A file is read right when detection decodes it to the text iconv reads in
// the encoding it was written in. That is its encoding, or UTF-8 for a fortune
// in ASCII only, which reads the same in all of them.
struct Tally
{
    int right = 0;
    int total = 0;
    int asciiAsUtf8 = 0;
    std::map<std::string, int> mistakes; // what the wrong ones were taken for
    std::vector<std::string> examples;   // a few wrong ones, in UTF-8

    void Count(const std::string &bytes, const FileEncoding &file, const std::string &utf8)
    {
        ++total;
        const std::optional<encodings::DecodedText> decoded = encodings::DecodeDetected(bytes);
        const std::optional<std::string> expected =
            Convert(bytes.substr(file.mark.size()), file.iconvName, "UTF-8");
        if (decoded && expected && decoded->utf8 == *expected) {
            ++right;
            if (decoded->encoding != file.encoding)
                ++asciiAsUtf8;
            return;
        }
        ++mistakes[decoded ? std::string(EncodingName(decoded->encoding)) : "refused"];
        if (examples.size() < 3)
            examples.push_back(utf8.substr(0, 80));
    }

    double Share() const { return total == 0 ? 0.0 : static_cast<double>(right) / total; }
};

bool Report(const std::string &what, const std::map<std::string, Tally> &tallies)
{
    bool reached = true;
    std::cout << what << "\n";
    for (const FileEncoding &file : kFileEncodings) {
        const Tally &tally = tallies.at(file.name);
        std::ostringstream share;
        share.precision(2);
        share << std::fixed << 100.0 * tally.Share();
        std::cout << "  " << file.name << std::string(20 - std::string(file.name).size(), ' ')
                  << tally.right << " / " << tally.total << "  " << share.str() << "%";
        if (tally.asciiAsUtf8 > 0)
            std::cout << "  (" << tally.asciiAsUtf8 << " in ASCII only, read as UTF-8)";
        for (const auto &[taken, count] : tally.mistakes)
            std::cout << "  " << taken << ": " << count;
        std::cout << "\n";
        for (const std::string &example : tally.examples)
            std::cout << "      wrong: " << example << "\n";
        if (tally.total == 0 || tally.Share() < kGoal)
            reached = false;
    }
    return reached;
}

} // namespace

int main(int argc, char **argv)
{
    const fs::path folder = argc > 1 ? argv[1] : "/usr/share/games/fortunes/ru";
    if (!fs::is_directory(folder)) {
        std::cout << "The corpus is not installed: no folder " << folder
                  << " (Debian: fortunes-ru). Skipped.\n";
        return kSkipped;
    }
    const std::vector<std::string> fortunes = Corpus(folder);
    std::cout << fortunes.size() << " fortunes in " << folder << "\n";

    std::map<std::string, Tally> files;
    std::map<std::string, Tally> twoWords;
    std::map<std::string, Tally> threeWords;
    int untranslatable = 0;
    for (const FileEncoding &file : kFileEncodings) {
        Tally &fileTally = files[file.name];
        Tally &twoTally = twoWords[file.name];
        Tally &threeTally = threeWords[file.name];
        for (const std::string &fortune : fortunes) {
            if (const std::optional<std::string> encoded = Encode(fortune, file.iconvName)) {
                const std::string bytes = std::string(file.mark) + *encoded;
                if (bytes.size() >= kLeastFileBytes)
                    fileTally.Count(bytes, file, fortune);
            } else {
                ++untranslatable;
            }
            for (auto [count, tally] : {std::pair{2, &twoTally}, std::pair{3, &threeTally}}) {
                const std::optional<std::string> heading = Heading(fortune, count);
                if (!heading)
                    continue;
                if (const std::optional<std::string> encoded = Encode(*heading, file.iconvName))
                    tally->Count(std::string(file.mark) + *encoded, file, *heading);
            }
        }
    }
    if (untranslatable > 0)
        std::cout << untranslatable << " conversions that iconv could not make were left out\n";

    const bool filesReached = Report("Files of 200 bytes or more", files);
    const bool twoReached = Report("All-caps headings of two words", twoWords);
    const bool threeReached = Report("All-caps headings of three words", threeWords);
    const bool reached = filesReached && twoReached && threeReached;
    std::cout << (reached ? "Every share reaches 99%.\n" : "Some share is below 99%.\n");
    return reached ? 0 : 1;
}
