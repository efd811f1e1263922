// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookPreview.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace reader {

namespace {

// endOfMarkup()'s answers other than an end.
constexpr Position kUndecided = -1;
constexpr Position kNotMarkup = 0;

bool IsBlank(char16_t c)
{
    return rules::IsBlank(c);
}

// The white space trimmed off attribute values: the control blanks and
// every space, line and paragraph separator of Unicode.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u00A0' ||
           c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028' ||
           c == u'\u2029' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000';
}

bool IsAsciiLetter(char16_t c)
{
    return rules::IsAsciiLetter(c);
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

char16_t AsciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

// Tag and attribute names and their keywords are matched as browsers match
// them: ASCII letters in any case, nothing else folded.
bool EqualsIgnoringAsciiCase(Utf16View text, Utf16View lowerCase)
{
    return text.size() == lowerCase.size() &&
           std::equal(text.begin(), text.end(), lowerCase.begin(),
                      [](char16_t a, char16_t b) { return AsciiLower(a) == b; });
}

Utf16 AsciiUpperCase(Utf16View text)
{
    Utf16 upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    return upper;
}

Utf16View Trimmed(Utf16View text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether '<' at `at` opens markup the way a browser decides it: a letter, a
// '/' and a letter, '!' or '?' must follow. Nullopt when the text ends
// before that is known.
std::optional<bool> OpensTag(Utf16View text, Position at)
{
    const auto size = Position(text.size());
    if (at + 1 >= size) {
        return std::nullopt;
    }
    switch (rules::ReadAfterLessThan(text[std::size_t(at + 1)])) {
    case rules::AfterLessThan::Markup:
        return true;
    case rules::AfterLessThan::Slash:
        if (at + 2 >= size) {
            return std::nullopt;
        }
        return rules::OpensCloseTag(text[std::size_t(at + 2)]);
    case rules::AfterLessThan::Text:
        break;
    }
    return false;
}

struct Reference
{
    Position length = 0; // 0: not a reference, '&' stands for itself
    Utf16 text;
};

struct NamedReference
{
    const char16_t *name;
    char16_t character;
    // Browsers also take these few without the closing ';'.
    bool legacy;
};

constexpr std::array kNamedReferences{
    NamedReference{u"amp", u'&', true},         NamedReference{u"lt", u'<', true},
    NamedReference{u"gt", u'>', true},          NamedReference{u"quot", u'"', true},
    NamedReference{u"nbsp", u'\u00A0', true},   NamedReference{u"apos", u'\'', false},
    NamedReference{u"copy", u'\u00A9', true},   NamedReference{u"laquo", u'\u00AB', true},
    NamedReference{u"raquo", u'\u00BB', true},  NamedReference{u"mdash", u'\u2014', false},
    NamedReference{u"ndash", u'\u2013', false}, NamedReference{u"hellip", u'\u2026', false},
};

// The longest name a named reference can have before the text decides it.
constexpr Position kLongestReference = 12;

Utf16 Utf16Of(char32_t value)
{
    if (value < 0x10000) {
        return Utf16(1, char16_t(value));
    }
    value -= 0x10000;
    return Utf16{char16_t(0xD800 + (value >> 10)), char16_t(0xDC00 + (value & 0x3FF))};
}

// Reads a named character reference at `at` ('&'). Nullopt while the text
// ends before it is decided. Its name is short, so it is read again from
// the '&' whenever more text comes.
std::optional<Reference> ReadNamedReference(Utf16View text, Position at, bool atEnd)
{
    const auto size = Position(text.size());
    const Position nameFrom = at + 1;
    Position i = nameFrom;
    while (i < size && i - nameFrom < kLongestReference && IsAsciiLetter(text[std::size_t(i)])) {
        ++i;
    }
    if (i == size && !atEnd) {
        return std::nullopt;
    }
    const Utf16View name = text.substr(std::size_t(nameFrom), std::size_t(i - nameFrom));
    const bool closed = i < size && text[std::size_t(i)] == u';';
    for (const NamedReference &known : kNamedReferences) {
        if (name == Utf16View(known.name) && (closed || known.legacy)) {
            return Reference{i - at + (closed ? 1 : 0), Utf16(1, known.character)};
        }
    }
    return Reference{};
}

std::optional<Alignment> AlignmentOf(Utf16View value)
{
    const Utf16View word = Trimmed(value);
    if (EqualsIgnoringAsciiCase(word, u"center")) {
        return Alignment::Centre;
    }
    if (EqualsIgnoringAsciiCase(word, u"left")) {
        return Alignment::Left;
    }
    if (EqualsIgnoringAsciiCase(word, u"right")) {
        return Alignment::Right;
    }
    if (EqualsIgnoringAsciiCase(word, u"justify")) {
        return Alignment::Justify;
    }
    return std::nullopt;
}

// "#rrggbb" for three or six hexadecimal digits with or without '#' (as
// browsers take COLOR="000000"); any other text as written.
Utf16 ColourOf(Utf16View value)
{
    const Utf16View colour = Trimmed(value);
    const bool hash = !colour.empty() && colour.front() == u'#';
    const Utf16View digits = hash ? colour.substr(1) : colour;
    const bool allHex = std::all_of(digits.begin(), digits.end(), IsHexDigit);
    if (allHex && digits.size() == 6) {
        Utf16 full = u"#";
        std::transform(digits.begin(), digits.end(), std::back_inserter(full), AsciiLower);
        return full;
    }
    if (allHex && digits.size() == 3 && hash) {
        Utf16 full = u"#";
        for (const char16_t c : digits) {
            full += AsciiLower(c);
            full += AsciiLower(c);
        }
        return full;
    }
    return Utf16(colour);
}

// The leading integer of a value, as browsers read sizes ("100px" is 100);
// nullopt without one.
std::optional<int> LeadingNumber(Utf16View value)
{
    const Utf16View text = Trimmed(value);
    std::size_t i = 0;
    long long number = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        number = std::min<long long>(100000, number * 10 + (text[i] - u'0'));
        ++i;
    }
    if (i == 0) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// SIZE on the HTML scale: 1 to 7, or relative to the base size 3.
std::optional<int> FontSizeOf(Utf16View value)
{
    Utf16View text = Trimmed(value);
    int sign = 0;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        sign = text.front() == u'+' ? 1 : -1;
        text.remove_prefix(1);
    }
    const std::optional<int> number = LeadingNumber(text);
    if (!number) {
        return std::nullopt;
    }
    const int size = sign == 0 ? *number : 3 + sign * *number;
    return std::clamp(size, 1, 7);
}

// An image size in pixels; a percentage or a text without a number is
// not given.
int PixelsOf(Utf16View value)
{
    const std::optional<int> number = LeadingNumber(value);
    if (!number) {
        return -1;
    }
    const Utf16View text = Trimmed(value);
    std::size_t i = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        ++i;
    }
    if (i < text.size() && text[i] == u'%') {
        return -1;
    }
    return *number;
}

