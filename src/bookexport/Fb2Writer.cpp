// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Fb2Writer.h"

#include "Base64.h"
#include "XmlText.h"

#include <optional>

namespace bookexport {

namespace {

// Writes the book as a single FictionBook document, in order, into a byte sink. begin() writes the
// description and opens the body, openSection() and addLine() fill it, end() closes it, and
// finish() adds the pictures as base64 and flushes. Three flags follow the current section, so
// that its images stand where the schema allows them and it never closes without content. The
// author's name is one string, split here into first, middle and last names. TellModel gives the
// order of calls and serves any BookWriter.
std::vector<std::string> WordsOf(const std::string &text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t from = text.find_first_not_of(" \t", i);
        if (from == std::string::npos) {
            break;
        }
        const std::size_t to = std::min(text.find_first_of(" \t", from), text.size());
        words.push_back(text.substr(from, to - from));
        i = to;
    }
    return words;
}

// An initial or initials run together: "А.", "А.С.", "A.S".
bool IsInitials(const std::string &word)
{
    // Compared in UTF-16, where a Cyrillic letter is one unit and not two bytes. Text that does
    // not convert is no initial.
    const std::optional<std::u16string> text = Utf16OfUtf8(word);
    if (!text || text->empty()) {
        return false;
    }
    // "А.С." has two letters and passes. "Ив." fails because a letter follows a letter, "А..С"
    // because a dot follows a dot, and "А" because it has no dot. Anything but a dot counts as a
    // letter.
    std::size_t letters = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char16_t c = (*text)[i];
        if (c == u'.') {
            if (i == 0 || (*text)[i - 1] == u'.') {
                return false;
            }
            continue;
        }
        // A letter stands alone between dots.
        if (i > 0 && (*text)[i - 1] != u'.') {
            return false;
        }
        ++letters;
    }
    return letters > 0 && text->find(u'.') != std::u16string::npos;
}

// Initials, before or after the name, are the first and middle names:
// "Пушкин А.С." and "А. С. Пушкин" are both Александр Сергеевич's.
std::vector<std::string> NameWithInitialsFirst(const std::vector<std::string> &words)
{
    std::vector<std::string> initials;
    std::vector<std::string> names;
    for (const std::string &word : words) {
        (IsInitials(word) ? initials : names).push_back(word);
    }
    // With no initials, or with no single full name beside them, the words keep the order they
    // came in.
    if (initials.empty() || names.size() != 1) {
        return words;
    }
    // "А.С." is two names: the first initial, then the rest.
    std::vector<std::string> split;
    for (const std::string &word : initials) {
        std::size_t from = 0;
        while (from < word.size()) {
            // The last index stands in for a missing final dot: "A.S" gives "A." and then "S".
            const std::size_t dot = std::min(word.find('.', from), word.size() - 1);
            split.push_back(word.substr(from, dot - from + 1));
            from = dot + 1;
        }
    }
    std::vector<std::string> ordered;
    // There is at least one piece, since a word must hold a letter to count as initials. The other
    // pieces are joined into one middle name, so "Пушкин А.С." becomes "А.", "С.", "Пушкин".
    ordered.push_back(split.front());
    std::string middle;
    for (std::size_t i = 1; i < split.size(); ++i) {
        middle += (i > 1 ? " " : "") + split[i];
    }
    if (!middle.empty()) {
        ordered.push_back(middle);
    }
    ordered.push_back(names.front());
    return ordered;
}

// One word is the last name; two are the first and the last; more give
// the middle name too, as in "Лев Николаевич Толстой". An empty author is the
// nickname.
std::string AuthorElement(const Metadata &metadata)
{
    const std::vector<std::string> words = NameWithInitialsFirst(WordsOf(metadata.author));
    std::string out = "<author>";
    const auto element = [&](const char *name, const std::string &value) {
        out += std::string("<") + name + ">" + XmlEscaped(value) + "</" + name + ">";
    };
    if (words.empty()) {
        element("nickname", metadata.nickname);
    } else if (words.size() == 1) {
        // The schema wants a first name beside a last one; empty is allowed.
        element("first-name", "");
        element("last-name", words.front());
    } else {
        element("first-name", words.front());
        // Everything between the first word and the last goes into one middle name: four words A B
        // C D give "B C".
        if (words.size() > 2) {
            std::string middle;
            for (std::size_t i = 1; i + 1 < words.size(); ++i) {
                middle += (i > 1 ? " " : "") + words[i];
            }
            element("middle-name", middle);
        }
        element("last-name", words.back());
    }
    out += "</author>";
    return out;
}

} // namespace

