// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>

namespace spelling {

struct DictionaryFiles
{
    std::filesystem::path affix;
    std::filesystem::path words;
};

// The Russian dictionary as Debian's hunspell-ru installs it, or the one
// whose path without ".aff"/".dic" LEAFSMITH_SPELLING_DICTIONARY names (for
// tests, and for a dictionary of one's own).
DictionaryFiles RussianDictionaryFiles();

} // namespace spelling