// The font scale's size a browser draws a heading of each level at: 2em,
// 1.5em, 1.17em, 1em, 0.83em and 0.67em.
constexpr std::array<int, 7> kHeadingSizes = {0, 6, 5, 4, 3, 2, 1};

// H1 to H6 in any case: the level, or 0 for any other name.
int HeadingLevelOf(Utf16View name)
{
    if (name.size() != 2 || AsciiLower(name[0]) != u'h' || name[1] < u'1' || name[1] > u'6') {
        return 0;
    }
    return name[1] - u'0';
}

} // namespace

void Reader::read(Utf16View text, std::vector<Piece> &out)
{
    const auto end = Position(text.size());
    if (end < m_consumed) {
        // Not the text read before: nothing in it can be trusted.
        return;
    }
    m_consumed = end;
    // Everything before `from` is decided.
    Position from = m_heldFrom;
    while (from < end) {
        // A plain loop: find_first_of looks each unit up in the set, which
        // costs a book's reading more than the rest of it.
        Position special = from;
        while (special < end && text[std::size_t(special)] != u'<' &&
               text[std::size_t(special)] != u'&') {
            ++special;
        }
        readText(text.substr(std::size_t(from), std::size_t(special - from)), from, out);
        from = special;
        if (special == end) {
            break;
        }
        // Any search in progress is for the markup at `from`, the start of
        // what was held back.
        m_heldFrom = from;
        if (text[std::size_t(special)] == u'<') {
            const Position markupEnd = endOfMarkup(text);
            if (markupEnd == kUndecided) {
                break;
            }
            if (markupEnd == kNotMarkup) {
                readText(text.substr(std::size_t(special), 1), special, out);
                from = special + 1;
                continue;
            }
            readTag(text.substr(std::size_t(special), std::size_t(markupEnd - special)), special,
                    out);
            from = markupEnd;
            continue;
        }
        Position referenceEnd = kNotMarkup;
        const bool numeric = m_search.kind == Search::Kind::Number ||
                             (special + 1 < end && text[std::size_t(special + 1)] == u'#');
        std::optional<Reference> reference;
        if (numeric) {
            referenceEnd = endOfNumber(text, false);
            if (referenceEnd == kUndecided) {
                break;
            }
        } else {
            reference = ReadNamedReference(text, special, false);
            if (!reference) {
                break;
            }
            referenceEnd = reference->length == 0 ? kNotMarkup : special + reference->length;
        }
        if (referenceEnd == kNotMarkup) {
            readText(text.substr(std::size_t(special), 1), special, out);
            from = special + 1;
            continue;
        }
        // A reference stands for one character of text, never for markup.
        appendShown(reference ? Utf16View(reference->text) : Utf16View(Utf16Of(m_search.value)),
                    special, out);
        m_search = Search{};
        from = referenceEnd;
    }
    m_heldFrom = from;
    flushText(out);
}

