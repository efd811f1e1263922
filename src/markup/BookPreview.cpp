// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "BookPreview.h"

#include <algorithm>
#include <array>
#include <optional>

namespace markup::preview {

namespace {

// Turns book markup into a flat list of pieces, following the way a browser reads tags and
// character references. Small helpers find where a tag or reference ends and parse attribute
// values; nullopt from OpensTag, EndOfTag and ReadReference means the text ran out before the
// answer was known. Reader::read joins the held-back tail to the new slice, sends text through
// readText and appendShown and tags through readTag, then keeps the undecided rest for the next
// call. The stacks m_blocks and m_fonts and the line state live across calls, so slices must
// arrive in order and finish must come last. Pending text is flushed before the font or the line
// it belongs to changes.
bool IsBlank(QChar c)
{
    // U+00A0 is not in the list, so a no-break space is shown as a character and does not collapse
    // with its neighbours.
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\f':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Where a markup construct that starts at `from` ends, one past its last
// character; nullopt while the text ends inside it.
std::optional<qsizetype> EndOfTag(QStringView text, qsizetype from)
{
    const QStringView rest = text.mid(from);
    if (rest.startsWith(u"<!--")) {
        // The search starts past the opening "<!--", so its own dashes cannot serve as the closing
        // ones: "<!-->" is still an open comment.
        const qsizetype close = rest.indexOf(u"-->", 4);
        if (close < 0) {
            return std::nullopt;
        }
        // `close` counts from the start of `rest`, so `from` is added back, and 3 steps over
        // "-->".
        return from + close + 3;
    }
    // A quote opens a value only right after '=' (blanks between allowed):
    // a '>' inside a quoted value does not end the tag.
    bool afterEquals = false;
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'>') {
            return i + 1;
        }
        if (afterEquals && (c == u'"' || c == u'\'')) {
            // In <A B="x>y"> the '=' sets the flag, the quote jumps to its partner, and the '>'
            // after it ends the tag. Without a partner the whole tag stays undecided, even if a
            // '>' follows.
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0) {
                return std::nullopt;
            }
            i = close;
            afterEquals = false;
            continue;
        }
        // A blank leaves the flag as it is, so the quote in B = "x" still opens a value; any other
        // character clears it, and a later quote is then an ordinary character.
        if (c == u'=') {
            afterEquals = true;
        } else if (!IsBlank(c)) {
            afterEquals = false;
        }
    }
    return std::nullopt;
}

// Whether '<' at `at` opens markup the way a browser decides it: a letter, a
// '/' and a letter, '!' or '?' must follow. Nullopt when the text ends
// before that is known.
std::optional<bool> OpensTag(QStringView text, qsizetype at)
{
    // A '<' as the last character may still become a tag with the next slice, so the answer is put
    // off rather than false.
    if (at + 1 >= text.size()) {
        return std::nullopt;
    }
    const QChar next = text[at + 1];
    if (IsAsciiLetter(next) || next == u'!' || next == u'?') {
        return true;
    }
    if (next == u'/') {
        if (at + 2 >= text.size()) {
            return std::nullopt;
        }
        return IsAsciiLetter(text[at + 2]);
    }
    // This keeps "a < b" and "1<2" as text.
    return false;
}

struct Reference
{
    // Counts source characters from '&' on, with the ';' when there is one, so the caller can step
    // over the reference.
    qsizetype length = 0; // 0: not a reference, '&' stands for itself
    // A string, because a code point above U+FFFF takes two UTF-16 units.
    QString text;
};

struct NamedReference
{
    const char16_t *name;
    char16_t character;
    // Browsers also take these few without the closing ';'.
    bool legacy;
};

// Names are compared with case, so "&amp;" is known and "&AMP;" stays text. Each replacement must
// fit in one UTF-16 unit.
constexpr std::array kNamedReferences{
    NamedReference{u"amp", u'&', true},         NamedReference{u"lt", u'<', true},
    NamedReference{u"gt", u'>', true},          NamedReference{u"quot", u'"', true},
    NamedReference{u"nbsp", u'\u00A0', true},   NamedReference{u"apos", u'\'', false},
    NamedReference{u"copy", u'\u00A9', true},   NamedReference{u"laquo", u'\u00AB', true},
    NamedReference{u"raquo", u'\u00BB', true},  NamedReference{u"mdash", u'\u2014', false},
    NamedReference{u"ndash", u'\u2013', false}, NamedReference{u"hellip", u'\u2026', false},
};

