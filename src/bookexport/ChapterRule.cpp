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
#include <deque>
#include <optional>

namespace bookexport {

namespace {

using reader::Alignment;

constexpr std::size_t kLongestHeading = 80;
constexpr std::size_t kLongestEpigraph = 6;
// The words a chapter's heading begins with, in lower case.
constexpr std::array<std::u16string_view, 5> kChapterWords = {u"глава", u"часть", u"пролог",
                                                              u"эпилог", u"книга"};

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

// Counts the headings a rule opens sections at, and marks scene breaks.
class CountingSink : public SectionSink
{
public:
    CountingSink(SectionSink &out, std::size_t &headings)
        : m_out(out)
        , m_headings(headings)
    {}

    void open(std::vector<Line> title, std::vector<Line> epigraph) override
    {
        ++m_headings;
        m_out.open(std::move(title), std::move(epigraph));
    }

    void add(Line line) override
    {
        line.sceneBreak = IsSceneBreak(line);
        m_out.add(std::move(line));
    }

private:
    SectionSink &m_out;
    std::size_t &m_headings;
};

} // namespace

// The first rule, on lines as they come. A line waits in `m_pending` while
// a later one may still decide its part: the rest of a centred block or of
// a heading element, or the line after one that may stand alone.
class SectionFinder::SetApart
{
public:
    SetApart(const reader::TextStyle &baseStyle, reader::Position bodyStart, SectionSink &out)
        : m_out(out)
        , m_baseSize(baseStyle.size > 0 ? baseStyle.size : 3)
        , m_bodyStart(bodyStart)
    {}

    void push(Line line)
    {
        const bool emphasised = IsEmphasised(line, m_baseSize);
        if (m_blockGoingOn && m_pending.empty()) {
            // The rest of a centred block whose heading is decided is text.
            if (line.block == *m_blockGoingOn && centredHere(line) && line.headingLevel == 0) {
                m_previousEmphasised = emphasised;
                m_out.add(std::move(line));
                return;
            }
            m_blockGoingOn.reset();
        }
        m_pending.push_back(Pending{std::move(line), emphasised});
        decide(false);
    }

    void finish() { decide(true); }

private:
    struct Pending
    {
        Line line;
        bool emphasised = false;
    };

    void decide(bool atEnd)
    {
        while (!m_pending.empty() && step(atEnd)) {
        }
    }

    bool centredHere(const Line &line) const
    {
        return line.alignment == Alignment::Centre && line.centredBy >= m_bodyStart;
    }

    // One past the last pending line of the block that holds the first,
    // for which `inBlock` holds.
    template <typename Predicate> std::size_t blockEnd(Predicate inBlock) const
    {
        std::size_t end = 0;
        while (end < m_pending.size() &&
               m_pending[end].line.block == m_pending.front().line.block &&
               inBlock(m_pending[end].line)) {
            ++end;
        }
        return end;
    }

    void drop(std::size_t count)
    {
        m_previousEmphasised = m_pending[count - 1].emphasised;
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    }

    // Decides the first pending line and those that go with it; false when
    // that needs lines not read yet.
    bool step(bool atEnd)
    {
        const Line &line = m_pending.front().line;
        if (line.headingLevel > 0) {
            return readHeadingElement(atEnd);
        }
        if (centredHere(line)) {
            return readCentredBlock(atEnd);
        }
        if (m_pending.front().emphasised) {
            if (m_pending.size() < 2 && !atEnd) {
                return false;
            }
            const bool after = m_pending.size() >= 2 && m_pending[1].emphasised;
            if (!m_previousEmphasised && !after && IsHeadingLike(line)) {
                m_out.open({std::move(m_pending.front().line)}, {});
                drop(1);
                return true;
            }
        }
        m_out.add(std::move(m_pending.front().line));
        drop(1);
        return true;
    }

    bool readHeadingElement(bool atEnd)
    {
        const std::size_t end = blockEnd([](const Line &line) { return line.headingLevel > 0; });
        if (end == m_pending.size() && !atEnd) {
            return false;
        }
        std::vector<Line> title;
        std::vector<Line> pictures;
        for (std::size_t k = 0; k < end; ++k) {
            Line &line = m_pending[k].line;
            if (line.holdsPicture()) {
                pictures.push_back(std::move(line));
            } else if (!TextOfLine(line).empty()) {
                title.push_back(std::move(line));
            }
        }
        if (!title.empty()) {
            m_out.open(std::move(title), {});
        }
        for (Line &picture : pictures) {
            m_out.add(std::move(picture));
        }
        drop(end);
        return true;
    }

