// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The chapters found in markup as writers write it: one row for each way of
// setting a heading apart, and for the lines that look like one and are not.

#include "BookSamples.h"

#include "BookExport.h"
#include "BookModel.h"
#include "Fb2Writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace exporttest;

struct ChapterCase
{
    const char *name;
    // The body as the writer tagged it; lines end in LF here, CR LF in the
    // book.
    const char *body;
    // The chapter titles found, "|" between two; empty for none.
    const char *titles;
};

const ChapterCase kCases[] = {
    {"CentredDivClosedAfterTheLeftTag",
     "<DIV ALIGN=\"LEFT\">Вступление.\n<DIV ALIGN=\"CENTER\">Глава 1</DIV>\nТекст первой.\n"
     "<DIV ALIGN=\"CENTER\">Глава 2</DIV>\nТекст второй.",
     "Глава 1|Глава 2"},
    {"ToolbarCentreThenLeft",
     "<DIV ALIGN=\"LEFT\">Начало.\n<DIV ALIGN=\"CENTER\">Глава 1\n<DIV ALIGN=\"LEFT\">Текст.\n"
     "<DIV ALIGN=\"CENTER\">Глава 2\n<DIV ALIGN=\"LEFT\">Текст.",
     "Глава 1|Глава 2"},
    {"HeadingWithATwoLineEpigraphInItsBlock",
     "<DIV ALIGN=\"CENTER\">Глава 3\n<DIV ALIGN=\"LEFT\">Текст третьей.\n"
     "<DIV ALIGN=\"CENTER\">Глава 4\nМороз и солнце; день чудесный!\n"
     "Ещё ты дремлешь, друг прелестный —\n<DIV ALIGN=\"LEFT\">Текст четвёртой.",
     "Глава 3|Глава 4"},
    {"CentredSceneBreakOpensNoChapter",
     "<DIV ALIGN=\"CENTER\">Глава 1\n<DIV ALIGN=\"LEFT\">Текст.\n<DIV ALIGN=\"CENTER\">* * *\n"
     "<DIV ALIGN=\"LEFT\">Дальше.\n<DIV ALIGN=\"CENTER\">***\n<DIV ALIGN=\"LEFT\">Ещё.",
     "Глава 1"},
    {"CentredVerseInAChapterIsNoHeading",
     "<DIV ALIGN=\"CENTER\">Глава 1\n<DIV ALIGN=\"LEFT\">Текст.\n"
     "<DIV ALIGN=\"CENTER\">Мой дядя самых честных правил,\nКогда не в шутку занемог,\n"
     "<DIV ALIGN=\"LEFT\">Дальше.",
     "Глава 1"},
    {"BoldLinesStandingAlone",
     "<DIV ALIGN=\"LEFT\"><B>Глава 1</B>\nТекст.\n\n<B>Глава 2</B>\nТекст.", "Глава 1|Глава 2"},
    {"LargerFontStandingAlone",
     "<DIV ALIGN=\"LEFT\"><FONT SIZE=\"5\">Пролог</FONT>\nТекст.\n<FONT SIZE=\"+2\">Часть "
     "первая</FONT>\nТекст.",
     "Пролог|Часть первая"},
    {"CenterElements",
     "<DIV ALIGN=\"LEFT\"><CENTER>Глава 1</CENTER>\nТекст.\n<CENTER>Глава 2</CENTER>\nТекст.",
     "Глава 1|Глава 2"},
    {"H2Elements", "<DIV ALIGN=\"LEFT\"><H2>Начало</H2>\nТекст.\n<H2>Конец</H2>Текст.",
     "Начало|Конец"},
    {"ParagraphsCentredByTheirAlign",
     "<DIV ALIGN=\"LEFT\"><P ALIGN=CENTER>Глава 1</P>\nТекст.\n<P ALIGN=\"center\">Глава 2</P>\n"
     "<P>Текст.</P>",
     "Глава 1|Глава 2"},
    {"PlainChapterLines", "<DIV ALIGN=\"LEFT\">Глава 1\nТекст.\nГЛАВА 2. Дорога\nТекст.",
     "Глава 1|ГЛАВА 2. Дорога"},
    {"NumeralsStandingAlone", "<DIV ALIGN=\"LEFT\">I\nТекст.\nII.\nТекст.\n3\nТекст.", "I|II.|3"},
    {"CentredDivHeadingsWithoutALeftTag",
     "<DIV ALIGN=CENTER>Глава 1</DIV>\nТекст один.\n<DIV ALIGN=CENTER>Глава 2</DIV>\nТекст два.",
     "Глава 1|Глава 2"},
    {"TwoLineHeading",
     "<DIV ALIGN=\"LEFT\">До.\n<DIV ALIGN=\"CENTER\">Глава 2\nНачало\n<DIV ALIGN=\"LEFT\">После.",
     "Глава 2 Начало"},
    {"SetApartHeadingsOutweighChapterWords",
     "<DIV ALIGN=\"LEFT\"><H3>Начало</H3>\nГлава 1 упомянута здесь.", "Начало"},
    {"SentencesBeginningWithAChapterWordAreText",
     "<DIV ALIGN=\"LEFT\">Часть денег пропала.\nГлава семьи ушёл.\nКнигам место на полке.", ""},
    {"BoldPassageAndABoldWordAreNoHeadings",
     "<DIV ALIGN=\"LEFT\"><B>Важно</B>\n<B>Очень</B>\nЭто <B>важно</B>\nТекст.", ""},
    {"TextCentredByTheHeaderAloneHasNoHeading", "Строка один\nСтрока два\n\nСтрока три", ""},
    {"LongCentredLineIsNoHeading",
     "<DIV ALIGN=\"CENTER\">Очень длинная строка по центру, в которой куда больше "
     "восьмидесяти знаков и нет конца\n<DIV ALIGN=\"LEFT\">Текст.",
     ""},
};

