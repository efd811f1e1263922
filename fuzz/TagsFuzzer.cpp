// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The font and image tags: the fixed pieces and the three values, in their
// order, nothing added, dropped or escaped.

#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "Tags.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace {

// Walks a tag piece by piece; every piece must stand exactly where the ones
// before it ended, and the last must end the tag.
void CheckPieces(markup::TextView tag, std::initializer_list<markup::TextView> pieces)
{
    std::size_t at = 0;
    for (const markup::TextView piece : pieces) {
        FUZZ_CHECK(tag.substr(at, piece.size()) == piece);
        at += piece.size();
    }
    FUZZ_CHECK(at == tag.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::vector<std::string> values = fuzzing::SplitFields(provider, 3);
    const std::size_t valueBytes = values[0].size() + values[1].size() + values[2].size();

    const markup::Text font = markup::BuildFontTag(values[0], values[1], values[2]);
    FUZZ_CHECK(font.size() == valueBytes + 32);
    // Colour first and face last: the reverse of the order they are passed.
    CheckPieces(font, {R"(<FONT COLOR=")", values[2], R"(" SIZE=")", values[1], R"(" FACE=")",
                       values[0], R"(" >)"});

    const markup::Text image = markup::BuildImageTag(values[0], values[1], values[2]);
    FUZZ_CHECK(image.size() == valueBytes + 31);
    CheckPieces(image, {R"(<IMG SRC=")", values[0], R"(" WIDTH=")", values[1], R"(" HEIGHT=")",
                        values[2], R"(">)"});
    return 0;
}