// The longest a reference can be before the text decides it.
constexpr qsizetype kLongestReference = 12;

// Reads a character reference at `at` ('&'). Nullopt while the text ends
// before it is decided.
std::optional<Reference> ReadReference(QStringView text, qsizetype at, bool atEnd)
{
    // The numeric form is tried first, then the named one. With `atEnd` true the result is never
    // nullopt, since the end of the text then closes the digits or the name.
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hex) {
            ++i;
        }
        const qsizetype digitsFrom = i;
        char32_t value = 0;
        while (i < text.size() && (hex ? IsHexDigit(text[i]) : IsAsciiDigit(text[i]))) {
            // Setting bit 0x20 turns an upper-case letter into its lower-case one: 'F' is 0x46,
            // becomes 0x66, and 0x66 - 0x61 + 10 gives 15.
            const int digit = IsAsciiDigit(text[i]) ? text[i].unicode() - u'0'
                                                    : (text[i].unicode() | 0x20) - u'a' + 10;
            // The cap is one above the last code point. It keeps a long run of digits from
            // overflowing, and a value that has reached it stays there and is replaced below.
            value = std::min<char32_t>(0x110000, value * (hex ? 16 : 10) + digit);
            ++i;
        }
        // More digits or the ';' may come with the next slice; deciding now could split "&#1040;"
        // into a wrong character and loose digits.
        if (i == text.size() && !atEnd) {
            return std::nullopt;
        }
        // "&#;" and "&#x;" have no digits, so the '&' is plain text.
        if (i == digitsFrom) {
            return Reference{};
        }
        // The ';' is optional here: "&#65;" has length 5, and "&#65 " has length 4 and leaves the
        // blank in the text.
        if (i < text.size() && text[i] == u';') {
            ++i;
        }
        // Zero, surrogates and values past the last code point are no characters; U+FFFD is shown
        // in their place.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            value = 0xFFFD;
        }
        return Reference{i - at, QString::fromUcs4(&value, 1)};
    }
    const qsizetype nameFrom = i;
    // The limit bounds how much an undecided name can hold back: the '&' and twelve letters.
    while (i < text.size() && i - nameFrom < kLongestReference && IsAsciiLetter(text[i])) {
        ++i;
    }
    if (i == text.size() && !atEnd) {
        return std::nullopt;
    }
    // The whole run of letters is the name, with no search for a shorter match: "&ampx" is looked
    // up as "ampx" and stays text.
    const QStringView name = text.mid(nameFrom, i - nameFrom);
    const bool closed = i < text.size() && text[i] == u';';
    for (const NamedReference &known : kNamedReferences) {
        // "&lt" counts with or without ';', with length 4 or 3, while "&mdash" without ';' stays
        // text.
        if (name == QStringView(known.name) && (closed || known.legacy)) {
            return Reference{i - at + (closed ? 1 : 0), QString(QChar(known.character))};
        }
    }
    return Reference{};
}

std::optional<Alignment> AlignmentOf(QStringView value)
{
    // An unknown word gives nullopt rather than Left, so that the caller can keep the alignment of
    // the enclosing block.
    const QStringView word = value.trimmed();
    if (word.compare(u"center", Qt::CaseInsensitive) == 0) {
        return Alignment::Centre;
    }
    if (word.compare(u"left", Qt::CaseInsensitive) == 0) {
        return Alignment::Left;
    }
    if (word.compare(u"right", Qt::CaseInsensitive) == 0) {
        return Alignment::Right;
    }
    if (word.compare(u"justify", Qt::CaseInsensitive) == 0) {
        return Alignment::Justify;
    }
    return std::nullopt;
}