Position Reader::endOfMarkup(Utf16View text)
{
    const Position start = m_heldFrom;
    const auto end = Position(text.size());
    Search &search = m_search;
    if (search.kind == Search::Kind::None) {
        const std::optional<bool> opens = OpensTag(text, start);
        if (!opens) {
            return kUndecided;
        }
        if (!*opens) {
            return kNotMarkup;
        }
        const Utf16View opening = rules::CommentOpening<char16_t>();
        const Utf16View rest = text.substr(std::size_t(start));
        if (rest.size() < opening.size() && opening.starts_with(rest)) {
            // A comment or not: decided by the next characters.
            return kUndecided;
        }
        if (rest.starts_with(opening)) {
            search.kind = Search::Kind::Comment;
            search.at = start + Position(opening.size());
        } else {
            search.kind = Search::Kind::Tag;
            search.at = start + 1;
        }
    }
    if (search.kind == Search::Kind::Comment) {
        // A "-->" may begin in the dashes that ended the text last time.
        const std::size_t close =
            text.find(rules::CommentClosing<char16_t>(), std::size_t(search.at - search.dashes));
        if (close != Utf16View::npos) {
            search = Search{};
            return Position(close + rules::CommentClosing<char16_t>().size());
        }
        const Position inside = start + Position(rules::CommentOpening<char16_t>().size());
        search.dashes = 0;
        for (Position p = end - 1; p >= std::max(inside, end - 2) && text[std::size_t(p)] == u'-';
             --p) {
            ++search.dashes;
        }
        search.at = end;
        return kUndecided;
    }
    Position i = search.at;
    while (i < end) {
        rules::TagQuoting &quoting = search.quoting;
        if (quoting.quote != 0) {
            const std::size_t close = text.find(quoting.quote, std::size_t(i));
            if (close == Utf16View::npos) {
                i = end;
                break;
            }
            quoting.step(text[close]);
            i = Position(close) + 1;
            continue;
        }
        if (quoting.step(text[std::size_t(i)]) == rules::TagQuoting::Step::Ends) {
            search = Search{};
            return i + 1;
        }
        ++i;
    }
    search.at = end;
    return kUndecided;
}

