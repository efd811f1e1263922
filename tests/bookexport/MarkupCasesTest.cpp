// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// One row for each construct of the markup: the exact FictionBook sections
// and XHTML chapter bodies it becomes.

#include "BookSamples.h"

#include "BookExport.h"
#include "BookModel.h"
#include "EpubWriter.h"
#include "Fb2Writer.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exporttest;

// Holds a table of short tagged bodies with the exact FictionBook and XHTML each must become, and
// runs every row through both writers. A row's body is wrapped into a book by BookOf and turned
// into one model, which WriteFb2 and EpubFiles then both read, so a difference between formats
// comes from the writers. Helpers cut away the parts common to all rows, the title and author,
// before comparing. A last test goes through ExportBook to see how missing pictures are reported.
struct MarkupCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char *name;
    // The body as the writer tagged it, lines ending in CR LF; the book's
    // title is "T" and its author "A".
    const char *body;
    // The FictionBook body after its title (the book's title and author).
    const char *fb2;
    // The XHTML bodies of the chapters after the header, "|" between two
    // documents.
    const char *xhtml;
};

// BookOf's header leaves its centring open, so a body that sets no alignment is centred, yet makes
// no heading. A centred block set in the body does, unless its lines end like sentences; with a
// title line first, the rest becomes an epigraph. An xhtml value starting with "|" means that the
// first chapter has nothing but the header. FONT sizes become em values, as 5 gives 1.5em, and a
// colour that is neither hex digits nor a name is dropped whole. The row with url(x) needs the
// longer raw-string delimiter because its text contains a bracket followed by a quote.
const MarkupCase kCases[] = {
    {"Paragraphs", R"(<DIV ALIGN="LEFT">Первая строка
Вторая)",
     "<section>\n<p>Первая строка</p>\n<p>Вторая</p>\n</section>\n",
     "<p>Первая строка</p>\n<p>Вторая</p>\n"},
    {"EmptyLine", R"(<DIV ALIGN="LEFT">Раз

Два)",
     "<section>\n<p>Раз</p>\n<empty-line/>\n<p>Два</p>\n</section>\n",
     "<p>Раз</p>\n<p class=\"empty\"><br/></p>\n<p>Два</p>\n"},
    {"EmptyLineOpeningTheBody", R"(
<DIV ALIGN="LEFT">Текст)",
     "<section>\n<empty-line/>\n<p>Текст</p>\n</section>\n",
     "<p class=\"empty center\"><br/></p>\n<p>Текст</p>\n"},
    {"HeadingOfOneLine", R"(<DIV ALIGN="LEFT">До
<DIV ALIGN="CENTER">Глава 1
<DIV ALIGN="LEFT">После)",
     "<section>\n<p>До</p>\n</section>\n"
     "<section>\n<title><p>Глава 1</p></title>\n<p>После</p>\n</section>\n",
     "<p>До</p>\n|<h2>Глава 1</h2>\n<p>После</p>\n"},
    {"HeadingOfTwoLines", R"(<DIV ALIGN="LEFT">До
<DIV ALIGN="CENTER">Глава 2
Начало
<DIV ALIGN="LEFT">После)",
     "<section>\n<p>До</p>\n</section>\n"
     "<section>\n<title><p>Глава 2</p><p>Начало</p></title>\n<p>После</p>\n</section>\n",
     "<p>До</p>\n|<h2>Глава 2<br/>Начало</h2>\n<p>После</p>\n"},
    {"HeadingFirstInTheBody", R"(<DIV ALIGN="CENTER">Пролог
<DIV ALIGN="LEFT">Текст)",
     "<section>\n<title><p>Пролог</p></title>\n<p>Текст</p>\n</section>\n",
     "|<h2>Пролог</h2>\n<p>Текст</p>\n"},
    {"CentredLinesEndingAsSentencesAreNoHeading", R"(<DIV ALIGN="LEFT">До
<DIV ALIGN="CENTER">а,
б,
в.
<DIV ALIGN="LEFT">После)",
     "<section>\n<p>До</p>\n<p>а,</p>\n<p>б,</p>\n<p>в.</p>\n<p>После</p>\n</section>\n",
     "<p>До</p>\n<p class=\"center\">а,</p>\n<p class=\"center\">б,</p>\n"
     "<p class=\"center\">в.</p>\n<p>После</p>\n"},
    {"HeadingAndTheEpigraphAfterItInItsBlock", R"(<DIV ALIGN="LEFT">До
<DIV ALIGN="CENTER">Глава 4
Мороз и солнце!
<I>Пушкин</I>
<DIV ALIGN="LEFT">После)",
     "<section>\n<p>До</p>\n</section>\n"
     "<section>\n<title><p>Глава 4</p></title>\n<epigraph><p>Мороз и солнце!</p>"
     "<p><emphasis>Пушкин</emphasis></p></epigraph>\n<p>После</p>\n</section>\n",
     "<p>До</p>\n|<h2>Глава 4</h2>\n<p class=\"epigraph\">Мороз и солнце!</p>\n"
     "<p class=\"epigraph\"><em>Пушкин</em></p>\n<p>После</p>\n"},
    {"SceneBreak", R"(<DIV ALIGN="LEFT">Раз.
<DIV ALIGN="CENTER">* * *
<DIV ALIGN="LEFT">Два.
—
Три.)",
     "<section>\n<p>Раз.</p>\n<subtitle>* * *</subtitle>\n<p>Два.</p>\n<subtitle>—</subtitle>\n"
     "<p>Три.</p>\n</section>\n",
     "<p>Раз.</p>\n<hr class=\"scene-break\"/>\n<p>Два.</p>\n<hr class=\"scene-break\"/>\n"
     "<p>Три.</p>\n"},
    {"HeaderCentreBlockGivesNoHeading", R"(<DIV ALIGN="LEFT">Текст)",
     "<section>\n<p>Текст</p>\n</section>\n", "<p>Текст</p>\n"},
    {"BodyCentredByTheHeaderStaysText", R"(Строка один
Строка два)",
     "<section>\n<p>Строка один</p>\n<p>Строка два</p>\n</section>\n",
     "<p class=\"center\">Строка один</p>\n<p class=\"center\">Строка два</p>\n"},
    {"RightAlignment", R"(<DIV ALIGN="LEFT">Письмо
<DIV ALIGN="RIGHT">Подпись)",
     "<section>\n<p>Письмо</p>\n<p>Подпись</p>\n</section>\n",
     "<p>Письмо</p>\n<p class=\"right\">Подпись</p>\n"},
    {"BoldItalicUnderlineStrikethrough",
     R"(<DIV ALIGN="LEFT">а <B>б</B> <I>в</I> <U>г</U> <S>д</S> <B>е <I>ж</I></B>)",
     "<section>\n<p>а <strong>б</strong> <emphasis>в</emphasis> "
     "<style name=\"underline\">г</style> <strikethrough>д</strikethrough> "
     "<strong>е </strong><strong><emphasis>ж</emphasis></strong></p>\n</section>\n",
     "<p>а <strong>б</strong> <em>в</em> <u>г</u> <s>д</s> "
     "<strong>е </strong><strong><em>ж</em></strong></p>\n"},
    {"Font",
     R"(<DIV ALIGN="LEFT">x <FONT COLOR="FF0000" SIZE="5" FACE="Georgia, Times">y</FONT> z)",
     "<section>\n<p>x y z</p>\n</section>\n",
     "<p>x <span style=\"color: #ff0000; font-size: 1.5em; font-family: 'Georgia', "
     "'Times';\">y</span> z</p>\n"},
    // Values from the book never leave their CSS value or the attribute.
    {"FontValuesStayValues",
     R"x(<DIV ALIGN="LEFT"><FONT COLOR="red;background:url(x)" FACE="a'b">y</FONT><FONT FACE='c"d\e'>z</FONT>)x",
     "<section>\n<p>yz</p>\n</section>\n",
     "<p><span style=\"font-family: 'a\\27 b';\">y</span>"
     "<span style=\"font-family: 'c&quot;d\\5c e';\">z</span></p>\n"},
    {"FontColourByName", R"(<DIV ALIGN="LEFT"><FONT COLOR="Navy">y</FONT>)",
     "<section>\n<p>y</p>\n</section>\n", "<p><span style=\"color: Navy;\">y</span></p>\n"},
    {"PictureOnItsLine", R"(<DIV ALIGN="LEFT">Текст
<IMG SRC="dot.png" WIDTH="2" HEIGHT="2">)",
     "<section>\n<p>Текст</p>\n<image l:href=\"#picture1.png\"/>\n</section>\n",
     "<p>Текст</p>\n<p><img src=\"images/picture1.png\" alt=\"\" width=\"2\" "
     "height=\"2\"/></p>\n"},
    {"PictureInText", R"(<DIV ALIGN="LEFT">а <IMG SRC="dot.jpg"> б)",
     "<section>\n<p>а <image l:href=\"#picture1.jpg\"/> б</p>\n</section>\n",
     "<p>а <img src=\"images/picture1.jpg\" alt=\"\"/> б</p>\n"},
    // FictionBook lets one picture stand before a section's first paragraph;
    // the next goes inside one.
    {"PicturesOpeningASection", R"(<DIV ALIGN="LEFT"><IMG SRC="dot.png">
<IMG SRC="dot.jpg">
Текст)",
     "<section>\n<image l:href=\"#picture1.png\"/>\n<p><image l:href=\"#picture2.jpg\"/></p>\n"
     "<p>Текст</p>\n</section>\n",
     "<p><img src=\"images/picture1.png\" alt=\"\"/></p>\n"
     "<p><img src=\"images/picture2.jpg\" alt=\"\"/></p>\n<p>Текст</p>\n"},
    {"OmittedTagsAndReferences",
     R"(<DIV ALIGN="LEFT">а <X>б</X> <!-- скрыто --><BLINK>в</BLINK> &lt;г&gt; & д)",
     "<section>\n<p>а б в &lt;г&gt; &amp; д</p>\n</section>\n", "<p>а б в &lt;г&gt; &amp; д</p>\n"},
};