// "#rrggbb" for three or six hexadecimal digits with or without '#' (as
// browsers take COLOR="000000"); any other text as written.
QString ColourOf(QStringView value)
{
    QStringView colour = value.trimmed();
    const bool hash = colour.startsWith(u'#');
    const QStringView digits = hash ? colour.mid(1) : colour;
    const bool allHex = std::all_of(digits.begin(), digits.end(), IsHexDigit);
    if (allHex && digits.size() == 6) {
        return u'#' + digits.toString().toLower();
    }
    if (allHex && digits.size() == 3 && hash) {
        // Each digit is doubled: "#Fc0" becomes "#ffcc00".
        QString full = QStringLiteral("#");
        for (const QChar c : digits) {
            full += c.toLower();
            full += c.toLower();
        }
        return full;
    }
    return colour.toString();
}

// The leading integer of a value, as browsers read sizes ("100px" is 100);
// nullopt without one.
std::optional<int> LeadingNumber(QStringView value)
{
    const QStringView text = value.trimmed();
    qsizetype i = 0;
    long long number = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        // Capping at each step keeps the product small however many digits follow, and the result
        // fits an int.
        number = std::min<long long>(100000, number * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    if (i == 0) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// SIZE on the HTML scale: 1 to 7, or relative to the base size 3.
std::optional<int> FontSizeOf(QStringView value)
{
    // "+2" gives 3 + 2 = 5, "-4" gives -1 and is raised to 1, and a plain "9" is lowered to 7. The
    // base is 3 whatever the size of the enclosing font.
    QStringView text = value.trimmed();
    int sign = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        sign = text.startsWith(u'+') ? 1 : -1;
        text = text.mid(1);
    }
    const std::optional<int> number = LeadingNumber(text);
    if (!number || (sign == 0 && text.trimmed() != text)) {
        return std::nullopt;
    }
    const int size = sign == 0 ? *number : 3 + sign * *number;
    return std::clamp(size, 1, 7);
}

// An image size in pixels; a percentage or a text without a number is
// not given.
int PixelsOf(QStringView value)
{
    const std::optional<int> number = LeadingNumber(value);
    if (!number) {
        // The same -1 that Piece holds by default, so a size that cannot be read looks like one
        // that was not given.
        return -1;
    }
    const QStringView text = value.trimmed();
    // The digits are passed over again to see what follows them: "50%" is refused, "120px" gives
    // 120.
    qsizetype i = 0;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        ++i;
    }
    if (i < text.size() && text[i] == u'%') {
        return -1;
    }
    return *number;
}

} // namespace

void Reader::read(QStringView slice, std::vector<Piece> &out)
{
    // Offset in the whole text of the buffer's first character. m_consumed already counts the
    // held-back ones, so with 100 consumed and 4 held back the buffer starts at 96. It must be
    // taken before both members change below.
    const qsizetype base = m_consumed - m_heldBack.size();
    m_heldBack += slice;
    m_consumed += slice.size();
    // The buffer owns the characters that every view in this call points into, so m_heldBack can
    // be refilled at the end.
    const QString buffer = std::exchange(m_heldBack, QString());
    const QStringView text(buffer);

    // `textFrom` is the start of the plain text not yet passed on, and `i` is where the scan
    // stands. They move together only past a tag or a reference.
    qsizetype textFrom = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype special = [&] {
            for (qsizetype j = i; j < text.size(); ++j) {
                if (text[j] == u'<' || text[j] == u'&') {
                    return j;
                }
            }
            return text.size();
        }();
        if (special == text.size()) {
            break;
        }
        i = special;
        if (text[i] == u'<') {
            const std::optional<bool> opens = OpensTag(text, i);
            if (!opens) {
                break;
            }
            if (!*opens) {
                // The '<' is ordinary: `textFrom` stays, so it goes out with the text around it.
                ++i;
                continue;
            }
            const std::optional<qsizetype> end = EndOfTag(text, i);
            if (!end) {
                break;
            }
            // The text before the tag goes first, because readTag may change the font or end the
            // line that text belongs to.
            readText(text.mid(textFrom, i - textFrom), base + textFrom);
            readTag(text.mid(i, *end - i), base + i, out);
            i = textFrom = *end;
        } else {
            const std::optional<Reference> reference = ReadReference(text, i, false);
            if (!reference) {
                break;
            }
            if (reference->length == 0) {
                ++i;
                continue;
            }
            readText(text.mid(textFrom, i - textFrom), base + textFrom);
            // A reference stands for one character of text, never for markup.
            for (const QChar c : reference->text) {
                // Going past readText keeps a referenced blank such as "&#32;" from being
                // collapsed, and the '<' from "&lt;" is not scanned again. All units of one
                // reference share the offset of its '&'.
                appendShown(c, base + i);
            }
            i = textFrom = i + reference->length;
        }
    }
    // Everything before `i` is decided; from `i` on it waits for more text.
    readText(text.mid(textFrom, i - textFrom), base + textFrom);
    m_heldBack = text.mid(i).toString();
    // No pending text outlives the call, so a run cut by a slice comes out as two pieces. The line
    // state stays, so a blank at the cut is not lost.
    flushText(out);
}