Position Reader::endOfNumber(Utf16View text, bool atEnd)
{
    const auto end = Position(text.size());
    Search &search = m_search;
    if (search.kind == Search::Kind::None) {
        // "&#" is known; an 'x' may follow.
        Position i = m_heldFrom + 2;
        if (i == end && !atEnd) {
            return kUndecided;
        }
        search.hex = i < end && (text[std::size_t(i)] == u'x' || text[std::size_t(i)] == u'X');
        if (search.hex) {
            ++i;
        }
        search.kind = Search::Kind::Number;
        search.at = i;
    }
    Position i = search.at;
    while (i < end &&
           (search.hex ? IsHexDigit(text[std::size_t(i)]) : IsAsciiDigit(text[std::size_t(i)]))) {
        const char16_t c = text[std::size_t(i)];
        const std::uint32_t digit = IsAsciiDigit(c) ? c - u'0' : (c | 0x20) - u'a' + 10;
        search.value =
            std::min<std::uint32_t>(0x110000, search.value * (search.hex ? 16 : 10) + digit);
        search.digits = true;
        ++i;
    }
    search.at = i;
    if (i == end && !atEnd) {
        return kUndecided;
    }
    if (!search.digits) {
        search = Search{};
        return kNotMarkup;
    }
    if (i < end && text[std::size_t(i)] == u';') {
        ++i;
    }
    const std::uint32_t value = search.value;
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        search.value = 0xFFFD;
    }
    return i;
}

bool Reader::sameStateAs(const Reader &other, Position otherUnchangedFrom) const
{
    if (!(m_blocks == other.m_blocks && m_fonts == other.m_fonts &&
          m_emphasis == other.m_emphasis && m_pendingText == other.m_pendingText &&
          m_pendingBlank == other.m_pendingBlank && m_lineHasContent == other.m_lineHasContent &&
          m_lineAlignment == other.m_lineAlignment)) {
        return false;
    }
    // Where a search goes on counts from each reader's place.
    Search search = m_search;
    Search otherSearch = other.m_search;
    if (search.kind != Search::Kind::None) {
        search.at -= m_consumed;
    }
    if (otherSearch.kind != Search::Kind::None) {
        otherSearch.at -= other.m_consumed;
    }
    if (!(search == otherSearch)) {
        return false;
    }
    if (other.heldBack() == 0 || other.m_heldFrom >= otherUnchangedFrom) {
        return heldBack() == other.heldBack();
    }
    return other.m_search.kind == Search::Kind::Comment && m_heldFrom == other.m_heldFrom;
}

void Reader::shift(Position from, Position delta)
{
    for (Position *place : {&m_consumed, &m_heldFrom, &m_search.at, &m_pendingOffset}) {
        if (*place >= from) {
            *place += delta;
        }
    }
}

template <typename Read>
void Reader::inWindow(Position windowStart, std::vector<Piece> &out, Read read)
{
    constexpr Position kEverywhere = std::numeric_limits<Position>::min();
    const std::size_t first = out.size();
    shift(kEverywhere, -windowStart);
    m_windowStart = windowStart;
    try {
        read();
    } catch (...) {
        m_windowStart = 0;
        shift(kEverywhere, windowStart);
        out.resize(first);
        throw;
    }
    m_windowStart = 0;
    shift(kEverywhere, windowStart);
    for (std::size_t i = first; i < out.size(); ++i) {
        out[i].offset += windowStart;
    }
}

void Reader::read(Utf16View window, Position windowStart, std::vector<Piece> &out)
{
    inWindow(windowStart, out, [&] { read(window, out); });
}

void Reader::finish(Utf16View window, Position windowStart, std::vector<Piece> &out)
{
    inWindow(windowStart, out, [&] { finish(window, out); });
}

