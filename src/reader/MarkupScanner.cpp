// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "MarkupScanner.h"

#include <algorithm>
#include <cstring>

namespace reader {

namespace {

using Mode = MarkupState::Mode;
using Part = MarkupState::Part;

// Discards what it is told: a scan for the state alone.
struct NoRuns
{
    void operator()(std::size_t, std::size_t, MarkupClass) {}
    void opened(std::size_t) {}
};

// Appends runs, joining a run to the one before it when they touch.
struct AppendRuns
{
    // Runs already in the vector count too: when calls for successive pieces share one vector, a
    // run cut by the end of a piece is made whole by the next call.
    std::vector<MarkupRun> &runs;
    std::size_t *markupStart = nullptr;

    void opened(std::size_t offset)
    {
        if (markupStart) {
            *markupStart = offset;
        }
    }

    void operator()(std::size_t offset, std::size_t length, MarkupClass kind)
    {
        // Text gets no run: what lies between two runs is text.
        if (length == 0 || kind == MarkupClass::Text) {
            return;
        }
        if (!runs.empty()) {
            MarkupRun &last = runs.back();
            // Tags are emitted mostly a byte at a time: "<p>" at 0 comes as (0, 1), (1, 1) and (2,
            // 1), all Tag, and is stored as one run {0, 3, Tag}.
            if (last.kind == kind && last.offset + last.length == offset) {
                last.length += length;
                return;
            }
        }
        runs.push_back(MarkupRun{offset, length, kind});
    }
};

// Reads bytes on from a state, telling `emit` the class of each byte of
// markup. With `stopAtText` it stops where the open markup ends.
template <typename Emit> class Machine
{
public:
    // `emit` is kept by value; AppendRuns holds a reference and a pointer, so its copy still
    // writes to the caller's vector and start.
    Machine(MarkupState state, Emit emit)
        : m_state(state)
        , m_emit(emit)
    {}

    const MarkupState &state() const { return m_state; }

    // Returns where it stopped: the end of `bytes`, or with `stopAtText`
    // the first byte after the markup (npos when the markup goes on).
    std::size_t run(std::string_view bytes, std::size_t base, bool stopAtText)
    {
        const char *data = bytes.data();
        const std::size_t size = bytes.size();
        std::size_t i = 0;
        // A step may return `i` unmoved, but only after `decide` has changed the mode to Text or
        // Tag, which then takes the same byte, so the loop goes on.
        while (i < size) {
            switch (m_state.mode) {
            case Mode::Text: {
                // Tested before the byte is looked at, so `i` is the first byte after the markup,
                // or after a '<' that turned out to be text.
                if (stopAtText) {
                    return i;
                }
                const void *lt = std::memchr(data + i, '<', size - i);
                if (!lt) {
                    return size;
                }
                i = std::size_t(static_cast<const char *>(lt) - data) + 1;
                m_state.mode = Mode::Lt;
                // Told before the next byte decides what the '<' is, so one that turns out to
                // stand for itself is told as well. A later '<' overwrites the offset in
                // AppendRuns.
                m_emit.opened(base + i - 1);
                break;
            }
            case Mode::Lt:
            case Mode::LtSlash:
            case Mode::LtBang:
            case Mode::LtBangDash:
                i = decide(data[i], base, i);
                break;
            case Mode::Comment:
                i = inComment(bytes, base, i);
                break;
            case Mode::Tag:
                i = inTag(bytes, base, i);
                break;
            }
        }
        // Markup that ends on the last byte leaves the loop before the Text case can return: a tag
        // closed by the single byte ">" gives 1 here, not npos.
        return stopAtText && m_state.mode == Mode::Text ? size : std::string_view::npos;
    }

private:
    // Decides the undecided bytes before `i` by the byte at `i`; returns the
    // next byte to read.
    std::size_t decide(char c, std::size_t base, std::size_t i)
    {
        // Both are taken before the mode changes below. The held bytes may belong to an earlier
        // call: with '<' as the last byte before a piece at 100, `heldFrom` is 99. So a caller
        // that keeps runs must give true offsets; with a base of 0 the difference may wrap, which
        // matters not to NoRuns.
        const std::size_t held = m_state.undecided();
        const std::size_t heldFrom = base + i - held;
        switch (m_state.mode) {
        case Mode::Lt:
            switch (rules::ReadAfterLessThan(c)) {
            case rules::AfterLessThan::Markup:
                if (c == '!') {
                    m_state.mode = Mode::LtBang;
                    return i + 1;
                }
                // The byte at `i` is left for `inTag`, which must see it: it is the first letter
                // of the name, or the '?'.
                return openTag(heldFrom, held, c == '?' ? MarkupClass::Comment : MarkupClass::Tag,
                               c == '?', i);
            case rules::AfterLessThan::Slash:
                m_state.mode = Mode::LtSlash;
                return i + 1;
            case rules::AfterLessThan::Text:
                break;
            }
            break;
        case Mode::LtSlash:
            if (rules::OpensCloseTag(c)) {
                return openTag(heldFrom, held, MarkupClass::Tag, false, i);
            }
            break;
        case Mode::LtBang:
            if (c == '-') {
                m_state.mode = Mode::LtBangDash;
                return i + 1;
            }
            // Not consumed either: in "<!>" the '>' goes on to `inTag` and ends the declaration at
            // once.
            return openTag(heldFrom, held, MarkupClass::Comment, true, i);
        case Mode::LtBangDash:
            if (c == '-') {
                // The three held bytes and this dash make up "<!--". The reset after it leaves
                // `dashes` at 0, so the opening's own dashes cannot help to close the comment.
                m_emit(heldFrom, held + 1, MarkupClass::Comment);
                m_state = MarkupState{};
                m_state.mode = Mode::Comment;
                return i + 1;
            }
            return openTag(heldFrom, held, MarkupClass::Comment, true, i);
        default:
            break;
        }
        // '<' (and '/') stand for themselves; the byte read now may open
        // markup of its own.
        m_state = MarkupState{};
        return i;
    }

    std::size_t openTag(std::size_t heldFrom, std::size_t held, MarkupClass kind, bool declaration,
                        std::size_t i)
    {
        m_emit(heldFrom, held, kind);
        // Starts the tag with no quote open and the part at Name. The held bytes are emitted above
        // with their class given outright, since `declaration` is not set until below.
        m_state = MarkupState{};
        m_state.mode = Mode::Tag;
        m_state.declaration = declaration;
        return i;
    }

    // Searches for '>' and looks back for two dashes, rather than for the whole "-->", because the
    // closing may be split between pieces. `from` stays put, so the comment's bytes in this piece
    // go out as one run.
    std::size_t inComment(std::string_view bytes, std::size_t base, std::size_t from)
    {
        const char *data = bytes.data();
        const std::size_t size = bytes.size();
        std::size_t i = from;
        while (i < size) {
            const void *found = std::memchr(data + i, '>', size - i);
            if (!found) {
                break;
            }
            const auto gt = std::size_t(static_cast<const char *>(found) - data);
            // Dashes right before the '>', counting those before `from`.
            std::size_t dashes = 0;
            for (std::size_t p = gt; p > from && dashes < 2 && data[p - 1] == '-'; --p) {
                ++dashes;
            }
            // Only dashes lie between `from` and the '>', so those that ended the last piece join
            // them: "-" then "->" gives 1 + 1 = 2 and closes. With any other byte between, the
            // earlier dashes do not count.
            if (dashes == gt - from) {
                dashes = std::min<std::size_t>(2, dashes + m_state.dashes);
            }
            if (dashes >= 2) {
                m_emit(base + from, gt + 1 - from, MarkupClass::Comment);
                m_state = MarkupState{};
                return gt + 1;
            }
            i = gt + 1;
        }
        std::size_t dashes = 0;
        for (std::size_t p = size; p > from && dashes < 2 && data[p - 1] == '-'; --p) {
            ++dashes;
        }
        // A piece of nothing but dashes adds to those carried in: "-" and then "-" leaves 2. The
        // cap at 2 also lets "--" and "-----" leave equal states, which MarkupCheckpoints relies
        // on when it compares them.
        if (dashes == size - from) {
            dashes = std::min<std::size_t>(2, dashes + m_state.dashes);
        }
        m_state.dashes = std::uint8_t(dashes);
        m_emit(base + from, size - from, MarkupClass::Comment);
        return size;
    }

    std::size_t inTag(std::string_view bytes, std::size_t base, std::size_t i)
    {
        MarkupState &s = m_state;
        // Inside quotes nothing but the same quote matters, so the value is skipped in one search.
        // If the quote is not in this piece, it stays open in the state for the next.
        if (s.quoting.quote != 0) {
            const void *found =
                std::memchr(bytes.data() + i, char(s.quoting.quote), bytes.size() - i);
            const std::size_t end =
                found ? std::size_t(static_cast<const char *>(found) - bytes.data()) + 1
                      : bytes.size();
            emit(base + i, end - i, MarkupClass::Value);
            if (found) {
                // Passing the closing quote to `step` clears `quote` and `afterEquals`; without it
                // the next byte would be read as still inside the value.
                s.quoting.step(bytes[end - 1]);
                s.part = Part::BetweenAttributes;
            }
            return end;
        }
        const char c = bytes[i];
        // `quoting` goes first and alone decides on '>' and quotes; `part` only follows it for the
        // colours. In `a=="x"` the second '=' already moves the part to Value, yet the quote still
        // opens.
        switch (s.quoting.step(c)) {
        case rules::TagQuoting::Step::Ends:
            // Must come before the reset: `emit` reads `declaration`, and the '>' of "<!DOCTYPE
            // html>" would otherwise be coloured as a tag's.
            emit(base + i, 1, MarkupClass::Tag);
            s = MarkupState{};
            return i + 1;
        case rules::TagQuoting::Step::OpensQuote:
            s.part = Part::Value;
            emit(base + i, 1, MarkupClass::Value);
            return i + 1;
        case rules::TagQuoting::Step::Inside:
        // InQuote does not arise here, as the branch above takes the bytes of an open quote.
        case rules::TagQuoting::Step::InQuote:
            break;
        }
        emit(base + i, 1, nextPart(c));
        return i + 1;
    }

    // Moves on the part of the tag by `c` and gives the class of `c`.
    MarkupClass nextPart(char c)
    {
        // In `<a b = c>` the blank after the name moves to BetweenAttributes, 'b' to
        // AttributeName, the next blank to AfterAttributeName, '=' to AfterEquals and 'c' to
        // Value. The '>' and opening quotes are dealt with in `inTag` and do not get here.
        Part &part = m_state.part;
        const bool blank = rules::IsBlank(c);
        switch (part) {
        case Part::Name:
            if (blank || c == '/') {
                part = Part::BetweenAttributes;
            }
            return MarkupClass::Tag;
        case Part::BetweenAttributes:
        case Part::AfterAttributeName:
            if (blank) {
                return MarkupClass::Tag;
            }
            if (c == '/') {
                part = Part::BetweenAttributes;
                return MarkupClass::Tag;
            }
            if (c == '=') {
                part = Part::AfterEquals;
                return MarkupClass::Tag;
            }
            part = Part::AttributeName;
            return MarkupClass::AttributeName;
        case Part::AttributeName:
            if (blank) {
                part = Part::AfterAttributeName;
                return MarkupClass::Tag;
            }
            if (c == '/') {
                part = Part::BetweenAttributes;
                return MarkupClass::Tag;
            }
            if (c == '=') {
                part = Part::AfterEquals;
                return MarkupClass::Tag;
            }
            return MarkupClass::AttributeName;
        case Part::AfterEquals:
            if (blank) {
                return MarkupClass::Tag;
            }
            // A '/' starts a value here too: in `href=/a` both bytes after '=' are Value.
            part = Part::Value;
            return MarkupClass::Value;
        case Part::Value:
            // An unquoted value goes on over '/' and '=', as in `x=a/b=c`; a blank ends it, or the
            // '>' that `inTag` takes first.
            if (blank) {
                part = Part::BetweenAttributes;
                return MarkupClass::Tag;
            }
            return MarkupClass::Value;
        }
        return MarkupClass::Tag;
    }

    void emit(std::size_t offset, std::size_t length, MarkupClass kind)
    {
        // A declaration is walked like a tag, so a '>' in its quoted values does not end it, but
        // its bytes are all classed as Comment.
        m_emit(offset, length, m_state.declaration ? MarkupClass::Comment : kind);
    }

    MarkupState m_state;
    Emit m_emit;
};

} // namespace

std::size_t MarkupState::undecided() const
{
    // Must agree with the steps in `decide`: a new undecided mode needs its length here, or its
    // run would begin at the wrong byte.
    switch (mode) {
    case Mode::Lt:
        return 1;
    case Mode::LtSlash:
    case Mode::LtBang:
        return 2;
    case Mode::LtBangDash:
        return 3;
    default:
        return 0;
    }
}

MarkupState ScanMarkup(MarkupState state, std::string_view bytes)
{
    // The base of 0 is no true offset; NoRuns drops the offsets made from it.
    Machine machine(state, NoRuns{});
    machine.run(bytes, 0, false);
    return machine.state();
}

std::size_t EndOfOpenMarkup(MarkupState &state, std::string_view bytes)
{
    if (!state.inMarkup()) {
        return 0;
    }
    Machine machine(state, NoRuns{});
    // In an open tag, "b>c" gives 2 and leaves the state at Text. An undecided '<' followed by a
    // blank gives 0, as no markup opened.
    const std::size_t end = machine.run(bytes, 0, true);
    state = machine.state();
    return end;
}

MarkupState ClassifyMarkup(MarkupState state, std::string_view bytes, std::size_t offset,
                           std::vector<MarkupRun> &runs, std::size_t *markupStart)
{
    Machine machine(state, AppendRuns{runs, markupStart});
    machine.run(bytes, offset, false);
    return machine.state();
}

void FinishMarkup(const MarkupState &state, std::size_t offset, std::vector<MarkupRun> &runs)
{
    // Bytes of an open tag or comment were emitted as they were read, so only held ones can lack a
    // run. For a text of 10 bytes ending in "<!-", `held` is 3 and the run is {7, 3, Comment}.
    if (state.mode == Mode::LtBang || state.mode == Mode::LtBangDash) {
        const std::size_t held = state.undecided();
        AppendRuns{runs}(offset - held, held, MarkupClass::Comment);
    }
}

} // namespace reader
