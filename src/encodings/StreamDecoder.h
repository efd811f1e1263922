// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Encoding.h"

namespace encodings {

// Where the bytes stopped being text in the encoding: the offset, from the
// first byte given, of the character that is not.
struct DecodingFault
{
    enum class Kind
    {
        // A byte or sequence with no meaning in the encoding: malformed
        // UTF-8, a lone UTF-16 surrogate.
        Invalid,
        // A control character other than white space, in text-only mode.
        Control,
        // The bytes ended inside a character.
        Cut,
    };
    Kind kind = Kind::Invalid;
    std::uint64_t offset = 0;
};

// Decodes one of the encodings to UTF-8 as its bytes arrive, a part at a
// time, in constant memory: a character cut by the end of a part (a UTF-8
// sequence, a UTF-16 unit or surrogate pair) is held back until the next
// part completes it. The code pages are compiled-in tables, so nothing is
// loaded at run time and every byte of windows-1251 reads as the window
// reads it (0x98 as U+0098). Byte order marks are the caller's to drop.
class StreamDecoder
{
public:
    enum class Checks
    {
        // Every character the encoding has passes, control characters too.
        AnyCharacter,
        // Text only, as detection takes it: a control character other than
        // white space is a fault, and outside UTF-16 the Ctrl+Z (0x1A) bytes
        // that end a DOS text are dropped at the very end (anywhere else they
        // are control characters).
        TextOnly,
    };

    StreamDecoder(Encoding encoding, Checks checks);

    // The most bytes decode() writes for a part of `bytes` bytes.
    static constexpr std::size_t MaxOutput(std::size_t bytes) { return (bytes + 8) * 3; }

    // Decodes the next part to `out`, which has room for MaxOutput(bytes.size())
    // bytes, and returns the end of what it wrote; nothing at the first fault,
    // which fault() then tells. No call may follow a fault.
    std::optional<char *> decode(std::string_view bytes, char *out);

    // The bytes have ended: false when they ended inside a character.
    bool finish();

    const std::optional<DecodingFault> &fault() const { return m_fault; }

private:
    // Decodes the whole characters from `p` on and returns where the first
    // one that the bytes cut off begins; sets m_fault at a fault.
    const unsigned char *decodeSome(const unsigned char *p, const unsigned char *end,
                                    std::uint64_t offset, char *&out);
    template <bool kTextOnly>
    const unsigned char *decodeSingleByte(const unsigned char *p, const unsigned char *end,
                                          char *&out);
    template <bool kTextOnly>
    const unsigned char *decodeUtf8(const unsigned char *p, const unsigned char *end, char *&out);
    template <bool kTextOnly, bool kBigEndian>
    const unsigned char *decodeUtf16(const unsigned char *p, const unsigned char *end, char *&out);
    // A Ctrl+Z byte, or any other byte after held ones, in text-only mode;
    // false at a fault.
    bool holdEndMark(const unsigned char *at);
    bool releaseEndMarks();
    void failAt(const unsigned char *at, DecodingFault::Kind kind);

    Encoding m_encoding;
    bool m_textOnly;
    // How many bytes came before the part being decoded.
    std::uint64_t m_offset = 0;
    // The bytes being decoded, and the offset of their first one.
    const unsigned char *m_begin = nullptr;
    std::uint64_t m_beginOffset = 0;
    // The start of a character the last part cut off: up to three bytes of
    // UTF-8, or a UTF-16 high surrogate and one byte of the next unit.
    unsigned char m_pending[4] = {};
    std::size_t m_pendingSize = 0;
    // Ctrl+Z bytes held back: they are an end mark if nothing follows them.
    std::uint64_t m_heldEndMarks = 0;
    std::uint64_t m_heldEndMarksOffset = 0;
    std::optional<DecodingFault> m_fault;
};

} // namespace encodings