void Reader::finish(Utf16View text, std::vector<Piece> &out)
{
    const auto end = std::min(Position(text.size()), m_consumed);
    // At the end of the page an unfinished tag is left out; a lone '<' or
    // '&' is text.
    Position i = m_heldFrom;
    Position textFrom = i;
    while (i < end) {
        const char16_t c = text[std::size_t(i)];
        if (c == u'<' && OpensTag(text.substr(0, std::size_t(end)), i).value_or(false)) {
            break;
        }
        if (c == u'&') {
            const Utf16View known = text.substr(0, std::size_t(end));
            Position referenceEnd = kNotMarkup;
            Utf16 shown;
            if (i != m_heldFrom) {
                // A search in progress is only ever for the held-back start.
                m_search = Search{};
            }
            if (m_search.kind == Search::Kind::Number ||
                (i + 1 < end && known[std::size_t(i + 1)] == u'#')) {
                m_heldFrom = i;
                referenceEnd = endOfNumber(known, true);
                shown = Utf16Of(m_search.value);
                m_search = Search{};
            } else {
                const Reference reference =
                    ReadNamedReference(known, i, true).value_or(Reference{});
                referenceEnd = reference.length > 0 ? i + reference.length : kNotMarkup;
                shown = reference.text;
            }
            if (referenceEnd != kNotMarkup) {
                readText(text.substr(std::size_t(textFrom), std::size_t(i - textFrom)), textFrom,
                         out);
                appendShown(shown, i, out);
                i = textFrom = referenceEnd;
                continue;
            }
        }
        ++i;
    }
    readText(text.substr(std::size_t(textFrom), std::size_t(i - textFrom)), textFrom, out);
    m_heldFrom = m_consumed;
    flushText(out);
}

void Reader::readText(Utf16View text, Position offset, std::vector<Piece> &out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            // Blanks and line breaks of the text are one blank between words,
            // and none at the start or the end of a line.
            m_pendingBlank = m_lineHasContent;
            ++i;
            continue;
        }
        // A word: its first character may hand out the blank before it, and
        // the rest follows it as it stands.
        std::size_t end = i + 1;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        appendShown(text[i], offset + Position(i), out);
        m_pendingText.append(text.substr(i + 1, end - i - 1));
        i = end;
    }
}

void Reader::appendShown(char16_t c, Position offset, std::vector<Piece> &out)
{
    if (m_pendingText.empty()) {
        m_pendingOffset = offset;
    }
    if (m_pendingBlank) {
        showPendingBlank(offset, out);
    }
    m_pendingText += c;
    m_lineHasContent = true;
}

void Reader::appendShown(Utf16View shown, Position offset, std::vector<Piece> &out)
{
    for (const char16_t c : shown) {
        appendShown(c, offset, out);
    }
}

void Reader::showPendingBlank(Position offset, std::vector<Piece> &out)
{
    if (m_blankStyle && *m_blankStyle != currentStyle()) {
        // Seen before the style changed, the blank keeps the style it was
        // seen in: a browser underlines the blank in "<U>a </U>b" and not
        // the one in "a <U>b</U>". Nothing else is pending then: the change
        // handed it out.
        Piece piece;
        piece.kind = Piece::Kind::Text;
        piece.text = u" ";
        piece.style = *m_blankStyle;
        piece.offset = offset;
        placeInBlock(piece);
        out.push_back(std::move(piece));
        m_pendingOffset = offset;
    } else {
        m_pendingText += u' ';
    }
    dropPendingBlank();
}

void Reader::dropPendingBlank()
{
    m_pendingBlank = false;
    m_blankStyle.reset();
}

void Reader::changeStyle(std::vector<Piece> &out)
{
    flushText(out);
    if (m_pendingBlank && !m_blankStyle) {
        m_blankStyle = currentStyle();
    }
}