    bool readCentredBlock(bool atEnd)
    {
        const std::size_t end = blockEnd(
            [this](const Line &line) { return centredHere(line) && line.headingLevel == 0; });
        const bool blockComplete = end < m_pending.size() || atEnd;
        std::size_t first = 0;
        while (first < end && m_pending[first].line.empty()) {
            ++first;
        }
        if (first == end && !blockComplete) {
            return false;
        }
        if (first == end || !IsHeadingLike(m_pending[first].line)) {
            for (std::size_t k = 0; k < end; ++k) {
                m_out.add(std::move(m_pending[k].line));
            }
            finishBlock(end, blockComplete);
            return true;
        }
        // The lines of text after the heading, up to a picture or a scene
        // break, which are the chapter's; more than an epigraph holds are
        // the chapter's too, so no more need be known.
        std::size_t restEnd = first + 1;
        bool stopped = false;
        std::vector<std::size_t> rest;
        for (; restEnd < end && rest.size() <= kLongestEpigraph; ++restEnd) {
            const Line &line = m_pending[restEnd].line;
            if (line.holdsPicture() || IsSceneBreak(line)) {
                stopped = true;
                break;
            }
            if (!line.empty()) {
                rest.push_back(restEnd);
            }
        }
        const bool tooLong = rest.size() > kLongestEpigraph;
        if (!stopped && !tooLong && !blockComplete) {
            return false;
        }
        std::vector<Line> title{std::move(m_pending[first].line)};
        std::vector<Line> epigraph;
        if (tooLong) {
            restEnd = first + 1;
        } else if (rest.size() == 1 && IsHeadingLike(m_pending[rest.front()].line)) {
            title.push_back(std::move(m_pending[rest.front()].line));
        } else {
            for (const std::size_t k : rest) {
                epigraph.push_back(std::move(m_pending[k].line));
            }
        }
        m_out.open(std::move(title), std::move(epigraph));
        for (std::size_t k = restEnd; k < end; ++k) {
            m_out.add(std::move(m_pending[k].line));
        }
        finishBlock(end, blockComplete);
        return true;
    }

    // The block's pending lines are decided; lines of it still to come are
    // text.
    void finishBlock(std::size_t end, bool blockComplete)
    {
        if (!blockComplete) {
            m_blockGoingOn = m_pending.front().line.block;
        }
        drop(end);
    }

    SectionSink &m_out;
    int m_baseSize;
    reader::Position m_bodyStart;
    std::deque<Pending> m_pending;
    bool m_previousEmphasised = false;
    std::optional<reader::Position> m_blockGoingOn;
};

SectionFinder::SectionFinder(HeadingRule rule, const reader::TextStyle &baseStyle,
                             reader::Position bodyStart, SectionSink &out)
    : m_rule(rule)
    , m_out(out)
{
    if (rule == HeadingRule::SetApart) {
        m_counting = std::make_unique<CountingSink>(out, m_headings);
        m_setApart = std::make_unique<SetApart>(baseStyle, bodyStart, *m_counting);
    }
}

SectionFinder::~SectionFinder() = default;

void SectionFinder::push(Line line)
{
    if (m_rule == HeadingRule::ChapterWords) {
        line.sceneBreak = IsSceneBreak(line);
        if (BeginsAsChapterHeading(line)) {
            ++m_headings;
            m_out.open({std::move(line)}, {});
        } else {
            m_out.add(std::move(line));
        }
        return;
    }
    if (m_headings == 0 && !m_chapterWordsSeen) {
        m_chapterWordsSeen = BeginsAsChapterHeading(line);
    }
    m_setApart->push(std::move(line));
}

void SectionFinder::finish()
{
    if (m_setApart) {
        m_setApart->finish();
    }
}

std::size_t SectionFinder::headings() const
{
    return m_headings;
}

bool SectionFinder::chapterWordsSeen() const
{
    return m_headings == 0 && m_chapterWordsSeen;
}

namespace {

// Whether the line may begin as a chapter begins, told from its first
// characters where they stand: most lines of a book are told apart so,
// without their text gathered.
bool MayBeginAsChapter(const Line &line)
{
    constexpr std::size_t kLongestWord = 6;
    std::u16string_view::value_type first[kLongestWord] = {};
    std::size_t count = 0;
    for (const Run &run : line.runs) {
        for (const char16_t c : run.text) {
            if (count == 0 && IsSpace(c)) {
                continue;
            }
            if (count == 0 &&
                ((c >= u'0' && c <= u'9') ||
                 std::u16string_view(u"IVXLCDM").find(c) != std::u16string_view::npos)) {
                return true;
            }
            first[count++] = CyrillicLower(c);
            if (count == kLongestWord) {
                break;
            }
        }
        if (count == kLongestWord) {
            break;
        }
    }
    const std::u16string_view start(first, count);
    return std::any_of(kChapterWords.begin(), kChapterWords.end(), [&](std::u16string_view word) {
        return start.starts_with(word) || word.starts_with(start);
    });
}

} // namespace

bool BeginsAsChapterHeading(const Line &line)
{
    if (line.holdsPicture() || !MayBeginAsChapter(line)) {
        return false;
    }
    const std::u16string text = TextOfLine(line);
    return !text.empty() && text.size() <= kLongestHeading && BeginsAsChapter(text);
}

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
    // Read where the line stands: every line of a book is asked, and most
    // answer at their first letter.
    bool punctuation = false;
    for (const Run &run : line.runs) {
        for (const char16_t c : run.text) {
            if (IsPunctuation(c)) {
                punctuation = true;
            } else if (!IsSpace(c)) {
                return false;
            }
        }
    }
    return punctuation;
}

} // namespace bookexport
