// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// A chapter opens at a heading: a short line that the writer set apart as
// headings are set apart. Such a line is
//   - the text of an H1 to H6 element (all its lines make one heading);
//   - the first line of a block the writer centred in the body: a DIV with
//     ALIGN="CENTER", a CENTER or a P with ALIGN="CENTER" (the header's
//     centred DIV, which stays open over the body, sets nothing apart);
//   - or a line all bold, or all in a font larger than the book's, with no
//     such line next to it.
// Where a book has none of these, a line that begins as chapters begin is a
// heading: "Глава", "Часть", "Пролог", "Эпилог" or "Книга", or a Roman or
// Arabic numeral standing alone.
// A heading is at most 80 characters long and does not end as a sentence
// ends (. , ; : ! ? … or a dash, closing quotes and brackets aside) unless
// it begins as a chapter begins: verse and centred prose are no headings.
// In a centred block the heading may go on to a second such line; other
// lines after it in its block, up to six, are its epigraph, and more are
// the chapter's text.
// A line of punctuation alone ("* * *", "***", "—") is a scene break; it
// never opens a chapter.

#include "ChapterRule.h"

#include <algorithm>
#include <array>
#include <optional>

namespace bookexport {

namespace {

using reader::Alignment;

constexpr std::size_t kLongestHeading = 80;
constexpr std::size_t kLongestEpigraph = 6;

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200B') ||
           c == u'\u202F' || c == u'\u3000';
}

// Punctuation and symbols: what is neither a letter nor a digit of any
// script a book is written in.
bool IsPunctuation(char16_t c)
{
    if (c < 0x80) {
        const bool letterOrDigit =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        return !letterOrDigit && c > u' ';
    }
    return (c >= 0x00A1 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7 ||
           (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) ||
           (c >= 0x2190 && c <= 0x2BFF) || (c >= 0x3001 && c <= 0x3003) ||
           (c >= 0x3008 && c <= 0x3011) || (c >= 0xFE10 && c <= 0xFE6F) ||
           (c >= 0xFF01 && c <= 0xFF0F);
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char16_t CyrillicLower(char16_t c)
{
    if (c >= u'А' && c <= u'Я') {
        return char16_t(c + (u'а' - u'А'));
    }
    if (c == u'Ё') {
        return u'ё';
    }
    if (c >= u'A' && c <= u'Z') {
        return char16_t(c + (u'a' - u'A'));
    }
    return c;
}

bool IsArabicNumeral(std::u16string_view word)
{
    return !word.empty() && word.size() <= 4 &&
           std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool IsRomanNumeral(std::u16string_view word)
{
    return !word.empty() && word.size() <= 8 &&
           word.find_first_not_of(u"IVXLCDM") == std::u16string_view::npos;
}

// The word at the start of the text: letters and digits up to the first
// blank or punctuation.
std::u16string_view FirstWord(std::u16string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !IsSpace(text[end]) && !IsPunctuation(text[end])) {
        ++end;
    }
    return text.substr(0, end);
}

bool EndsAsSentence(std::u16string_view text)
{
    // Closing quotes and brackets stand after a sentence's own end.
    while (!text.empty() &&
           std::u16string_view(u"\"'»”’)]").find(text.back()) != std::u16string_view::npos) {
        text.remove_suffix(1);
    }
    text = Trimmed(text);
    return !text.empty() &&
           std::u16string_view(u".,;:!?…—–-").find(text.back()) != std::u16string_view::npos;
}

bool BeginsAsChapter(std::u16string_view text)
{
    static constexpr std::array<std::u16string_view, 5> kChapterWords = {
        u"глава", u"часть", u"пролог", u"эпилог", u"книга"};
    const std::u16string_view word = FirstWord(text);
    const std::u16string_view rest = Trimmed(text.substr(word.size()));
    const bool restIsPunctuation =
        std::all_of(rest.begin(), rest.end(), [](char16_t c) { return IsPunctuation(c); });
    if (IsArabicNumeral(word) || IsRomanNumeral(word)) {
        return restIsPunctuation;
    }
    std::u16string lower;
    std::transform(word.begin(), word.end(), std::back_inserter(lower), CyrillicLower);
    if (std::find(kChapterWords.begin(), kChapterWords.end(), lower) == kChapterWords.end()) {
        return false;
    }
    // "Глава 3. Дорога" is a heading; "Часть денег пропала." is a sentence.
    const std::u16string_view next = FirstWord(rest);
    return restIsPunctuation || IsArabicNumeral(next) || IsRomanNumeral(next) ||
           !EndsAsSentence(text);
}

bool IsHeadingLike(const Line &line)
{
    if (line.holdsPicture() || IsSceneBreak(line)) {
        return false;
    }
    const std::u16string text = TextOfLine(line);
    return !text.empty() && text.size() <= kLongestHeading &&
           (BeginsAsChapter(text) || !EndsAsSentence(text));
}

// All of the line's text bold, or all of it larger than the book's font.
bool IsEmphasised(const Line &line, int baseSize)
{
    if (line.holdsPicture()) {
        return false;
    }
    bool bold = true;
    bool larger = true;
    bool anyText = false;
    for (const Run &run : line.runs) {
        if (Trimmed(run.text).empty()) {
            continue;
        }
        anyText = true;
        bold = bold && run.style.bold;
        larger = larger && run.style.size > baseSize;
    }
    return anyText && (bold || larger);
}

class SectionBuilder
{
public:
    void add(Line line)
    {
        line.sceneBreak = IsSceneBreak(line);
        m_sections.back().lines.push_back(std::move(line));
    }

    void open(std::vector<Line> title, std::vector<Line> epigraph = {})
    {
        Section section;
        section.title = std::move(title);
        section.epigraph = std::move(epigraph);
        m_sections.push_back(std::move(section));
        ++m_headings;
    }

    std::size_t headings() const { return m_headings; }
    std::vector<Section> take() { return std::move(m_sections); }

private:
    std::vector<Section> m_sections = std::vector<Section>(1);
    std::size_t m_headings = 0;
};

class SetApartHeadings
{
public:
    SetApartHeadings(std::vector<Line> &body, const reader::TextStyle &baseStyle,
                     reader::Position bodyStart)
        : m_body(body)
        , m_baseSize(baseStyle.size > 0 ? baseStyle.size : 3)
        , m_bodyStart(bodyStart)
    {
        // Taken before any line moves on into a section.
        for (const Line &line : body) {
            m_emphasised.push_back(IsEmphasised(line, m_baseSize));
        }
    }

    std::vector<Section> sections(std::size_t &headings)
    {
        std::size_t i = 0;
        while (i < m_body.size()) {
            const Line &line = m_body[i];
            if (line.headingLevel > 0) {
                i = readHeadingElement(i);
            } else if (centredHere(line)) {
                i = readCentredBlock(i);
            } else if (standsAloneEmphasised(i) && IsHeadingLike(line)) {
                m_out.open({std::move(m_body[i])});
                ++i;
            } else {
                m_out.add(std::move(m_body[i]));
                ++i;
            }
        }
        headings = m_out.headings();
        return m_out.take();
    }

private:
    bool centredHere(const Line &line) const
    {
        return line.alignment == Alignment::Centre && line.centredBy >= m_bodyStart;
    }

    // One past the last line of the block that holds line `from`, from
    // there on, for which `inBlock` holds.
    template <typename Predicate> std::size_t blockEnd(std::size_t from, Predicate inBlock) const
    {
        std::size_t end = from;
        while (end < m_body.size() && m_body[end].block == m_body[from].block &&
               inBlock(m_body[end])) {
            ++end;
        }
        return end;
    }

    std::size_t readHeadingElement(std::size_t from)
    {
        const std::size_t end =
            blockEnd(from, [](const Line &line) { return line.headingLevel > 0; });
        std::vector<Line> title;
        std::vector<Line> pictures;
        for (std::size_t k = from; k < end; ++k) {
            if (m_body[k].holdsPicture()) {
                pictures.push_back(std::move(m_body[k]));
            } else if (!TextOfLine(m_body[k]).empty()) {
                title.push_back(std::move(m_body[k]));
            }
        }
        if (!title.empty()) {
            m_out.open(std::move(title));
        }
        for (Line &picture : pictures) {
            m_out.add(std::move(picture));
        }
        return end;
    }

    std::size_t readCentredBlock(std::size_t from)
    {
        const std::size_t end = blockEnd(
            from, [this](const Line &line) { return centredHere(line) && line.headingLevel == 0; });
        std::size_t first = from;
        while (first < end && m_body[first].empty()) {
            ++first;
        }
        if (first == end || !IsHeadingLike(m_body[first])) {
            for (std::size_t k = from; k < end; ++k) {
                m_out.add(std::move(m_body[k]));
            }
            return end;
        }
        // The lines of text after the heading, up to a picture or a scene
        // break, which are the chapter's.
        std::size_t restEnd = first + 1;
        std::vector<std::size_t> rest;
        for (; restEnd < end; ++restEnd) {
            const Line &line = m_body[restEnd];
            if (line.holdsPicture() || IsSceneBreak(line)) {
                break;
            }
            if (!line.empty()) {
                rest.push_back(restEnd);
            }
        }
        std::vector<Line> title{std::move(m_body[first])};
        std::vector<Line> epigraph;
        if (rest.size() == 1 && IsHeadingLike(m_body[rest.front()])) {
            title.push_back(std::move(m_body[rest.front()]));
        } else if (rest.size() <= kLongestEpigraph) {
            for (const std::size_t k : rest) {
                epigraph.push_back(std::move(m_body[k]));
            }
        } else {
            restEnd = first + 1;
        }
        m_out.open(std::move(title), std::move(epigraph));
        for (std::size_t k = restEnd; k < end; ++k) {
            m_out.add(std::move(m_body[k]));
        }
        return end;
    }

    bool standsAloneEmphasised(std::size_t i) const
    {
        const bool before = i > 0 && m_emphasised[i - 1];
        const bool after = i + 1 < m_body.size() && m_emphasised[i + 1];
        return m_emphasised[i] && !before && !after;
    }

    std::vector<Line> &m_body;
    SectionBuilder m_out;
    int m_baseSize;
    reader::Position m_bodyStart;
    std::vector<bool> m_emphasised;
};

std::vector<Section> ByChapterWords(std::vector<Line> body)
{
    SectionBuilder out;
    for (Line &line : body) {
        const std::u16string text = TextOfLine(line);
        if (!line.holdsPicture() && !text.empty() && text.size() <= kLongestHeading &&
            BeginsAsChapter(text)) {
            out.open({std::move(line)});
        } else {
            out.add(std::move(line));
        }
    }
    return out.take();
}

} // namespace

std::u16string TextOfLine(const Line &line)
{
    std::u16string text;
    for (const Run &run : line.runs) {
        text += run.text;
    }
    return std::u16string(Trimmed(text));
}

bool IsSceneBreak(const Line &line)
{
    if (line.holdsPicture()) {
        return false;
    }
    const std::u16string text = TextOfLine(line);
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char16_t c) { return IsSpace(c) || IsPunctuation(c); });
}

std::vector<Section> SectionsOf(std::vector<Line> body, const reader::TextStyle &baseStyle,
                                reader::Position bodyStart)
{
    std::size_t headings = 0;
    std::vector<Section> sections = SetApartHeadings(body, baseStyle, bodyStart).sections(headings);
    if (headings > 0) {
        return sections;
    }
    // Without a heading every line went, in order, into the one section.
    return ByChapterWords(std::move(sections.front().lines));
}

} // namespace bookexport
