// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The preview's reader: any slicing of a text reads exactly like the whole
// text at once, piece for piece, offsets and blocks included, whether the
// reader is given the whole text so far or only what it may still look at;
// and a copy of a reader (a checkpoint) reads on like the reader itself.
//
// The text can be repeated up to a quarter of a MiB and read in slices as small as
// one character, so that a reader that reads its undecided text again from
// its start at every slice (an unclosed comment or quoted value) runs past
// the fuzzer's time limit for one input and is reported.

#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "BookPreview.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLongestText = 256 * 1024;

// Text cut by the end of a slice comes as two pieces of one style: joined,
// the pieces of any slicing are those of the whole text.
std::vector<reader::Piece> Joined(const std::vector<reader::Piece> &pieces)
{
    std::vector<reader::Piece> joined;
    for (const reader::Piece &piece : pieces) {
        if (!joined.empty() && piece.kind == reader::Piece::Kind::Text &&
            joined.back().kind == reader::Piece::Kind::Text && joined.back().style == piece.style) {
            joined.back().text += piece.text;
            continue;
        }
        joined.push_back(piece);
    }
    return joined;
}

bool SamePieces(const std::vector<reader::Piece> &a, const std::vector<reader::Piece> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const reader::Piece &x, const reader::Piece &y) {
                          return x.kind == y.kind && x.text == y.text && x.style == y.style &&
                                 x.alignment == y.alignment && x.source == y.source &&
                                 x.width == y.width && x.height == y.height &&
                                 x.offset == y.offset && x.block == y.block &&
                                 x.centredBy == y.centredBy && x.headingLevel == y.headingLevel;
                      });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // How many times the text is repeated, as a power of two: for one
    // input in sixteen, so that most inputs stay quick to explore.
    const unsigned repeatByte = provider.ConsumeIntegralInRange<unsigned>(0, 255);
    const unsigned repeat = repeatByte < 240 ? 0 : repeatByte - 240;
    // The slice lengths, used in turn; a zero length reads the same text
    // again, which must read nothing new.
    std::string slices = provider.ConsumeRandomLengthString(64);
    if (std::all_of(slices.begin(), slices.end(), [](char length) { return length == 0; })) {
        slices.clear();
    }
    // Every other slice, the reader goes on as a copy of itself.
    const bool copies = provider.ConsumeBool();
    // The reader is given only the text it may still look at, as the
    // export gives it a long book.
    const bool windows = provider.ConsumeBool();
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    if (bytes.empty()) {
        return 0;
    }
    // Bytes as Latin-1, and two bytes for the line and paragraph separators
    // the memo may hold.
    reader::Utf16 unit;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        unit += c == 0x1C ? u'\u2028' : c == 0x1D ? u'\u2029' : char16_t(c);
    }
    reader::Utf16 text;
    for (std::size_t i = 0; i < (std::size_t(1) << repeat) && text.size() < kLongestText; ++i) {
        text += unit;
    }

    const std::vector<reader::Piece> whole = Joined(reader::ReadAll(text));

    reader::Reader sliced;
    std::vector<reader::Piece> pieces;
    std::size_t known = 0;
    for (std::size_t turn = 0; known < text.size(); ++turn) {
        const std::size_t length =
            slices.empty() ? text.size()
                           : std::size_t(static_cast<unsigned char>(slices[turn % slices.size()]));
        known = std::min(text.size(), known + length);
        if (windows) {
            const auto windowStart = static_cast<std::size_t>(sliced.firstNeeded());
            sliced.read(reader::Utf16View(text).substr(windowStart, known - windowStart),
                        reader::Position(windowStart), pieces);
        } else {
            sliced.read(reader::Utf16View(text).substr(0, known), pieces);
        }
        FUZZ_CHECK(sliced.consumed() == reader::Position(known));
        if (copies && turn % 2 == 1) {
            const reader::Reader checkpoint = sliced;
            sliced = checkpoint;
        }
    }
    if (windows) {
        const auto windowStart = static_cast<std::size_t>(sliced.firstNeeded());
        const reader::Utf16View window = reader::Utf16View(text).substr(windowStart);
        sliced.read(window, reader::Position(windowStart), pieces);
        sliced.finish(window, reader::Position(windowStart), pieces);
    } else {
        sliced.read(text, pieces);
        sliced.finish(text, pieces);
    }
    FUZZ_CHECK(SamePieces(Joined(pieces), whole));
    return 0;
}