Fb2Writer::Fb2Writer(ByteSink &out, const Metadata &metadata, const ExportStamp &stamp,
                     const std::vector<std::u16string> &pictures,
                     const std::filesystem::path &pictureFolder)
    : m_out(out)
    , m_metadata(metadata)
    , m_stamp(stamp)
    , m_kinds(pictures, pictureFolder)
{}

// Both the image links and the binaries take their id from here. A link finds its picture only
// while the kind, and so the extension, stays the same from begin() to finish().
std::string Fb2Writer::idOf(int picture)
{
    return "picture" + std::to_string(picture + 1) + "." +
           std::string(ExtensionOf(m_kinds.of(picture)));
}

std::string Fb2Writer::imageOf(const Run &run)
{
    return "<image l:href=\"#" + idOf(run.picture) + "\"/>";
}

// FictionBook has strong, emphasis and strikethrough; underline is a named
// style. FONT has no counterpart: its text stays.
void Fb2Writer::appendRuns(std::string &out, const Line &line)
{
    for (const Run &run : line.runs) {
        if (run.picture >= 0) {
            out += imageOf(run);
            continue;
        }
        ElementNest nest;
        nest.add(run.style.bold, "<strong>", "</strong>");
        nest.add(run.style.italic, "<emphasis>", "</emphasis>");
        nest.add(run.style.underline, "<style name=\"underline\">", "</style>");
        nest.add(run.style.strikethrough, "<strikethrough>", "</strikethrough>");
        out += nest.starts();
        AppendXmlText(out, run.text);
        out += nest.ends();
    }
}

std::string Fb2Writer::runsOf(const Line &line)
{
    std::string out;
    appendRuns(out, line);
    return out;
}

void Fb2Writer::begin(int cover, const reader::TextStyle &)
{
    // Built once and used twice, since title-info and document-info each need an author.
    const std::string author = AuthorElement(m_metadata);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                      "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
                      "<stylesheet type=\"text/css\">"
                      "style[name=\"underline\"] { text-decoration: underline; }"
                      "</stylesheet>\n";
    out += "<description>\n<title-info>\n";
    out += "<genre>" + XmlEscaped(m_metadata.genre) + "</genre>\n";
    out += author + "\n";
    out += "<book-title>" + XmlEscaped(m_metadata.title) + "</book-title>\n";
    // A negative index means no cover. The link points ahead to a binary that finish() writes.
    if (cover >= 0) {
        out += "<coverpage><image l:href=\"#" + idOf(cover) + "\"/></coverpage>\n";
    }
    out += "<lang>" + XmlEscaped(m_metadata.language) + "</lang>\n";
    out += "</title-info>\n<document-info>\n";
    out += author + "\n";
    out += "<program-used>" + XmlEscaped(m_stamp.program) + "</program-used>\n";
    out += "<date value=\"" + m_stamp.date + "\">" + m_stamp.date + "</date>\n";
    out += "<id>" + m_stamp.id + "</id>\n";
    out += "<version>1.0</version>\n";
    out += "</document-info>\n</description>\n";

    out += "<body>\n";
    // The book's own title and author head the body, as the header heads the
    // page.
    std::string bodyTitle;
    for (const std::string *line : {&m_metadata.title, &m_metadata.author}) {
        if (!line->empty()) {
            bodyTitle += "<p>" + XmlEscaped(*line) + "</p>";
        }
    }
    // With neither title nor author the element is left out, so the body has no empty title.
    if (!bodyTitle.empty()) {
        out += "<title>" + bodyTitle + "</title>\n";
    }
    m_out.append(out);
}

