// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The chapters found in markup as writers write it: one row for each way of
// setting a heading apart, and for the lines that look like one and are not.

#include "BookSamples.h"

#include "BookExport.h"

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

INSTANTIATE_TEST_SUITE_P(Markup, ChapterRuleTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChapterCase> &row) {
                             return std::string(row.param.name);
                         });

} // namespace
