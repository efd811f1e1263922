// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Dictionary.h"

#include "CodePages.h"
#include "Cp1251Table.h"

#include <hunspell.hxx>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>

namespace spelling {

namespace {

// The encoding named on the .aff's SET line; Hunspell's default, when there
// is none, is ISO8859-1, which holds no Russian.
std::optional<Dictionary::Encoding> EncodingNamed(std::string name)
{
    // Case, hyphens and underscores go first, so "utf-8" and "UTF_8" both compare as "UTF8", and
    // "microsoft-cp1251" as "MICROSOFTCP1251".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
    if (name == "UTF8")
        return Dictionary::Encoding::Utf8;
    if (name == "KOI8R")
        return Dictionary::Encoding::Koi8R;
    if (name == "MICROSOFTCP1251" || name == "CP1251" || name == "WINDOWS1251")
        return Dictionary::Encoding::Cp1251;
    return std::nullopt;
}

// Maps KOI8-R to UTF-16 and back. Bytes below 0x80 are ASCII and need no table; the upper half is
// indexed by byte minus 0x80, and the Cyrillic block has a reverse table of its own, so converting
// a Russian letter takes one lookup instead of a scan.
class Koi8RTable
{
public:
    constexpr Koi8RTable()
    {
        for (std::size_t index = 0; index < encodings::kKoi8RHighCharacters.size(); ++index) {
            const char16_t character = encodings::kKoi8RHighCharacters[index];
            m_characters[index] = character;
            // For 'а' (U+0430), byte 0xC1, the index is 0x41 and slot 0x30 receives 0xC1.
            if (character >= 0x0400 && character < 0x0500)
                m_cyrillicBytes[character - 0x0400] = static_cast<unsigned char>(0x80 + index);
        }
    }
    // 0 when KOI8-R has no byte for the character.
    constexpr unsigned char byteFor(char16_t character) const
    {
        if (character < 0x80)
            return static_cast<unsigned char>(character);
        if (character >= 0x0400 && character < 0x0500)
            return m_cyrillicBytes[character - 0x0400];
        // Only characters outside ASCII and the Cyrillic block, such as the degree sign, come this
        // far.
        for (std::size_t index = 0; index < m_characters.size(); ++index) {
            if (m_characters[index] == character)
                return static_cast<unsigned char>(0x80 + index);
        }
        return 0;
    }
    constexpr char16_t characterFor(unsigned char byte) const
    {
        return byte < 0x80 ? char16_t(byte) : m_characters[byte - 0x80];
    }

private:
    std::array<char16_t, 128> m_characters{};
    // Zero marks a Cyrillic character without a byte; it cannot be mistaken for one, since stored
    // bytes start at 0x80.
    std::array<unsigned char, 0x100> m_cyrillicBytes{};
};

constexpr Koi8RTable kKoi8R;

void AppendUtf8(char16_t character, std::string &out)
{
    if (character < 0x80) {
        out += char(character);
    } else if (character < 0x800) {
        // 'я' (U+044F) becomes 0xD1 0x8F: 0x44F >> 6 is 0x11, and the low six bits are 0x0F.
        out += char(0xC0 | (character >> 6));
        out += char(0x80 | (character & 0x3F));
    } else {
        out += char(0xE0 | (character >> 12));
        out += char(0x80 | ((character >> 6) & 0x3F));
        out += char(0x80 | (character & 0x3F));
    }
}

// The next character of UTF-8 text, or nothing for a malformed sequence or
// one beyond the Basic Multilingual Plane (which windows-1251 cannot hold).
std::optional<char16_t> NextUtf8(std::string_view text, std::size_t &at)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<unsigned char>(text[i]);
    };
    // The caller must pass `at` below text.size(); only the continuation bytes are checked against
    // the end.
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return char16_t(lead);
    }
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    // Decoding 0xD1 0x8F gives (0x11 << 6) | 0x0F, which is U+044F.
    if ((lead & 0xE0) == 0xC0 && continuation(at + 1)) {
        const char16_t character = char16_t(((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F));
        at += 2;
        return character;
    }
    if ((lead & 0xF0) == 0xE0 && continuation(at + 1) && continuation(at + 2)) {
        const char16_t character =
            char16_t(((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F));
        at += 3;
        return character;
    }
    // `at` has not moved here, so a caller that went on looping would never finish; it has to give
    // up on the text.
    return std::nullopt;
}

} // namespace