void Fb2Writer::openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph)
{
    // Sections are not nested: each one ends the one before. For the first there is nothing to
    // close.
    closeSection();
    std::string out = "<section>\n";
    if (!title.empty()) {
        out += "<title>";
        for (const Line &line : title) {
            out += "<p>" + runsOf(line) + "</p>";
        }
        out += "</title>\n";
    }
    if (!epigraph.empty()) {
        out += "<epigraph>";
        for (const Line &line : epigraph) {
            out += "<p>" + runsOf(line) + "</p>";
        }
        out += "</epigraph>\n";
    }
    m_out.append(out);
    m_sectionOpen = true;
    m_topPictureUsed = false;
    // Neither the title nor the epigraph counts as content; this turns true only in addLine().
    m_contentStarted = false;
}

// The schema lets an image open a section only in the place for one picture
// at its top; after that a section's content must begin with a paragraph or
// an empty line.
void Fb2Writer::addLine(const Line &line)
{
    if (line.empty()) {
        m_out.append("<empty-line/>\n");
    } else if (line.sceneBreak) {
        m_out.append("<subtitle>" + runsOf(line) + "</subtitle>\n");
    } else if (line.pictureOnly() && m_contentStarted) {
        m_out.append(imageOf(line.runs.front()) + "\n");
    } else if (line.pictureOnly() && !m_topPictureUsed) {
        m_out.append(imageOf(line.runs.front()) + "\n");
        m_topPictureUsed = true;
        // Returns before the content is marked as started. A section holding just this picture
        // therefore still gets an empty line from closeSection().
        return;
    } else {
        // A second picture ahead of any content also lands here and is wrapped in a paragraph.
        // That starts the content, so a third one can stand bare. Writing into the sink's own
        // buffer saves a string for each line.
        std::string &out = m_out.buffer();
        out += "<p>";
        appendRuns(out, line);
        out += "</p>\n";
        m_out.flushWhenFull();
    }
    m_contentStarted = true;
}

void Fb2Writer::closeSection()
{
    if (!m_sectionOpen) {
        return;
    }
    // A section with no more than a title, an epigraph or its top picture lacks the content the
    // schema asks for, and an empty line supplies it.
    if (!m_contentStarted) {
        m_out.append("<empty-line/>\n");
    }
    m_out.append("</section>\n");
    m_sectionOpen = false;
}

void Fb2Writer::end()
{
    closeSection();
    m_out.append("</body>\n");
}

void Fb2Writer::finish(const std::vector<Picture> &pictures)
{
    // pictures[i] must be the picture that the runs number i, since the id is made from the
    // position.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        m_out.append("<binary id=\"" + idOf(static_cast<int>(i)) + "\" content-type=\"" +
                     std::string(MediaTypeOf(pictures[i].kind)) + "\">" +
                     Base64Lines(pictures[i].bytes) + "</binary>\n");
    }
    m_out.append("</FictionBook>\n");
    // Sends on what is still in the sink's buffer.
    m_out.flush();
}

void Fb2Writer::restart()
{
    m_out.restart();
    // Left true, this would make the next openSection() close a section that is no longer in the
    // output.
    m_sectionOpen = false;
    m_topPictureUsed = false;
    m_contentStarted = false;
}

// begin() comes first and end() last, even for a model without sections. Each section is opened
// before its lines are told.
void TellModel(const BookModel &model, BookWriter &writer)
{
    writer.begin(model.cover, model.baseStyle);
    for (const Section &section : model.sections) {
        writer.openSection(section.title, section.epigraph);
        for (const Line &line : section.lines) {
            writer.addLine(line);
        }
    }
    writer.end();
}

std::string WriteFb2(const BookModel &model, const Metadata &metadata,
                     const std::vector<Picture> &pictures, const ExportStamp &stamp)
{
    StringSink out;
    Fb2Writer writer(out, metadata, stamp, model.pictureSources, {});
    // The folder given above is empty, so the kinds of the pictures have to be known before the
    // first image is written.
    writer.knowPictures(pictures);
    TellModel(model, writer);
    writer.finish(pictures);
    // Taken after finish() has flushed. The explicit move is needed because the bytes belong to
    // the sink and are not a local variable of their own.
    return std::move(out.bytes());
}

} // namespace bookexport
