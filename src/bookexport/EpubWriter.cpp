// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "EpubWriter.h"

#include "Fb2Writer.h"
#include "Spool.h"
#include "XmlText.h"
#include "ZipArchive.h"

#include <array>
#include <utility>

namespace bookexport {

namespace {

// Builds an EPUB 3 publication from a book told one line at a time. begin(), openSection() and
// addLine() append XHTML to the spool, while m_chapters keeps each document's file name, label,
// offset and length there. files() turns those records into the package, the contents and the
// style sheet, and finish() hands the result to WriteZip. end() has to come before either of them,
// because the last document has no closing tags and a length of 0 until then. Titles and labels
// are put into XML form once, early on, and pasted as they are afterwards.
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

// Indexed by FONT's size, 1 to 7, so size 5 gives "1.5em". Entry 0 only fills the place before
// them: FontStyle checks the range before it looks here.
constexpr std::array<std::string_view, 8> kFontSizes = {
    "", "0.63em", "0.82em", "1em", "1.13em", "1.5em", "2em", "3em",
};

// The names returned must match the class selectors in kStyleSheet. Left gives an empty name, so
// ClassAttribute writes no class for it.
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
    // Reached only by a value outside the enumerators, which is then drawn as Left. The switch has
    // no default label, so a compiler can warn when an enumerator is added and not handled.
    return "";
}

// The result brings its own leading space, so it can follow the tag name directly. "empty" with
// "center" gives class="empty center", an empty first name with "right" gives class="right", and
// two empty names give nothing. Nothing is escaped here, so pass fixed class names.
std::string ClassAttribute(std::string_view first, std::string_view second)
{
    std::string classes(first);
    if (!second.empty()) {
        classes += (classes.empty() ? "" : " ") + std::string(second);
    }
    return classes.empty() ? std::string() : " class=\"" + classes + "\"";
}

// Letters alone pass, so a colour taken from the book cannot bring a semicolon or a quote into the
// CSS. Whether the word is a real colour is not checked.
bool IsCssName(const std::string &word)
{
    return !word.empty() &&
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

// Takes exactly seven characters with lower-case digits: "#ff0000" passes, while "#fff" and
// "#FF0000" do not. The search starts at 1 to step over the hash sign.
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
    // The last name ends at face.size(), which sets `from` one past it and stops the loop. An
    // empty face or a trailing comma costs one more pass with an empty name, which is skipped.
    // "Arial, Times New Roman" gives 'Arial', 'Times New Roman'.
    while (from <= face.size()) {
        const std::size_t comma = std::min(face.find(',', from), face.size());
        std::string name = face.substr(from, comma - from);
        const std::size_t first = name.find_first_not_of(" \t");
        const std::size_t last = name.find_last_not_of(" \t");
        // A name of nothing but blanks has no first character to cut from, and substr would throw
        // at npos.
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        if (!name.empty()) {
            std::string quoted = "'";
            for (const char c : name) {
                // A CSS escape is the character's hex code, and the space after it ends the code.
                // Without the space the B in O'Brien would be read as one more hex digit.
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
    // Each declaration ends in a semicolon, with a space between two of them: size 5 and colour
    // "#ff0000" over a different base give "color: #ff0000; font-size: 1.5em;". An empty result
    // means nothing to set, and callers then leave out the span or the rule. The text is CSS, not
    // yet escaped for an XML attribute.
    std::string css;
    const std::string colour = Utf8Of(style.colour);
    // A colour that is neither form is left out, and the text keeps the colour around it.
    if (style.colour != base.colour && (IsHexColour(colour) || IsCssName(colour))) {
        css += "color: " + colour + ";";
    }
    // The range is checked before the size becomes an index into kFontSizes. files() relies on
    // this too, setting size 0 to get no font-size.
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

// Gives a heading as one line for the document's title and the contents: pictures and styles are
// left out, and the lines "Part" and "One" become "Part One". The result is pasted into markup
// without further escaping.
std::string PlainTitle(const std::vector<Line> &title)
{
    std::u16string text;
    for (const Line &line : title) {
        // The space goes in only once there is text, so a picture on the first line leaves no
        // blank at the start.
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

// `title` must be in XML form already, while the language is escaped here. The style sheet is
// linked by its bare name, so every document begun with this has to lie beside style.css.
std::string DocumentStart(const Metadata &metadata, const std::string &title)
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
           "</head>\n<body>\n";
}

constexpr std::string_view kDocumentEnd = "</body>\n</html>\n";

// The genre as a reader's catalogue shows it.
std::string Subject(const Metadata &metadata)
{
    // A genre that FindGenre does not know leaves the subject element out of the package.
    const Genre *genre = FindGenre(metadata.genre);
    return genre == nullptr
               ? std::string()
               : "<dc:subject>" + XmlEscaped(std::string(genre->russianName)) + "</dc:subject>\n";
}

} // namespace

// The metadata, the stamp and the spool are kept by reference and must outlive the writer.
EpubWriter::EpubWriter(const Metadata &metadata, const ExportStamp &stamp,
                       const std::vector<std::u16string> &pictures,
                       const std::filesystem::path &pictureFolder, Spool &spool)
    : m_metadata(metadata)
    , m_stamp(stamp)
    , m_kinds(pictures, pictureFolder)
    , m_spool(spool)
{}

EpubWriter::~EpubWriter() = default;

// Pictures are indexed from 0 but named from 1, so index 0 becomes images/picture1 with the
// extension of its kind. The image tags and the manifest both take their names from here, which
// keeps them in agreement. The path is relative to OEBPS.
std::string EpubWriter::pictureFile(int picture)
{
    return "images/picture" + std::to_string(picture + 1) + "." +
           std::string(ExtensionOf(m_kinds.of(picture)));
}

std::string EpubWriter::imageOf(const Run &run)
{
    std::string out = "<img src=\"" + pictureFile(run.picture) + "\" alt=\"\"";
    // A negative width or height means that none was given; 0 is written like any other size.
    if (run.width >= 0) {
        out += " width=\"" + std::to_string(run.width) + "\"";
    }
    if (run.height >= 0) {
        out += " height=\"" + std::to_string(run.height) + "\"";
    }
    return out + "/>";
}

void EpubWriter::appendRuns(std::string &out, const Line &line)
{
    for (const Run &run : line.runs) {
        if (run.picture >= 0) {
            out += imageOf(run);
            continue;
        }
        ElementNest nest;
        // Only what differs from the base style is written, so plain body text gets no span and
        // stays in the reader's own font and colour.
        const std::string font = FontStyle(run.style, m_baseStyle);
        // A family name may hold a double quote or an ampersand, which would break the style
        // attribute if it were not escaped.
        nest.add(!font.empty(), "<span style=\"" + XmlEscaped(font) + "\">", "</span>");
        nest.add(run.style.bold, "<strong>", "</strong>");
        nest.add(run.style.italic, "<em>", "</em>");
        nest.add(run.style.underline, "<u>", "</u>");
        nest.add(run.style.strikethrough, "<s>", "</s>");
        out += nest.starts();
        AppendXmlText(out, run.text);
        out += nest.ends();
    }
}

std::string EpubWriter::runsOf(const Line &line)
{
    std::string out;
    appendRuns(out, line);
    return out;
}

// The previous document is closed first, since its length is measured up to the spool's present
// end. The new offset is taken before the document's head is written, so the head belongs to it.
// `label` must be in XML form.
void EpubWriter::openChapter(std::string label)
{
    closeChapter();
    m_chapters.push_back(Chapter{"chapter" + std::to_string(m_chapters.size() + 1) + ".xhtml",
                                 label, m_spool.size(), 0});
    m_spool.write(DocumentStart(m_metadata, label));
}

void EpubWriter::closeChapter()
{
    // A length above 0 marks a closed document, so a second call writes nothing, and neither does
    // one made before the first chapter.
    if (m_chapters.empty() || m_chapters.back().length > 0) {
        return;
    }
    m_spool.write(kDocumentEnd);
    // Measured after the closing tags so that they are counted: an offset of 1000 and a spool
    // grown to 5000 give 4000.
    m_chapters.back().length = m_spool.size() - m_chapters.back().offset;
}

// The first document opens with the header, and holds the text before the
// first heading; every heading opens a document of its own.
void EpubWriter::begin(int cover, const reader::TextStyle &baseStyle)
{
    m_cover = cover;
    m_baseStyle = baseStyle;
    const std::string title = XmlEscaped(m_metadata.title);
    // The book's title serves as the first document's label, so the contents open with it.
    openChapter(title);
    // The header class takes its colour and face from the rule that files() makes out of the base
    // style.
    std::string opening = "<h1 class=\"header\">" + title + "</h1>\n";
    if (!m_metadata.author.empty()) {
        opening += "<p class=\"header author\">" + XmlEscaped(m_metadata.author) + "</p>\n";
    }
    m_spool.write(opening);
}

void EpubWriter::openSection(const std::vector<Line> &title, const std::vector<Line> &epigraph)
{
    // A section without a title starts no document: its lines run on in the current one.
    if (title.empty()) {
        return;
    }
    // The label is plain text, while the heading below keeps its styles and pictures. Two title
    // lines are parted by a space in the label and by a line break in the heading.
    openChapter(PlainTitle(title));
    std::string out = "<h2>";
    for (std::size_t i = 0; i < title.size(); ++i) {
        out += (i > 0 ? "<br/>" : "") + runsOf(title[i]);
    }
    out += "</h2>\n";
    for (const Line &line : epigraph) {
        out += "<p class=\"epigraph\">" + runsOf(line) + "</p>\n";
    }
    m_spool.write(out);
}

void EpubWriter::addLine(const Line &line)
{
    const std::string_view alignment = AlignmentClass(line.alignment);
    // Tested before empty(), so a scene break is drawn as a rule even when it has no runs.
    if (line.sceneBreak) {
        m_spool.write("<hr class=\"scene-break\"/>\n");
    } else if (line.empty()) {
        // Paragraphs have no margin in the style sheet, so the line break is what gives an empty
        // one its height.
        m_spool.write("<p" + ClassAttribute("empty", alignment) + "><br/></p>\n");
    } else {
        // One buffer for every line, which keeps its room.
        m_line.clear();
        m_line += "<p";
        m_line += ClassAttribute(alignment, "");
        m_line += ">";
        appendRuns(m_line, line);
        m_line += "</p>\n";
        m_spool.write(m_line);
    }
}

// Without this the last document would keep length 0, and inSpool() would take it for a file held
// in memory with no bytes.
void EpubWriter::end()
{
    closeChapter();
}

// The base style stays as it was until begin() sets it again, so a new reading has to start there.
void EpubWriter::restart()
{
    m_spool.clear();
    m_chapters.clear();
    m_cover = -1;
}

std::vector<EpubFile> EpubWriter::files(const std::vector<Picture> &pictures)
{
    // Names take their extension from m_kinds, but the media types further down come from
    // `pictures`, so both must agree on each picture's kind.
    std::vector<std::string> pictureFiles;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        pictureFiles.push_back(pictureFile(static_cast<int>(i)));
    }
    const std::string title = XmlEscaped(m_metadata.title);
    const std::string creator =
        XmlEscaped(m_metadata.author.empty() ? m_metadata.nickname : m_metadata.author);

    // The paths are relative to content.opf. The nav property marks the EPUB 3 navigation
    // document, and the id "ncx" is the one the spine's toc attribute names.
    std::string manifest =
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    std::string spine;
    std::string coverMeta;
    std::string coverPage;
    // m_cover indexes pictureFiles unchecked, so it must be below the number of pictures given.
    if (m_cover >= 0) {
        // The cover is the book's first page, as FictionBook's coverpage
        // opens the book in its readers.
        const auto cover = static_cast<std::size_t>(m_cover);
        manifest += "<item id=\"cover\" href=\"cover.xhtml\" "
                    "media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"cover\"/>\n";
        // The EPUB 2 way to name the cover, by the picture's manifest id: cover 0 is "picture1".
        // The cover-image property in the manifest says the same for EPUB 3.
        coverMeta = "<meta name=\"cover\" content=\"picture" + std::to_string(cover + 1) + "\"/>\n";
        coverPage = DocumentStart(m_metadata, title) + "<div class=\"cover\"><img src=\"" +
                    pictureFiles[cover] + "\" alt=\"\"/></div>\n" + std::string(kDocumentEnd);
    }
    std::string toc;
    std::string navMap;
    for (std::size_t i = 0; i < m_chapters.size(); ++i) {
        const Chapter &chapter = m_chapters[i];
        // Matches the number openChapter put in the file name, so "chapter3" is chapter3.xhtml.
        // The manifest and the spine are tied together by this id.
        const std::string id = "chapter" + std::to_string(i + 1);
        manifest += "<item id=\"" + id + "\" href=\"" + chapter.file +
                    "\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        toc += "<li><a href=\"" + chapter.file + "\">" + chapter.label + "</a></li>\n";
        const std::string order = std::to_string(i + 1);
        navMap += "<navPoint id=\"point" + order + "\" playOrder=\"" + order +
                  "\"><navLabel><text>" + chapter.label + "</text></navLabel><content src=\"" +
                  chapter.file + "\"/></navPoint>\n";
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const bool cover = static_cast<int>(i) == m_cover;
        manifest += "<item id=\"picture" + std::to_string(i + 1) + "\" href=\"" + pictureFiles[i] +
                    "\" media-type=\"" + std::string(MediaTypeOf(pictures[i].kind)) + "\"" +
                    (cover ? " properties=\"cover-image\"" : "") + "/>\n";
    }

    const std::string language = XmlEscaped(m_metadata.language);
    // The identifier's id must equal the package's unique-identifier, and its value must equal
    // dtb:uid in toc.ncx; both values come from m_stamp.id. The stamp's id and time are pasted
    // unescaped.
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"book-id\" xml:lang=\"" +
        language +
        "\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"book-id\">urn:uuid:" +
        m_stamp.id + "</dc:identifier>\n<dc:title>" + title + "</dc:title>\n<dc:language>" +
        language + "</dc:language>\n<dc:creator>" + creator + "</dc:creator>\n" +
        Subject(m_metadata) + "<meta property=\"dcterms:modified\">" + m_stamp.dateTime +
        "</meta>\n<meta name=\"generator\" content=\"" + XmlEscaped(m_stamp.program) + "\"/>\n" +
        coverMeta + "</metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine toc=\"ncx\">\n" +
        spine + "</spine>\n</package>\n";

    // Readers of EPUB 2, FBReader among them, find the contents only here:
    // the same entries as the navigation document's.
    const std::string ncx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"urn:uuid:" +
        m_stamp.id +
        "\"/>\n<meta name=\"dtb:depth\" content=\"1\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n"
        "<docTitle><text>" +
        title + "</text></docTitle>\n<navMap>\n" + navMap + "</navMap>\n</ncx>\n";

    // Listed in the manifest but not in the spine, so it serves as the contents and is not a page
    // of the book.
    const std::string nav = DocumentStart(m_metadata, title) +
                            "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + title + "</h1>\n<ol>\n" +
                            toc + "</ol>\n</nav>\n" + std::string(kDocumentEnd);

    std::vector<EpubFile> files;
    // An EPUB archive has to begin with this entry, and finish() knows it by this exact name.
    files.push_back(EpubFile{"mimetype", "application/epub+zip"});
    files.push_back(EpubFile{"META-INF/container.xml", std::string(kContainer)});
    files.push_back(EpubFile{"OEBPS/content.opf", package});
    files.push_back(EpubFile{"OEBPS/nav.xhtml", nav});
    files.push_back(EpubFile{"OEBPS/toc.ncx", ncx});
    // The font the header opens draws the header's own text; the body's text
    // is in the reader's font and colour unless a FONT of its own says
    // otherwise. Its size is left to the heading and the author's line.
    reader::TextStyle headerStyle = m_baseStyle;
    // Size 0 is outside FontStyle's range, so no font-size is written. When the colour and face
    // are the defaults as well, the header rule is left out.
    headerStyle.size = 0;
    const std::string headerFont = FontStyle(headerStyle, reader::TextStyle{});
    files.push_back(EpubFile{"OEBPS/style.css",
                             "body { margin: 0 5%; }\n" +
                                 (headerFont.empty() ? "" : ".header { " + headerFont + " }\n") +
                                 std::string(kStyleSheet)});
    if (!coverPage.empty()) {
        files.push_back(EpubFile{"OEBPS/cover.xhtml", coverPage});
    }
    for (const Chapter &chapter : m_chapters) {
        // The bytes stay empty; the offset and length point into the spool, so the list is good
        // only while the spool keeps its contents.
        files.push_back(EpubFile{"OEBPS/" + chapter.file, {}, chapter.offset, chapter.length});
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        files.push_back(EpubFile{"OEBPS/" + pictureFiles[i], pictures[i].bytes});
    }
    return files;
}

void EpubWriter::finish(const std::vector<Picture> &pictures, ByteSink &out,
                        const ExportProgress *progress)
{
    const std::vector<EpubFile> publication = files(pictures);
    std::vector<ZipEntry> entries;
    for (const EpubFile &file : publication) {
        // Readers find the kind of the archive in its first bytes: the
        // mimetype is stored as it is.
        ZipEntry entry{file.name, file.bytes, file.name != "mimetype"};
        // Documents of the text are handed over as a range of the spool and are not loaded into
        // memory here.
        if (file.inSpool()) {
            entry.spool = &m_spool;
            entry.offset = file.offset;
            entry.length = file.length;
        }
        entries.push_back(std::move(entry));
    }
    WriteZip(entries, out, progress);
}

std::vector<EpubFile> EpubFiles(const BookModel &model, const Metadata &metadata,
                                const std::vector<Picture> &pictures, const ExportStamp &stamp)
{
    // Declared before the writer, which refers to it, and so destroyed after it.
    Spool spool;
    EpubWriter writer(metadata, stamp, model.pictureSources, {}, spool);
    // Has to precede TellModel, since image tags need each picture's extension and the folder
    // given here is empty.
    writer.knowPictures(pictures);
    TellModel(model, writer);
    std::vector<EpubFile> files = writer.files(pictures);
    for (EpubFile &file : files) {
        if (file.inSpool()) {
            file.bytes.resize(file.length);
            // A short read counts as a failure too, or the document would end in zero bytes left
            // by resize.
            if (spool.readAt(file.offset, file.bytes.data(), file.length) !=
                static_cast<std::int64_t>(file.length)) {
                throw ExportError(ExportProblem::ArchiveFailed, "cannot read a temporary file");
            }
            file.offset = 0;
            // With the length at 0 inSpool() turns false, and the file no longer depends on the
            // spool, which ends with this function.
            file.length = 0;
        }
    }
    return files;
}

} // namespace bookexport