// m_consumed and m_pendingOffset are left out on purpose: the first is the place in the text, and
// the second is set anew when the next pending text begins.
bool Reader::sameStateAs(const Reader &other) const
{
    return m_blocks == other.m_blocks && m_fonts == other.m_fonts &&
           m_heldBack == other.m_heldBack && m_pendingText == other.m_pendingText &&
           m_pendingBlank == other.m_pendingBlank && m_lineHasContent == other.m_lineHasContent &&
           m_lineAlignment == other.m_lineAlignment;
}

void Reader::finish(std::vector<Piece> &out)
{
    const qsizetype base = m_consumed - m_heldBack.size();
    const QString rest = std::exchange(m_heldBack, QString());
    const QStringView text(rest);
    // At the end of the page an unfinished tag is left out; a lone '<' or
    // '&' is text.
    qsizetype i = 0;
    qsizetype textFrom = 0;
    while (i < text.size()) {
        // An undecided answer here means the text ended at "<" or "</", which is then shown. A
        // real opening stops the loop, and everything from its '<' on is dropped, also what
        // follows an unclosed quote.
        if (text[i] == u'<' && OpensTag(text, i).value_or(false)) {
            break;
        }
        if (text[i] == u'&') {
            // With `atEnd` set, "&amp" as the last characters is now taken as '&' instead of
            // waiting for a ';'.
            const Reference reference = ReadReference(text, i, true).value_or(Reference{});
            if (reference.length > 0) {
                readText(text.mid(textFrom, i - textFrom), base + textFrom);
                for (const QChar c : reference.text) {
                    appendShown(c, base + i);
                }
                i = textFrom = i + reference.length;
                continue;
            }
        }
        ++i;
    }
    readText(text.mid(textFrom, i - textFrom), base + textFrom);
    flushText(out);
}

// Passes on the characters that are not blank and only notes the blanks, so "a  \n b" is shown as
// "a b".
void Reader::readText(QStringView text, qsizetype offset)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsBlank(c)) {
            // Blanks and line breaks of the text are one blank between words,
            // and none at the start or the end of a line.
            m_pendingBlank = m_lineHasContent;
            continue;
        }
        appendShown(c, offset + i);
    }
}

void Reader::appendShown(QChar c, qsizetype offset)
{
    // The offset is that of the first character shown, even when the text starts with a blank
    // noted earlier.
    if (m_pendingText.isEmpty()) {
        m_pendingOffset = offset;
    }
    // The noted blank joins the text after it and takes that text's style: "a <FONT SIZE=5>b"
    // gives "a" and then " b".
    if (m_pendingBlank) {
        m_pendingText += u' ';
        m_pendingBlank = false;
    }
    m_pendingText += c;
    m_lineHasContent = true;
}

// The piece gets the style in force at this moment, so the call must come before m_fonts changes.
// The line state is not touched: the same line may go on in another font.
void Reader::flushText(std::vector<Piece> &out)
{
    if (m_pendingText.isEmpty()) {
        return;
    }
    Piece piece;
    piece.kind = Piece::Kind::Text;
    piece.text = std::exchange(m_pendingText, QString());
    piece.style = currentStyle();
    piece.offset = m_pendingOffset;
    out.push_back(std::move(piece));
}