void Reader::flushText(std::vector<Piece> &out)
{
    if (m_pendingText.empty()) {
        return;
    }
    Piece piece;
    piece.kind = Piece::Kind::Text;
    // Copied, so that the text pending keeps its room for the next piece.
    piece.text = m_pendingText;
    m_pendingText.clear();
    piece.style = currentStyle();
    piece.offset = m_pendingOffset;
    placeInBlock(piece);
    out.push_back(std::move(piece));
}

Alignment Reader::currentAlignment() const
{
    return m_blocks.empty() ? Alignment::Left : m_blocks.top().alignment;
}

void Reader::placeInBlock(Piece &piece) const
{
    if (m_blocks.empty()) {
        return;
    }
    const OpenBlock &block = m_blocks.top();
    piece.block = block.from;
    piece.centredBy = block.centredBy;
    piece.headingLevel = block.headingLevel;
}

TextStyle Reader::currentStyle() const
{
    TextStyle style = m_fonts.empty() ? TextStyle{} : m_fonts.top();
    const int headingLevel = m_blocks.empty() ? 0 : m_blocks.top().headingLevel;
    if (headingLevel > 0 && m_openFonts <= m_blocks.top().fontsBelowHeading) {
        style.size = kHeadingSizes[std::size_t(headingLevel)];
    }
    const auto open = [this](Emphasis kind) {
        return m_emphasis[std::size_t(kind)] > 0;
    };
    style.bold = open(Emphasis::Bold) || open(Emphasis::Strong) || headingLevel > 0;
    style.italic = open(Emphasis::Italic) || open(Emphasis::Em);
    style.underline = open(Emphasis::Underline);
    style.strikethrough = open(Emphasis::Strike) || open(Emphasis::StrikeElement);
    return style;
}

bool Reader::readEmphasis(Utf16View name, bool closing, std::vector<Piece> &out)
{
    struct Named
    {
        Utf16View lowerCase;
        Emphasis kind;
    };
    static constexpr std::array kNames{
        Named{u"b", Emphasis::Bold},
        Named{u"strong", Emphasis::Strong},
        Named{u"i", Emphasis::Italic},
        Named{u"em", Emphasis::Em},
        Named{u"u", Emphasis::Underline},
        Named{u"s", Emphasis::Strike},
        Named{u"strike", Emphasis::StrikeElement},
    };
    const auto named = std::find_if(kNames.begin(), kNames.end(), [&](const Named &known) {
        return EqualsIgnoringAsciiCase(name, known.lowerCase);
    });
    if (named == kNames.end()) {
        return false;
    }
    std::uint64_t &open = m_emphasis[std::size_t(named->kind)];
    if (closing && open == 0) {
        // A close tag with no element of its name open is left out.
        return true;
    }
    // The text so far keeps the style it had.
    changeStyle(out);
    if (closing) {
        --open;
    } else {
        ++open;
    }
    return true;
}

void Reader::openBlock(OpenBlock block)
{
    ++m_openBlocks[std::size_t(block.kind)];
    m_blocks.push(block);
}

bool Reader::closeBlock(OpenBlock::Kind kind)
{
    if (m_openBlocks[std::size_t(kind)] == 0) {
        return false;
    }
    while (true) {
        const OpenBlock::Kind closed = m_blocks.top().kind;
        --m_openBlocks[std::size_t(closed)];
        m_blocks.pop();
        if (closed == kind) {
            return true;
        }
    }
}

