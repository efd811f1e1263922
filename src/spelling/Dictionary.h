// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace spelling {

// A Hunspell dictionary (.aff and .dic) asked in windows-1251. Dictionaries
// keep their words in the encoding their .aff names on its SET line (the
// Russian one is UTF-8 in Debian, KOI8-R in older ones); each word goes to
// that encoding on the way in and comes back on the way out.
//
// Loading takes a few hundred milliseconds for the Russian dictionary, so it
// is meant for a worker thread; afterwards one thread at a time may use it.
class Dictionary
{
public:
    // The encodings of dictionaries that hold Russian and that windows-1251
    // words can be written in.
    enum class Encoding
    {
        Utf8,
        Koi8R,
        Cp1251,
    };

    // Loads the dictionary, or gives nothing with the reason in `error` (in
    // Russian, for the user): a file missing or unreadable, an encoding this
    // class cannot write Russian words in.
    static std::unique_ptr<Dictionary> Load(const std::filesystem::path &affix,
                                            const std::filesystem::path &words, std::string &error);
    ~Dictionary();

    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    Encoding encoding() const { return m_encoding; }

    bool isCorrect(std::string_view cp1251Word) const;
    // Hunspell's suggestions, best first, at most `most` of them, leaving out
    // any that windows-1251 cannot hold.
    std::vector<std::string> suggestions(std::string_view cp1251Word, std::size_t most) const;

private:
    Dictionary(std::unique_ptr<Hunspell> hunspell, Encoding encoding);

    std::string toDictionary(std::string_view cp1251Word) const;
    // False when a character has no windows-1251 byte.
    bool fromDictionary(std::string_view word, std::string &cp1251Word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    Encoding m_encoding;
};

} // namespace spelling