std::unique_ptr<Dictionary> Dictionary::Load(const std::filesystem::path &affix,
                                             const std::filesystem::path &words, std::string &error)
{
    // Both files are opened as a trial first, so that the error can name the path at fault before
    // Hunspell starts parsing.
    for (const std::filesystem::path &path : {affix, words}) {
        if (!std::ifstream(path)) {
            error = "нет файла словаря " + path.string();
            return nullptr;
        }
    }
    auto hunspell = std::make_unique<Hunspell>(affix.c_str(), words.c_str());
    // The encoding as Hunspell read it from the SET line.
    const std::string encodingName = hunspell->get_dict_encoding();
    const std::optional<Encoding> encoding = EncodingNamed(encodingName);
    if (!encoding) {
        error = "словарь в кодировке " + encodingName + ", а не UTF-8, KOI8-R или windows-1251";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<Dictionary>(new Dictionary(std::move(hunspell), *encoding));
}

Dictionary::Dictionary(std::unique_ptr<Hunspell> hunspell, Encoding encoding)
    : m_hunspell(std::move(hunspell))
    , m_encoding(encoding)
{}

// Defined here, where Hunspell is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Dictionary::~Dictionary() = default;

bool Dictionary::isCorrect(std::string_view cp1251Word) const
{
    return m_hunspell->spell(toDictionary(cp1251Word));
}

std::vector<std::string> Dictionary::suggestions(std::string_view cp1251Word,
                                                 std::size_t most) const
{
    std::vector<std::string> found;
    std::string word;
    for (const std::string &suggestion : m_hunspell->suggest(toDictionary(cp1251Word))) {
        // The limit counts words kept, not suggestions seen: one that windows-1251 cannot hold
        // leaves its place to the next. Testing before the push makes a `most` of 0 give an empty
        // list.
        if (found.size() == most)
            break;
        if (fromDictionary(suggestion, word))
            found.push_back(word);
    }
    return found;
}

std::string Dictionary::toDictionary(std::string_view cp1251Word) const
{
    if (m_encoding == Encoding::Cp1251)
        return std::string(cp1251Word);
    std::string word;
    // Two bytes suit Cyrillic in UTF-8; a character needing three, such as '№', only makes the
    // string grow.
    word.reserve(cp1251Word.size() * 2);
    for (const char byte : cp1251Word) {
        const char16_t character = markup::Cp1251().characterFor(static_cast<unsigned char>(byte));
        if (m_encoding == Encoding::Utf8) {
            AppendUtf8(character, word);
        } else {
            const unsigned char koi8 = kKoi8R.byteFor(character);
            // A character KOI8-R lacks can be in no word of the dictionary.
            word += koi8 != 0 ? char(koi8) : '?';
        }
    }
    return word;
}

bool Dictionary::fromDictionary(std::string_view word, std::string &cp1251Word) const
{
    // suggestions() passes the same string each time, so what a failed conversion left in it has
    // to go.
    cp1251Word.clear();
    if (m_encoding == Encoding::Cp1251) {
        cp1251Word = word;
        return true;
    }
    std::size_t at = 0;
    while (at < word.size()) {
        std::optional<char16_t> character;
        if (m_encoding == Encoding::Utf8) {
            character = NextUtf8(word, at);
        } else {
            // Each KOI8-R byte has a character, so this branch can fail only at the windows-1251
            // step below, as with a box-drawing character.
            character = kKoi8R.characterFor(static_cast<unsigned char>(word[at]));
            ++at;
        }
        if (!character)
            return false;
        const std::optional<unsigned char> byte = markup::Cp1251().byteFor(*character);
        if (!byte)
            return false;
        cp1251Word += char(*byte);
    }
    return true;
}

} // namespace spelling
