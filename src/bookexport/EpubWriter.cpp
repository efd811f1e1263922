// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "EpubWriter.h"

#include "XmlText.h"
#include "ZipArchive.h"

#include <array>

namespace bookexport {

namespace {

constexpr std::string_view kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "</rootfiles>\n"
    "</container>\n";

// The reader's alignment classes and the font sizes of HTML's scale, as
// browsers draw them at the usual 16 pixels.
constexpr std::string_view kStyleSheet = "p { margin: 0; }\n"
                                         "h1, h2 { text-align: center; }\n"
                                         ".author { text-align: center; }\n"
                                         ".center { text-align: center; }\n"
                                         ".right { text-align: right; }\n"
                                         ".justify { text-align: justify; }\n"
                                         "img { max-width: 100%; }\n"
                                         ".cover { text-align: center; }\n"
                                         ".cover img { max-height: 95vh; }\n"
                                         ".epigraph { margin-left: 40%; font-style: italic; }\n"
                                         "hr.scene-break { width: 20%; margin: 1em auto; }\n";

constexpr std::array<std::string_view, 8> kFontSizes = {
    "", "0.63em", "0.82em", "1em", "1.13em", "1.5em", "2em", "3em",
};

std::string_view AlignmentClass(reader::Alignment alignment)
{
    switch (alignment) {
    case reader::Alignment::Left:
        return "";
    case reader::Alignment::Centre:
        return "center";
    case reader::Alignment::Right:
        return "right";
    case reader::Alignment::Justify:
        return "justify";
    }
    return "";
}

std::string ClassAttribute(std::string_view first, std::string_view second)
{
    std::string classes(first);
    if (!second.empty()) {
        classes += (classes.empty() ? "" : " ") + std::string(second);
    }
    return classes.empty() ? std::string() : " class=\"" + classes + "\"";
}

bool IsCssName(const std::string &word)
{
    return !word.empty() &&
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

bool IsHexColour(const std::string &colour)
{
    return colour.size() == 7 && colour[0] == '#' &&
           colour.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
}

// A font family list as CSS takes it: each name quoted, its quotes and
// backslashes escaped.
std::string FontFamilies(const std::string &face)
{
    std::string families;
    std::size_t from = 0;
    while (from <= face.size()) {
        const std::size_t comma = std::min(face.find(',', from), face.size());
        std::string name = face.substr(from, comma - from);
        const std::size_t first = name.find_first_not_of(" \t");
        const std::size_t last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        if (!name.empty()) {
            std::string quoted = "'";
            for (const char c : name) {
                if (c == '\'' || c == '\\') {
                    quoted += c == '\'' ? "\\27 " : "\\5c ";
                } else if (static_cast<unsigned char>(c) >= 0x20) {
                    quoted += c;
                }
            }
            families += (families.empty() ? "" : ", ") + quoted + "'";
        }
        from = comma + 1;
    }
    return families;
}

// FONT's colour, size and face as CSS, those that differ from `base`.
std::string FontStyle(const reader::TextStyle &style, const reader::TextStyle &base)
{
    std::string css;
    const std::string colour = Utf8Of(style.colour);
    if (style.colour != base.colour && (IsHexColour(colour) || IsCssName(colour))) {
        css += "color: " + colour + ";";
    }
    if (style.size != base.size && style.size >= 1 && style.size <= 7) {
        css += std::string(css.empty() ? "" : " ") +
               "font-size: " + std::string(kFontSizes[static_cast<std::size_t>(style.size)]) + ";";
    }
    const std::string families =
        style.face != base.face ? FontFamilies(Utf8Of(style.face)) : std::string();
    if (!families.empty()) {
        css += std::string(css.empty() ? "" : " ") + "font-family: " + families + ";";
    }
    return css;
}

class XhtmlText
{
public:
    XhtmlText(const std::vector<std::string> &pictureFiles, const reader::TextStyle &base)
        : m_files(pictureFiles)
        , m_base(base)
    {}

    std::string imageOf(const Run &run) const
    {
        std::string out =
            "<img src=\"" + m_files[static_cast<std::size_t>(run.picture)] + "\" alt=\"\"";
        if (run.width >= 0) {
            out += " width=\"" + std::to_string(run.width) + "\"";
        }
        if (run.height >= 0) {
            out += " height=\"" + std::to_string(run.height) + "\"";
        }
        return out + "/>";
    }

    std::string runsOf(const Line &line) const
    {
        std::string out;
        for (const Run &run : line.runs) {
            if (run.picture >= 0) {
                out += imageOf(run);
                continue;
            }
            ElementNest nest;
            const std::string font = FontStyle(run.style, m_base);
            nest.add(!font.empty(), "<span style=\"" + XmlEscaped(font) + "\">", "</span>");
            nest.add(run.style.bold, "<strong>", "</strong>");
            nest.add(run.style.italic, "<em>", "</em>");
            nest.add(run.style.underline, "<u>", "</u>");
            nest.add(run.style.strikethrough, "<s>", "</s>");
            out += nest.around(XmlText(run.text));
        }
        return out;
    }

    std::string lineOf(const Line &line) const
    {
        const std::string_view alignment = AlignmentClass(line.alignment);
        if (line.sceneBreak) {
            return "<hr class=\"scene-break\"/>\n";
        }
        if (line.empty()) {
            return "<p" + ClassAttribute("empty", alignment) + "><br/></p>\n";
        }
        return "<p" + ClassAttribute(alignment, "") + ">" + runsOf(line) + "</p>\n";
    }

    std::string headingOf(const std::vector<Line> &title) const
    {
        std::string out = "<h2>";
        for (std::size_t i = 0; i < title.size(); ++i) {
            out += (i > 0 ? "<br/>" : "") + runsOf(title[i]);
        }
        return out + "</h2>\n";
    }

    std::string epigraphOf(const std::vector<Line> &epigraph) const
    {
        std::string out;
        for (const Line &line : epigraph) {
            out += "<p class=\"epigraph\">" + runsOf(line) + "</p>\n";
        }
        return out;
    }

private:
    const std::vector<std::string> &m_files;
    const reader::TextStyle &m_base;
};

std::string PlainTitle(const std::vector<Line> &title)
{
    std::u16string text;
    for (const Line &line : title) {
        if (!text.empty()) {
            text += u' ';
        }
        for (const Run &run : line.runs) {
            if (run.picture < 0) {
                text += run.text;
            }
        }
    }
    return XmlText(text);
}

std::string Document(const Metadata &metadata, const std::string &title, const std::string &body)
{
    const std::string language = XmlEscaped(metadata.language);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE html>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"" +
           language + "\" xml:lang=\"" + language +
           "\">\n"
           "<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
           title +
           "</title>\n"
           "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n"
           "</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

// The genre as a reader's catalogue shows it.
std::string Subject(const Metadata &metadata)
{
    const Genre *genre = FindGenre(metadata.genre);
    return genre == nullptr
               ? std::string()
               : "<dc:subject>" + XmlEscaped(std::string(genre->russianName)) + "</dc:subject>\n";
}

struct Chapter
{
    std::string file;
    std::string label;
    std::string body;
};

} // namespace

std::vector<EpubFile> EpubFiles(const BookModel &model, const Metadata &metadata,
                                const std::vector<Picture> &pictures, const ExportStamp &stamp)
{
    std::vector<std::string> pictureFiles;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictureFiles.push_back("images/picture" + std::to_string(i + 1) + "." +
                               std::string(ExtensionOf(pictures[i].kind)));
    }
    const XhtmlText text(pictureFiles, model.baseStyle);
    const std::string title = XmlEscaped(metadata.title);
    const std::string creator =
        XmlEscaped(metadata.author.empty() ? metadata.nickname : metadata.author);

    // The first document opens with the header, and holds the text before
    // the first heading; every heading opens a document of its own.
    std::vector<Chapter> chapters;
    std::string opening = "<h1 class=\"header\">" + title + "</h1>\n";
    if (!metadata.author.empty()) {
        opening += "<p class=\"header author\">" + XmlEscaped(metadata.author) + "</p>\n";
    }
    chapters.push_back(Chapter{"chapter1.xhtml", title, opening});
    for (const Section &section : model.sections) {
        if (!section.title.empty()) {
            chapters.push_back(
                Chapter{"chapter" + std::to_string(chapters.size() + 1) + ".xhtml",
                        PlainTitle(section.title),
                        text.headingOf(section.title) + text.epigraphOf(section.epigraph)});
        }
        for (const Line &line : section.lines) {
            chapters.back().body += text.lineOf(line);
        }
    }

    std::string manifest =
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    std::string spine;
    std::string coverMeta;
    std::string coverPage;
    if (model.cover >= 0) {
        // The cover is the book's first page, as FictionBook's coverpage
        // opens the book in its readers.
        const auto cover = static_cast<std::size_t>(model.cover);
        manifest += "<item id=\"cover\" href=\"cover.xhtml\" "
                    "media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"cover\"/>\n";
        coverMeta = "<meta name=\"cover\" content=\"picture" + std::to_string(cover + 1) + "\"/>\n";
        coverPage = Document(metadata, title,
                             "<div class=\"cover\"><img src=\"" + pictureFiles[cover] +
                                 "\" alt=\"\"/></div>\n");
    }
    std::string toc;
    std::string navMap;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const std::string id = "chapter" + std::to_string(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + chapters[i].file +
                    "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        toc += "<li><a href=\"" + chapters[i].file + "\">" + chapters[i].label + "</a></li>\n";
        const std::string order = std::to_string(i + 1);
        navMap += "<navPoint id=\"point" + order + "\" playOrder=\"" + order +
                  "\"><navLabel><text>" + chapters[i].label + "</text></navLabel><content src=\"" +
                  chapters[i].file + "\"/></navPoint>\n";
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const bool cover = static_cast<int>(i) == model.cover;
        manifest += "<item id=\"picture" + std::to_string(i + 1) + "\" href=\"" + pictureFiles[i] +
                    "\" media-type=\"" + std::string(MediaTypeOf(pictures[i].kind)) + "\"" +
                    (cover ? " properties=\"cover-image\"" : "") + "/>\n";
    }

    const std::string language = XmlEscaped(metadata.language);
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"book-id\" xml:lang=\"" +
        language +
        "\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">urn:uuid:" +
        stamp.id + "</dc:identifier>\n<dc:title>" + title + "</dc:title>\n<dc:language>" +
        language + "</dc:language>\n<dc:creator>" + creator + "</dc:creator>\n" +
        Subject(metadata) + "<meta property=\"dcterms:modified\">" +
        stamp.dateTime + "</meta>\n<meta name=\"generator\" content=\"" +
        XmlEscaped(stamp.program) + "\"/>\n" + coverMeta + "</metadata>\n<manifest>\n" + manifest +
        "</manifest>\n<spine toc=\"ncx\">\n" + spine + "</spine>\n</package>\n";

    // Readers of EPUB 2, FBReader among them, find the contents only here:
    // the same entries as the navigation document's.
    const std::string ncx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"urn:uuid:" +
        stamp.id +
        "\"/>\n<meta name=\"dtb:depth\" content=\"1\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n"
        "<docTitle><text>" +
        title + "</text></docTitle>\n<navMap>\n" + navMap + "</navMap>\n</ncx>\n";

    const std::string nav = Document(metadata, title,
                                     "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + title +
                                         "</h1>\n<ol>\n" + toc + "</ol>\n</nav>\n");

    std::vector<EpubFile> files;
    files.push_back(EpubFile{"mimetype", "application/epub+zip"});
    files.push_back(EpubFile{"META-INF/container.xml", std::string(kContainer)});
    files.push_back(EpubFile{"OEBPS/content.opf", package});
    files.push_back(EpubFile{"OEBPS/nav.xhtml", nav});
    files.push_back(EpubFile{"OEBPS/toc.ncx", ncx});
    // The font the header opens draws the header's own text; the body's text
    // is in the reader's font and colour unless a FONT of its own says
    // otherwise.
    // Its size is left to the heading and the author's line.
    reader::TextStyle headerStyle = model.baseStyle;
    headerStyle.size = 0;
    const std::string headerFont = FontStyle(headerStyle, reader::TextStyle{});
    files.push_back(EpubFile{"OEBPS/style.css",
                             "body { margin: 0 5%; }\n" +
                                 (headerFont.empty() ? "" : ".header { " + headerFont + " }\n") +
                                 std::string(kStyleSheet)});
    if (!coverPage.empty()) {
        files.push_back(EpubFile{"OEBPS/cover.xhtml", coverPage});
    }
    for (const Chapter &chapter : chapters) {
        files.push_back(
            EpubFile{"OEBPS/" + chapter.file, Document(metadata, chapter.label, chapter.body)});
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        files.push_back(EpubFile{"OEBPS/" + pictureFiles[i], pictures[i].bytes});
    }
    return files;
}

std::string WriteEpub(const BookModel &model, const Metadata &metadata,
                      const std::vector<Picture> &pictures, const ExportStamp &stamp,
                      const ExportProgress *progress)
{
    const std::vector<EpubFile> files = EpubFiles(model, metadata, pictures, stamp);
    std::vector<ZipEntry> entries;
    for (const EpubFile &file : files) {
        // Readers find the kind of the archive in its first bytes: the
        // mimetype is stored as it is.
        entries.push_back(ZipEntry{file.name, file.bytes, file.name != "mimetype"});
    }
    return ZipInMemory(entries, progress);
}

} // namespace bookexport