class ChapterRuleTest : public testing::TestWithParam<ChapterCase>
{
};

TEST_P(ChapterRuleTest, FindsTheseChapterTitles)
{
    const std::u16string book = BookOf("Т", "А", Crlf(GetParam().body));
    std::string titles;
    for (const std::string &title : bookexport::ChapterTitles(book)) {
        titles += (titles.empty() ? "" : "|") + title;
    }
    EXPECT_EQ(titles, GetParam().titles);
}

// The FB2 a model gives, with a fixed stamp, so that two models compare by
// everything the file says of them.
std::string Fb2Of(const bookexport::BookModel &model)
{
    const bookexport::Metadata metadata{"Т", "А", {}, "russian_contemporary", "ru"};
    const bookexport::ExportStamp stamp{"00000000-0000-4000-8000-000000000000", "2026-01-01",
                                        "2026-01-01T00:00:00Z", "Leafsmith test"};
    return bookexport::WriteFb2(model, metadata, {}, stamp);
}

// The book is read a stretch at a time; a stretch that ends inside a tag, a
// character reference or a word gives the book the whole read at once gives.
TEST_P(ChapterRuleTest, ReadInShortStretchesTheBookIsTheSame)
{
    const std::u16string book = BookOf("Т", "А", Crlf(GetParam().body));
    const std::string whole = Fb2Of(bookexport::BuildBookModel(book, book.size() + 1));
    for (const std::size_t stretch : {1, 2, 3, 7, 64}) {
        EXPECT_EQ(Fb2Of(bookexport::BuildBookModel(book, stretch)), whole) << stretch;
    }
}

// Markup that a stretch may cut in two besides tags: character references,
// comments (one never closed), a character outside the first plane, and
// runs of white space that the page shows as one.
TEST(ReadingInStretches, ReferencesCommentsAndWideCharactersAreTheSame)
{
    const char *const bodies[] = {
        "<DIV ALIGN=\"LEFT\">&laquo;Текст&raquo; &#1040;&#x411; &amp;&nbsp;и&unknown; "
        "<!-- заметка -->\n<H2>Глава&nbsp;1</H2>\nТекст \xF0\x9F\x98\x80 дальше.",
        "<DIV ALIGN=\"LEFT\">Текст     с   пробелами\n<B>Глава <I>1</I></B>\nТекст.",
        "<DIV ALIGN=\"LEFT\">Начало.\n<!-- не закрыт\n<H2>Глава 1</H2>\nТекст.",
    };
    for (const char *body : bodies) {
        const std::u16string book = BookOf("Т", "А", Crlf(body));
        const std::string whole = Fb2Of(bookexport::BuildBookModel(book, book.size() + 1));
        for (const std::size_t stretch : {1, 2, 3, 5, 8}) {
            EXPECT_EQ(Fb2Of(bookexport::BuildBookModel(book, stretch)), whole)
                << body << " in stretches of " << stretch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Markup, ChapterRuleTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChapterCase> &row) {
                             return std::string(row.param.name);
                         });

} // namespace
