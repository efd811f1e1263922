// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "DictionaryLocation.h"

#include <cstdlib>
#include <string>

namespace spelling {

// Builds both paths from one base, so the pair always matches; an empty variable counts as unset
// and leaves the system path.
DictionaryFiles RussianDictionaryFiles()
{
    const char *chosen = std::getenv("LEAFSMITH_SPELLING_DICTIONARY");
    const std::string base =
        chosen != nullptr && *chosen != '\0' ? chosen : "/usr/share/hunspell/ru_RU";
    return {base + ".aff", base + ".dic"};
}

} // namespace spelling