Alignment Reader::currentAlignment() const
{
    return m_blocks.empty() ? Alignment::Left : m_blocks.back();
}

TextStyle Reader::currentStyle() const
{
    return m_fonts.empty() ? TextStyle{} : m_fonts.back();
}

// Callers change m_blocks first, since the new alignment is read from it. A line with content is
// ended by a Block piece; an empty one is only realigned, so nested DIVs add no empty lines.
void Reader::startBlock(qsizetype offset, std::vector<Piece> &out)
{
    flushText(out);
    Piece piece;
    piece.alignment = currentAlignment();
    piece.offset = offset;
    piece.kind = m_lineHasContent ? Piece::Kind::Block : Piece::Kind::Align;
    // The empty line already has this alignment, so no piece is needed: in <DIV ALIGN=center><DIV>
    // the second tag adds nothing.
    if (piece.kind == Piece::Kind::Align && piece.alignment == m_lineAlignment) {
        return;
    }
    m_lineAlignment = piece.alignment;
    out.push_back(std::move(piece));
    m_lineHasContent = false;
    m_pendingBlank = false;
}

// Expects an opening tag. From <IMG SRC="a b.png" WIDTH=100 src=x> it gives SRC with "a b.png" and
// WIDTH with "100"; the second SRC is dropped, as names are compared in upper case.
std::vector<Reader::Attribute> Reader::attributesOf(QStringView tag)
{
    std::vector<Attribute> attributes;
    // Past '<' and the tag's name.
    qsizetype i = 1;
    while (i < tag.size() && !IsBlank(tag[i]) && tag[i] != u'/' && tag[i] != u'>') {
        ++i;
    }
    const qsizetype end = tag.endsWith(u'>') ? tag.size() - 1 : tag.size();
    while (i < end) {
        while (i < end && (IsBlank(tag[i]) || tag[i] == u'/')) {
            ++i;
        }
        const qsizetype nameFrom = i;
        while (i < end && !IsBlank(tag[i]) && tag[i] != u'=' && tag[i] != u'/') {
            ++i;
        }
        Attribute attribute{tag.mid(nameFrom, i - nameFrom).toString().toUpper(), QString()};
        while (i < end && IsBlank(tag[i])) {
            ++i;
        }
        if (i < end && tag[i] == u'=') {
            ++i;
            while (i < end && IsBlank(tag[i])) {
                ++i;
            }
            if (i < end && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i];
                const qsizetype close = tag.indexOf(quote, i + 1);
                // Without a closing quote the value runs to the end of the tag.
                const qsizetype valueEnd = close < 0 ? end : close;
                attribute.value = tag.mid(i + 1, valueEnd - i - 1).toString();
                i = valueEnd + 1;
            } else {
                const qsizetype valueFrom = i;
                // Only a blank ends an unquoted value, so the '/' in SRC=pics/a.png belongs to it.
                while (i < end && !IsBlank(tag[i])) {
                    ++i;
                }
                attribute.value = tag.mid(valueFrom, i - valueFrom).toString();
            }
        }
        // Happens after trailing blanks or at a '=' with no name before it. In the second case the
        // '=' and its value have been passed over by now, so the loop still moves on.
        if (attribute.name.isEmpty()) {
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

void Reader::readTag(QStringView tag, qsizetype offset, std::vector<Piece> &out)
{
    const bool closing = tag.size() > 1 && tag[1] == u'/';
    qsizetype nameEnd = closing ? 2 : 1;
    // Stopping at '/' as well makes "<br/>" the same tag as "<br>".
    while (nameEnd < tag.size() && !IsBlank(tag[nameEnd]) && tag[nameEnd] != u'/' &&
           tag[nameEnd] != u'>') {
        ++nameEnd;
    }
    const QStringView name = tag.mid(closing ? 2 : 1, nameEnd - (closing ? 2 : 1));
    const auto is = [&](QStringView known) {
        return name.compare(known, Qt::CaseInsensitive) == 0;
    };
    // A new block begins with the text behind the tag, so its piece carries this offset rather
    // than the tag's own.
    const qsizetype after = offset + tag.size();

    if (is(u"br")) {
        // A closing </br> breaks the line too, as in browsers.
        flushText(out);
        Piece piece;
        // Unlike startBlock, this gives a Block even on an empty line, so "<BR><BR>" leaves an
        // empty line between two texts.
        piece.kind = Piece::Kind::Block;
        piece.alignment = currentAlignment();
        piece.offset = after;
        m_lineAlignment = piece.alignment;
        out.push_back(std::move(piece));
        m_lineHasContent = false;
        m_pendingBlank = false;
        return;
    }
    if (is(u"div")) {
        if (closing) {
            // A stray </DIV> is left out, as a browser leaves it out.
            if (m_blocks.empty()) {
                return;
            }
            // Popped before startBlock, so that the text after the tag takes the alignment of the
            // block around it. m_fonts is separate: a font opened inside the block stays in force.
            m_blocks.pop_back();
        } else {
            // A DIV with no ALIGN, or with an unknown one, inherits this alignment but is still
            // pushed, so that its </DIV> has an entry to remove.
            Alignment alignment = currentAlignment();
            for (const Attribute &attribute : attributesOf(tag)) {
                if (attribute.name == u"ALIGN") {
                    alignment = AlignmentOf(attribute.value).value_or(alignment);
                }
            }
            m_blocks.push_back(alignment);
        }
        startBlock(after, out);
        return;
    }
    if (is(u"font")) {
        // The text so far belongs to the old font and must leave before the stack changes. A
        // </FONT> with no open font changes nothing more.
        flushText(out);
        if (closing) {
            if (!m_fonts.empty()) {
                m_fonts.pop_back();
            }
            return;
        }
        // Starts from a copy of the enclosing style, so attributes that are missing, empty or
        // unreadable keep the outer value. It is pushed even when nothing differs, to pair with
        // its </FONT>.
        TextStyle style = currentStyle();
        for (const Attribute &attribute : attributesOf(tag)) {
            if (attribute.name == u"COLOR" && !attribute.value.trimmed().isEmpty()) {
                style.colour = ColourOf(attribute.value);
            } else if (attribute.name == u"SIZE") {
                style.size = FontSizeOf(attribute.value).value_or(style.size);
            } else if (attribute.name == u"FACE" && !attribute.value.trimmed().isEmpty()) {
                style.face = attribute.value.trimmed();
            }
        }
        m_fonts.push_back(std::move(style));
        return;
    }
    if (is(u"img") && !closing) {
        Piece piece;
        piece.kind = Piece::Kind::Image;
        for (const Attribute &attribute : attributesOf(tag)) {
            if (attribute.name == u"SRC") {
                piece.source = attribute.value.trimmed();
            } else if (attribute.name == u"WIDTH") {
                piece.width = PixelsOf(attribute.value);
            } else if (attribute.name == u"HEIGHT") {
                piece.height = PixelsOf(attribute.value);
            }
        }
        // A blank before the picture would otherwise wait for text after it and move to the wrong
        // side: "a <IMG>" gives "a " and then the image. If the blank stands alone, it takes the
        // picture's offset.
        if (m_pendingBlank) {
            if (m_pendingText.isEmpty()) {
                m_pendingOffset = offset;
            }
            m_pendingText += u' ';
            m_pendingBlank = false;
        }
        flushText(out);
        piece.style = currentStyle();
        piece.offset = offset;
        out.push_back(std::move(piece));
        // A picture counts as content: a blank after it can be shown, and a following DIV starts a
        // new block instead of realigning this one.
        m_lineHasContent = true;
        return;
    }
    // Any other tag, a comment or a declaration: left out, its text stays.
}

std::vector<Piece> ReadAll(QStringView text)
{
    Reader reader;
    std::vector<Piece> pieces;
    reader.read(text, pieces);
    // Without this call, what read held back would be missing from the result.
    reader.finish(pieces);
    return pieces;
}

} // namespace markup::preview