// Returns what lies between the first from and the next to behind it. In "a<body>\nxy</body>" the
// opening mark is at 1 and 7 long, the end is found at 10, and 10 - 1 - 7 = 2 characters, "xy",
// are returned.
std::string Between(const std::string &text, const std::string &from, const std::string &to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos) {
        // A readable marker instead of an empty string, so the failed comparison says what was not
        // found.
        return "<no " + from + ">";
    }
    const std::size_t end = text.find(to, start + from.size());
    // If the closing mark is absent, end is npos and the count is huge; substr then stops at the
    // end of the text, so the rest is returned.
    return text.substr(start + from.size(), end - start - from.size());
}

std::string Fb2Sections(const std::string &fb2)
{
    const std::string body = Between(fb2, "<body>\n", "</body>");
    const std::string title = "<title><p>T</p><p>A</p></title>\n";
    // The title is removed only when it matches exactly; otherwise the marker makes the comparison
    // fail and leaves the real body visible in the message. Tests using this helper therefore need
    // the title "T" and the author "A".
    return body.starts_with(title) ? body.substr(title.size()) : "<no body title>" + body;
}

std::string XhtmlChapters(const std::vector<bookexport::EpubFile> &files)
{
    std::string chapters;
    const std::string header = "<h1 class=\"header\">T</h1>\n<p class=\"header author\">A</p>\n";
    bool first = true;
    for (const bookexport::EpubFile &file : files) {
        // The prefix leaves out the cover page, navigation, package and style sheet. A picture
        // that is also the cover is thus compared only where it stands in the chapter.
        if (!file.name.starts_with("OEBPS/chapter")) {
            continue;
        }
        std::string body = Between(file.bytes, "<body>\n", "</body>");
        // Only the first chapter carries the book's title and author; the later ones are taken
        // whole, with "|" in front of each.
        if (first) {
            body = body.starts_with(header) ? body.substr(header.size()) : "<no header>" + body;
        } else {
            chapters += "|";
        }
        // Cleared only after a real chapter, since skipped files never get here and so cannot use
        // up the header check.
        first = false;
        chapters += body;
    }
    return chapters;
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must have bare LF: an existing
// CR LF would end up with two CRs. The raw strings in the table meet this, as their line breaks
// are plain newlines.
std::string CrLf(const char *lines)
{
    std::string text;
    for (const char *c = lines; *c != 0; ++c) {
        if (*c == '\n') {
            text += '\r';
        }
        text += *c;
    }
    return text;
}

class MarkupCaseTest : public testing::TestWithParam<MarkupCase>
{
};

TEST_P(MarkupCaseTest, BecomesTheseFictionBookSectionsAndXhtmlChapters)
{
    const MarkupCase &row = GetParam();
    const std::u16string book = BookOf("T", "A", CrLf(row.body));
    const bookexport::BookModel model = bookexport::BuildBookModel(book);
    bookexport::Metadata metadata = bookexport::MetadataFromHeader(book);
    // The helpers strip exactly these two values, so a header read wrongly ends the test here
    // instead of showing up as a confusing difference in the markup.
    ASSERT_EQ(metadata.title, "T");
    ASSERT_EQ(metadata.author, "A");

    // Loaded once, with the kinds FB2 accepts, and handed to both writers, so picture1.png or
    // picture2.jpg means the same picture in both results.
    const std::vector<bookexport::Picture> fb2Pictures =
        bookexport::LoadPictures(model.pictureSources, PictureFolder(),
                                 {bookexport::PictureKind::Jpeg, bookexport::PictureKind::Png});
    const std::string fb2 = bookexport::WriteFb2(model, metadata, fb2Pictures, FixedStamp());
    EXPECT_EQ(Fb2Sections(fb2), row.fb2);
    // The exact comparison covers only the sections; the schema check takes in the whole document,
    // and also guards against an expected value in the table that is itself not valid.
    EXPECT_EQ(Fb2SchemaErrors(fb2), "");

    const std::vector<bookexport::EpubFile> files =
        bookexport::EpubFiles(model, metadata, fb2Pictures, FixedStamp());
    EXPECT_EQ(XhtmlChapters(files), row.xhtml);
}

INSTANTIATE_TEST_SUITE_P(Constructs, MarkupCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MarkupCase> &row) {
                             return std::string(row.param.name);
                         });