Reader::BlockTag Reader::readBlockTag(Utf16View tag, Utf16View name, bool closing, Position offset,
                                      std::vector<Piece> &out)
{
    using Kind = OpenBlock::Kind;
    const int headingLevel = HeadingLevelOf(name);
    Kind kind = Kind::Division;
    if (headingLevel > 0) {
        kind = Kind::Heading;
    } else if (EqualsIgnoringAsciiCase(name, u"center")) {
        kind = Kind::Centre;
    } else if (EqualsIgnoringAsciiCase(name, u"p")) {
        kind = Kind::Paragraph;
    } else if (!EqualsIgnoringAsciiCase(name, u"div")) {
        return BlockTag::Other;
    }
    // The text so far stands in the block it was read in.
    flushText(out);
    if (closing) {
        // Any of </H1> to </H6> closes the open heading, whatever its level;
        // a close tag with no element of its name open is left out, as a
        // browser leaves it out.
        return closeBlock(kind) ? BlockTag::Read : BlockTag::LeftOut;
    }
    // A paragraph holds no block: a new one closes it, and a heading closes
    // the heading it would open inside, as a browser's parser closes them.
    if (!m_blocks.empty() && (m_blocks.top().kind == Kind::Paragraph ||
                              (kind == Kind::Heading && m_blocks.top().kind == Kind::Heading))) {
        closeBlock(m_blocks.top().kind);
    }
    OpenBlock block;
    if (!m_blocks.empty()) {
        block = m_blocks.top();
    }
    block.kind = kind;
    // Blocks are named by their place in the whole text, whatever window it
    // is read in.
    block.from = offset + m_windowStart;
    bool centresHere = kind == Kind::Centre;
    if (centresHere) {
        block.alignment = Alignment::Centre;
    }
    for (const Attribute &attribute : attributesOf(tag)) {
        if (attribute.name == u"ALIGN" && kind != Kind::Centre) {
            const std::optional<Alignment> given = AlignmentOf(attribute.value);
            block.alignment = given.value_or(block.alignment);
            centresHere = given == Alignment::Centre;
        }
    }
    if (block.alignment != Alignment::Centre) {
        block.centredBy = -1;
    } else if (centresHere) {
        block.centredBy = offset + m_windowStart;
    }
    if (kind == Kind::Heading) {
        block.headingLevel = headingLevel;
        block.fontsBelowHeading = m_openFonts;
    }
    openBlock(block);
    return BlockTag::Read;
}

void Reader::startBlock(Position offset, std::vector<Piece> &out)
{
    flushText(out);
    Piece piece;
    piece.alignment = currentAlignment();
    piece.offset = offset;
    placeInBlock(piece);
    piece.kind = m_lineHasContent ? Piece::Kind::Block : Piece::Kind::Align;
    if (piece.kind == Piece::Kind::Align && piece.alignment == m_lineAlignment) {
        return;
    }
    m_lineAlignment = piece.alignment;
    out.push_back(std::move(piece));
    m_lineHasContent = false;
    dropPendingBlank();
}

std::vector<Reader::Attribute> Reader::attributesOf(Utf16View tag)
{
    std::vector<Attribute> attributes;
    // Past '<' and the tag's name.
    std::size_t i = 1;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != u'/' && tag[i] != u'>') {
        ++i;
    }
    const std::size_t end = !tag.empty() && tag.back() == u'>' ? tag.size() - 1 : tag.size();
    while (i < end) {
        while (i < end && (IsBlank(tag[i]) || tag[i] == u'/')) {
            ++i;
        }
        const std::size_t nameFrom = i;
        while (i < end && !IsBlank(tag[i]) && tag[i] != u'=' && tag[i] != u'/') {
            ++i;
        }
        Attribute attribute{AsciiUpperCase(tag.substr(nameFrom, i - nameFrom)), Utf16()};
        while (i < end && IsBlank(tag[i])) {
            ++i;
        }
        if (i < end && tag[i] == u'=') {
            ++i;
            while (i < end && IsBlank(tag[i])) {
                ++i;
            }
            if (i < end && (tag[i] == u'"' || tag[i] == u'\'')) {
                const std::size_t close = tag.find(tag[i], i + 1);
                const std::size_t valueEnd = close == Utf16View::npos ? end : close;
                attribute.value = Utf16(tag.substr(i + 1, valueEnd - i - 1));
                i = valueEnd + 1;
            } else {
                const std::size_t valueFrom = i;
                while (i < end && !IsBlank(tag[i])) {
                    ++i;
                }
                attribute.value = Utf16(tag.substr(valueFrom, i - valueFrom));
            }
        }
        if (attribute.name.empty()) {
            continue;
        }
        // As in a browser, the first of two attributes of one name counts.
        const bool seen = std::any_of(attributes.begin(), attributes.end(),
                                      [&](const Attribute &a) { return a.name == attribute.name; });
        if (!seen) {
            attributes.push_back(std::move(attribute));
        }
    }
    return attributes;
}

