// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "Fb2Writer.h"

#include "Base64.h"
#include "XmlText.h"

#include <optional>

namespace bookexport {

namespace {

// The names pictures have inside the file, for the links to them.
std::vector<std::string> PictureIds(const std::vector<Picture> &pictures)
{
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        ids.push_back("picture" + std::to_string(i + 1) + "." +
                      std::string(ExtensionOf(pictures[i].kind)));
    }
    return ids;
}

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
    const std::optional<std::u16string> text = Utf16OfUtf8(word);
    if (!text || text->empty()) {
        return false;
    }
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
    if (initials.empty() || names.size() != 1) {
        return words;
    }
    // "А.С." is two names: the first initial, then the rest.
    std::vector<std::string> split;
    for (const std::string &word : initials) {
        std::size_t from = 0;
        while (from < word.size()) {
            const std::size_t dot = std::min(word.find('.', from), word.size() - 1);
            split.push_back(word.substr(from, dot - from + 1));
            from = dot + 1;
        }
    }
    std::vector<std::string> ordered;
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

class Fb2Text
{
public:
    explicit Fb2Text(const std::vector<std::string> &pictureIds)
        : m_ids(pictureIds)
    {}

    std::string imageOf(const Run &run) const
    {
        return "<image l:href=\"#" + m_ids[static_cast<std::size_t>(run.picture)] + "\"/>";
    }

    // FictionBook has strong, emphasis and strikethrough; underline is a
    // named style. FONT has no counterpart: its text stays.
    std::string runsOf(const Line &line) const
    {
        std::string out;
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
            out += nest.around(XmlText(run.text));
        }
        return out;
    }

    std::string titleOf(const std::vector<Line> &lines) const
    {
        std::string out = "<title>";
        for (const Line &line : lines) {
            out += "<p>" + runsOf(line) + "</p>";
        }
        return out + "</title>\n";
    }

    // A section's lines. The schema lets an image open a section only in
    // the place for one picture at its top; after that a section's content
    // must begin with a paragraph or an empty line.
    std::string sectionOf(const Section &section) const
    {
        std::string out = "<section>\n";
        if (!section.title.empty()) {
            out += titleOf(section.title);
        }
        if (!section.epigraph.empty()) {
            out += "<epigraph>";
            for (const Line &line : section.epigraph) {
                out += "<p>" + runsOf(line) + "</p>";
            }
            out += "</epigraph>\n";
        }
        bool topPictureUsed = false;
        bool contentStarted = false;
        for (const Line &line : section.lines) {
            if (line.empty()) {
                out += "<empty-line/>\n";
            } else if (line.sceneBreak) {
                out += "<subtitle>" + runsOf(line) + "</subtitle>\n";
            } else if (line.pictureOnly() && contentStarted) {
                out += imageOf(line.runs.front()) + "\n";
            } else if (line.pictureOnly() && !topPictureUsed) {
                out += imageOf(line.runs.front()) + "\n";
                topPictureUsed = true;
                continue;
            } else {
                out += "<p>" + runsOf(line) + "</p>\n";
            }
            contentStarted = true;
        }
        if (!contentStarted) {
            out += "<empty-line/>\n";
        }
        return out + "</section>\n";
    }

private:
    const std::vector<std::string> &m_ids;
};

} // namespace

std::string WriteFb2(const BookModel &model, const Metadata &metadata,
                     const std::vector<Picture> &pictures, const ExportStamp &stamp)
{
    const std::vector<std::string> ids = PictureIds(pictures);
    const Fb2Text text(ids);
    const std::string author = AuthorElement(metadata);

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                      "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
                      "<stylesheet type=\"text/css\">"
                      "style[name=\"underline\"] { text-decoration: underline; }"
                      "</stylesheet>\n";
    out += "<description>\n<title-info>\n";
    out += "<genre>" + XmlEscaped(metadata.genre) + "</genre>\n";
    out += author + "\n";
    out += "<book-title>" + XmlEscaped(metadata.title) + "</book-title>\n";
    if (model.cover >= 0) {
        out += "<coverpage><image l:href=\"#" + ids[static_cast<std::size_t>(model.cover)] +
               "\"/></coverpage>\n";
    }
    out += "<lang>" + XmlEscaped(metadata.language) + "</lang>\n";
    out += "</title-info>\n<document-info>\n";
    out += author + "\n";
    out += "<program-used>" + XmlEscaped(stamp.program) + "</program-used>\n";
    out += "<date value=\"" + stamp.date + "\">" + stamp.date + "</date>\n";
    out += "<id>" + stamp.id + "</id>\n";
    out += "<version>1.0</version>\n";
    out += "</document-info>\n</description>\n";

    out += "<body>\n";
    // The book's own title and author head the body, as the header heads the
    // page.
    std::string bodyTitle;
    for (const std::string *line : {&metadata.title, &metadata.author}) {
        if (!line->empty()) {
            bodyTitle += "<p>" + XmlEscaped(*line) + "</p>";
        }
    }
    if (!bodyTitle.empty()) {
        out += "<title>" + bodyTitle + "</title>\n";
    }
    for (const Section &section : model.sections) {
        out += text.sectionOf(section);
    }
    out += "</body>\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        out += "<binary id=\"" + ids[i] + "\" content-type=\"" +
               std::string(MediaTypeOf(pictures[i].kind)) + "\">" + Base64Lines(pictures[i].bytes) +
               "</binary>\n";
    }
    out += "</FictionBook>\n";
    return out;
}

} // namespace bookexport