// An image tag whose picture is not there stops the export, whichever the
// format, and names it.
TEST(MarkupCaseMissingPicture, StopsTheExportNamingEachMissingPicture)
{
    // One picture that exists, one missing file named twice, and one web address, with a line
    // break between the tags so that the search has to cover more than one line.
    const std::u16string book =
        BookOf("T", "A", CrLf(R"(<DIV ALIGN="LEFT"><IMG SRC="dot.png"> <IMG SRC="нет.png">
<IMG SRC="http://example.org/a.png"> <IMG SRC="нет.png">)"));
    for (const bookexport::Format format : {bookexport::Format::Fb2, bookexport::Format::Epub}) {
        try {
            bookexport::ExportBook(format, book, bookexport::MetadataFromHeader(book),
                                   PictureFolder());
            ADD_FAILURE() << "exported with a missing picture";
        } catch (const bookexport::PicturesMissing &missing) {
            // Each missing source is listed once, in the order of first appearance, although the
            // file is asked for twice; dot.png exists and is not listed. Both faults arrive
            // together, so the export must look at all pictures before it throws.
            EXPECT_EQ(missing.names(),
                      (std::vector<std::u16string>{U16("нет.png"), u"http://example.org/a.png"}));
            const std::string message = missing.what();
            // The names are UTF-16 as in the book, while the message is UTF-8. Each fault gives
            // its own reason, as a file that is not there calls for another remedy than an address
            // that is never fetched.
            EXPECT_NE(message.find("\"нет.png\" is missing"), std::string::npos) << message;
            EXPECT_NE(message.find("\"http://example.org/a.png\" is a web or network address, "
                                   "not a local file"),
                      std::string::npos)
                << message;
        }
    }
}

} // namespace