void Reader::readTag(Utf16View tag, Position offset, std::vector<Piece> &out)
{
    const bool closing = tag.size() > 1 && tag[1] == u'/';
    const std::size_t nameFrom = closing ? 2 : 1;
    std::size_t nameEnd = nameFrom;
    while (nameEnd < tag.size() && !IsBlank(tag[nameEnd]) && tag[nameEnd] != u'/' &&
           tag[nameEnd] != u'>') {
        ++nameEnd;
    }
    const Utf16View name = tag.substr(nameFrom, nameEnd - nameFrom);
    const auto is = [&](Utf16View known) {
        return EqualsIgnoringAsciiCase(name, known);
    };
    const Position after = offset + Position(tag.size());

    if (is(u"br")) {
        // A closing </br> breaks the line too, as in browsers.
        flushText(out);
        Piece piece;
        piece.kind = Piece::Kind::Block;
        piece.alignment = currentAlignment();
        piece.offset = after;
        placeInBlock(piece);
        m_lineAlignment = piece.alignment;
        out.push_back(std::move(piece));
        m_lineHasContent = false;
        dropPendingBlank();
        return;
    }
    switch (readBlockTag(tag, name, closing, offset, out)) {
    case BlockTag::Read:
        startBlock(after, out);
        return;
    case BlockTag::LeftOut:
        return;
    case BlockTag::Other:
        break;
    }
    if (is(u"font")) {
        changeStyle(out);
        if (closing) {
            if (!m_fonts.empty()) {
                m_fonts.pop();
                --m_openFonts;
            }
            return;
        }
        // A font inside a heading starts from the heading's size.
        TextStyle style = m_fonts.empty() ? TextStyle{} : m_fonts.top();
        style.size = currentStyle().size;
        for (const Attribute &attribute : attributesOf(tag)) {
            if (attribute.name == u"COLOR" && !Trimmed(attribute.value).empty()) {
                style.colour = ColourOf(attribute.value);
            } else if (attribute.name == u"SIZE") {
                style.size = FontSizeOf(attribute.value).value_or(style.size);
            } else if (attribute.name == u"FACE" && !Trimmed(attribute.value).empty()) {
                style.face = Utf16(Trimmed(attribute.value));
            }
        }
        m_fonts.push(std::move(style));
        ++m_openFonts;
        return;
    }
    if (is(u"img") && !closing) {
        Piece piece;
        piece.kind = Piece::Kind::Image;
        for (const Attribute &attribute : attributesOf(tag)) {
            if (attribute.name == u"SRC") {
                piece.source = Utf16(Trimmed(attribute.value));
            } else if (attribute.name == u"WIDTH") {
                piece.width = PixelsOf(attribute.value);
            } else if (attribute.name == u"HEIGHT") {
                piece.height = PixelsOf(attribute.value);
            }
        }
        if (m_pendingBlank) {
            if (m_pendingText.empty()) {
                m_pendingOffset = offset;
            }
            showPendingBlank(offset, out);
        }
        flushText(out);
        piece.style = currentStyle();
        piece.offset = offset;
        placeInBlock(piece);
        out.push_back(std::move(piece));
        m_lineHasContent = true;
        return;
    }
    if (readEmphasis(name, closing, out)) {
        return;
    }
    // Any other tag, a comment or a declaration: left out, its text stays.
}

std::vector<Piece> ReadAll(Utf16View text)
{
    Reader reader;
    std::vector<Piece> pieces;
    reader.read(text, pieces);
    reader.finish(text, pieces);
    return pieces;
}

} // namespace reader
