// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// The memos' spelling on real memos, offscreen: what is underlined, what the
// context menu offers and does, with the tests' small dictionary and with
// the real Russian one.

#include "MemoSpelling.h"
#include "Cp1251.h"
#include "Dictionary.h"
#include "Memo.h"
#include "SpellChecker.h"

#include "QtTestRun.h"
#include "Widgets.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using platform::Memo;
using platform::MemoSpelling;
using platform::Spelling;
using spelling::WordScope;

// The path comes from a compile-time macro; uses append a name that begins with a slash, so the
// value needs no trailing one.
const std::string kData = LEAFSMITH_SPELLING_TEST_DATA;

// The memo holds Windows-1251 bytes, one per letter, so the offsets and lengths expected below can
// be counted in characters of the Russian literals.
std::string Cp(const QString &text)
{
    return platform::EncodeCp1251(text);
}

// Gives null when the dictionary cannot be loaded and drops the error text, so a caller has to
// check the pointer before handing the checker on.
std::unique_ptr<spelling::SpellChecker> LoadChecker(const std::string &affix,
                                                    const std::string &words)
{
    std::string error;
    auto dictionary = spelling::Dictionary::Load(affix, words, error);
    if (!dictionary)
        return nullptr;
    return std::make_unique<spelling::SpellChecker>(std::move(dictionary));
}

using Ranges = std::set<std::pair<int, int>>;

// Asks the decorator directly instead of painting. The pairs are start and length within the line,
// not within the whole text, and the set makes the order of the formats irrelevant.
Ranges Underlined(MemoSpelling &decorator, std::size_t line)
{
    QList<QTextLayout::FormatRange> formats;
    decorator.decorate(line, formats);
    Ranges ranges;
    for (const QTextLayout::FormatRange &range : formats) {
        // Both the style and the colour must match, so a format that sets anything else on the
        // line does not get into the result.
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline &&
            range.format.underlineColor() == QColor(Qt::red))
            ranges.emplace(range.start, range.length);
    }
    return ranges;
}

// Pixels of the spelling's red in the memo as it paints itself: the wave is
// antialiased, so reddish ones count; the text is grey to black.
int RedPixels(Memo &memo)
{
    // grab() renders the viewport at once, so the picture reflects the present text and switch
    // without a turn of the event loop.
    const QImage image = memo.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // The comparison adds 0 or 1. Grey has equal channels and never passes the margin of
            // 60, while a half-blended (255, 150, 150) does, as 255 is more than 210.
            red += colour.red() > colour.green() + 60 && colour.red() > colour.blue() + 60;
        }
    }
    return red;
}

// Searches the menu's own actions by object name, which does not change with an entry's wording,
// and gives null when the entry is absent; tests use that null to prove an entry is not offered.
QAction *FindAction(QMenu &menu, const QString &name)
{
    for (QAction *action : menu.actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Runs the spelling decorator on a memo that is shown, with a fresh memo, spelling service and
// decorator for each test. Qt Test calls init() before and cleanup() after each test function, and
// the tests then either ask the decorator for its formats and menu entries or go through the
// memo's real context menu.
class MemoSpellingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Builds the fixture in the order the parts need each other. A failed check here makes Qt Test
    // leave out the test function itself, so the tests may rely on a loaded checker and a shown
    // memo.
    void init()
    {
        m_memo = std::make_unique<Memo>();
        m_memo->resize(400, 200);
        m_spelling = std::make_unique<Spelling>();
        m_spelling->onChanged = [this] {
            ++m_changes;
        };
        // One test object serves the whole run, so the counter would otherwise carry over from the
        // preceding test.
        m_changes = 0;
        // The decorator is attached while the service has no checker yet; the checker arrives
        // afterwards, so each test also passes through that change of state.
        m_decorator = std::make_unique<MemoSpelling>(*m_memo, *m_spelling, WordScope::WholeLine);
        auto checker = LoadChecker(kData + "/ru_test_utf8.aff", kData + "/ru_test_utf8.dic");
        QVERIFY(checker);
        m_spelling->setChecker(std::move(checker));
        QVERIFY(testsupport::ShowActive(m_memo.get()));
    }

    // The decorator was built on the memo and the service, so it goes before both of them.
    void cleanup()
    {
        m_decorator.reset();
        m_spelling.reset();
        m_memo.reset();
    }

    // Checks the ranges and also which words were looked up at all. The hyphenated word that is
    // half Latin, the number and the correct words must stay without a wave.
    void underlinesExactlyTheMisspeltWordsOfTheLinesInSight()
    {
        std::string text = Cp(u"кот сабака, дом котт\r\n"
                              u"Ёж 12 Windows-версия ктоо по-русски\r\n"_s);
        for (int i = 0; i < 300; ++i)
            text += Cp(u"дом и лес\r\n"_s);
        // Far below the view.
        text += Cp(u"лесы молоко\r\n"_s);
        m_memo->setText(text);
        // Painting is what makes the memo ask for the lines in sight; it must happen before the
        // checker is asked which words it has seen.
        m_memo->grab();
        const auto [first, last] = m_memo->visibleLines();
        QCOMPARE(first, std::size_t(0));
        QVERIFY(last < 300);

        QCOMPARE(Underlined(*m_decorator, 0), (Ranges{{4, 6}, {16, 4}}));
        // The misprint stands behind 21 characters: two letters, a space, two digits, a space, the
        // 14 of the hyphenated word and a space.
        QCOMPARE(Underlined(*m_decorator, 1), (Ranges{{21, 4}}));
        for (std::size_t line = 2; line <= last; ++line)
            QCOMPARE(Underlined(*m_decorator, line), Ranges{});
        // The painting asked about the lines in sight and no others.
        spelling::SpellChecker &checker = *m_spelling->checker();
        QVERIFY(checker.hasChecked(Cp(u"сабака"_s)));
        QVERIFY(!checker.hasChecked(Cp(u"лесы"_s)));
        QVERIFY(!checker.hasChecked(Cp(u"молоко"_s)));
    }

    void inTheBookOnlyTextOutsideTagsCounts()
    {
        // The opening tag takes offsets 0 to 18, so the misprint in the text starts at 19. The
        // misspelt words inside the tags stay plain, also in the last tag, which is never closed.
        MemoSpelling book(*m_memo, *m_spelling, WordScope::OutsideMarkup);
        m_memo->setText(Cp(u"<font color=сабака>котт</font><BR>кот <img src=\"ктоо"_s));
        QCOMPARE(Underlined(book, 0), (Ranges{{19, 4}}));
    }

    void drawsARedWavyLineUnderAMisspeltWord()
    {
        m_memo->setText(Cp(u"кот дом лес"_s));
        // A correct text must give no red at all; without this baseline a count above zero would
        // prove nothing about the wave.
        QCOMPARE(RedPixels(*m_memo), 0);
        m_memo->setText(Cp(u"кот сабака лес"_s));
        QVERIFY(RedPixels(*m_memo) > 0);
        m_spelling->setEnabled(false);
        QCOMPARE(RedPixels(*m_memo), 0);
    }

    void aSuggestionReplacesTheWordAsOneUndoStep()
    {
        const std::string before = Cp(u"кот сабака дом"_s);
        m_memo->setText(before);
        // Offset 6 lies inside the misspelt word, which covers 4 to 9; the menu is expected to
        // deal with the word at the caret.
        m_memo->setSelStart(6);
        const QStringList entries =
            testsupport::UseContextMenu(m_memo.get(), QStringLiteral("spell-suggestion-1"));
        // value(0) gives an empty string for an empty list, so a missing menu fails the comparison
        // instead of reading out of range.
        QCOMPARE(entries.value(0), QStringLiteral("spell-suggestion-1"));
        QVERIFY(entries.contains(QStringLiteral("spell-ignore-all")));
        QCOMPARE(m_memo->text(), Cp(u"кот собака дом"_s));
        // A single undo has to restore the whole word, and nothing may be left to undo after it,
        // as setText() itself leaves no step.
        m_memo->undo();
        QCOMPARE(m_memo->text(), before);
        QVERIFY(!m_memo->isUndoAvailable());
    }

    void theMenuOffersWhatItsWordNeeds_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("suggestions");
        QTest::addColumn<bool>("ignoreAll");
        // "кот сабака ёш лес"
        QTest::newRow("correct word") << 1 << QStringList() << false;
        QTest::newRow("misspelt word") << 4 << QStringList{u"собака"_s} << true;
        // The word covers offsets 4 to 9, so 10 is the place right behind it, where a caret stands
        // after typing; it still counts as the word.
        QTest::newRow("just behind its last letter") << 10 << QStringList{u"собака"_s} << true;
        QTest::newRow("with ё") << 12 << QStringList{u"ёж"_s} << true;
        // Offset 3 touches the end of the correct first word and lies one before the misspelt one,
        // which must not be picked up from there.
        QTest::newRow("between words") << 3 << QStringList() << false;
    }

    void theMenuOffersWhatItsWordNeeds()
    {
        QFETCH(int, offset);
        QFETCH(QStringList, suggestions);
        QFETCH(bool, ignoreAll);
        m_memo->setText(Cp(u"кот сабака ёш лес"_s));
        QMenu menu;
        m_decorator->extendContextMenu(menu, std::size_t(offset));
        QStringList offered;
        // Suggestions are named by number from 1; a gap or an early end simply adds nothing to the
        // list.
        for (int i = 1; i <= 5; ++i) {
            if (QAction *action = FindAction(menu, u"spell-suggestion-%1"_s.arg(i)))
                offered.append(action->text());
        }
        QVERIFY(offered.size() <= 5);
        // Only the first suggestion is compared, so the dictionary may offer further ones without
        // breaking the test.
        if (suggestions.isEmpty())
            QVERIFY(offered.isEmpty());
        else
            QCOMPARE(offered.value(0), suggestions.front());
        QCOMPARE(FindAction(menu, u"spell-ignore-all"_s) != nullptr, ignoreAll);
        QAction *toggle = FindAction(menu, u"spell-check"_s);
        QVERIFY(toggle);
        // The switch belongs to the menu whatever the word is, so this is checked for the rows
        // without suggestions too.
        QVERIFY(toggle->isEnabled() && toggle->isCheckable() && toggle->isChecked());
        QCOMPARE(toggle->text(), u"Проверять орфографию"_s);
    }

    void ignoreAllLeavesTheWordInEveryMemoForTheRun()
    {
        Memo other;
        // Both decorators share one service; that is how a word ignored in one memo loses its wave
        // in the other.
        MemoSpelling otherSpelling(other, *m_spelling, WordScope::WholeLine);
        other.setText(Cp(u"сабака"_s));
        m_memo->setText(Cp(u"кот сабака"_s));
        m_memo->setSelStart(5);
        QCOMPARE(Underlined(otherSpelling, 0), (Ranges{{0, 6}}));
        // Setting the checker may already have been counted, so the test compares with the present
        // count rather than with zero.
        const int changes = m_changes;
        testsupport::UseContextMenu(m_memo.get(), QStringLiteral("spell-ignore-all"));
        QVERIFY(m_changes > changes);
        QCOMPARE(Underlined(*m_decorator, 0), Ranges{});
        QCOMPARE(Underlined(otherSpelling, 0), Ranges{});
        QCOMPARE(m_memo->text(), Cp(u"кот сабака"_s));
    }

    void theSwitchTurnsCheckingOffAndOn()
    {
        m_memo->setText(Cp(u"сабака"_s));
        testsupport::UseContextMenu(m_memo.get(), QStringLiteral("spell-check"));
        QVERIFY(!m_spelling->isEnabled());
        QCOMPARE(Underlined(*m_decorator, 0), Ranges{});
        QMenu menu;
        // Offset 0 touches the misspelt word, so the missing suggestion is due to the switch and
        // not to the place.
        m_decorator->extendContextMenu(menu, 0);
        // Nothing to suggest while off; the switch stays, unchecked.
        QVERIFY(!FindAction(menu, u"spell-suggestion-1"_s));
        QVERIFY(!FindAction(menu, u"spell-check"_s)->isChecked());
        testsupport::UseContextMenu(m_memo.get(), QStringLiteral("spell-check"));
        QVERIFY(m_spelling->isEnabled());
        QCOMPARE(Underlined(*m_decorator, 0), (Ranges{{0, 6}}));
    }

    void withoutADictionaryTheSwitchIsDisabledAndSaysWhy()
    {
        std::string error;
        // The failed load is wanted for its error text, which goes to the service and must come
        // out again in the menu entry below.
        QVERIFY(!spelling::Dictionary::Load(kData + "/absent.aff", kData + "/absent.dic", error));
        m_spelling->setUnavailable(QString::fromStdString(error));
        m_memo->setText(Cp(u"кот сабака"_s));
        m_memo->setSelStart(5);
        const QStringList entries = testsupport::UseContextMenu(m_memo.get(), QString());
        QVERIFY(!entries.contains(u"spell-suggestion-1"_s));
        QVERIFY(!entries.contains(u"spell-ignore-all"_s));
        QCOMPARE(Underlined(*m_decorator, 0), Ranges{});
        QMenu menu;
        m_decorator->extendContextMenu(menu, 5);
        QAction *toggle = FindAction(menu, u"spell-check"_s);
        QVERIFY(toggle);
        QVERIFY(!toggle->isEnabled());
        QVERIFY(!toggle->isChecked());
        // The entry has to carry the reason given to setUnavailable(), here recognised by the name
        // of the file that could not be loaded.
        QVERIFY2(toggle->text().contains(u"absent.aff"_s), qPrintable(toggle->text()));
        // The memo's own entries are all there.
        QVERIFY(entries.contains(u"edit-undo"_s));
        QVERIFY(entries.contains(u"select-all"_s));
    }

    void whileLoadingTheSwitchWaits()
    {
        // A service given neither a checker nor a reason for being unavailable counts as still
        // loading, so it underlines nothing and its switch is disabled.
        Spelling loading;
        MemoSpelling decorator(*m_memo, loading, WordScope::WholeLine);
        m_memo->setText(Cp(u"сабака"_s));
        QCOMPARE(Underlined(decorator, 0), Ranges{});
        QMenu menu;
        decorator.extendContextMenu(menu, 0);
        QAction *toggle = FindAction(menu, u"spell-check"_s);
        QVERIFY(toggle && !toggle->isEnabled());
        QVERIFY(toggle->text().contains(u"загружается"_s));
    }

private:
    // Declared in the order of dependence: members are destroyed in reverse, which agrees with
    // cleanup().
    std::unique_ptr<Memo> m_memo;
    std::unique_ptr<Spelling> m_spelling;
    std::unique_ptr<MemoSpelling> m_decorator;
    int m_changes = 0;
};

// The goal on the real dictionary: a text of some 300 words with 20 known
// misprints. Skipped where hunspell-ru is not installed.
class RussianMisprintsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture marks its misprints in braces: each is underlined, and no
    // other word of it.
    void russianDictionaryUnderlinesExactlyTheMisprints()
    {
        const std::string affix = "/usr/share/hunspell/ru_RU.aff";
        const std::string words = "/usr/share/hunspell/ru_RU.dic";
        // Both files are needed, and QSKIP leaves the function, so nothing below runs without
        // them.
        if (!std::filesystem::exists(affix) || !std::filesystem::exists(words))
            QSKIP("hunspell-ru is not installed");
        Memo memo;
        Spelling spelling;
        MemoSpelling decorator(memo, spelling, WordScope::WholeLine);
        auto checker = LoadChecker(affix, words);
        QVERIFY(checker);
        spelling.setChecker(std::move(checker));

        QFile fixture(QString::fromStdString(kData + "/misprints-ru.txt"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // Trimming removes the final line break, which would otherwise give an extra empty line
        // and an extra expected set.
        const QStringList lines = QString::fromUtf8(fixture.readAll()).trimmed().split(u'\n');
        std::string text;
        std::vector<Ranges> misprints;
        for (const QString &marked : lines) {
            QString line;
            Ranges expected;
            // A piece is either a braced misprint, with its text in group 1, or a run up to the
            // next brace. "a {bc} d" falls into three pieces and gives the line "a bc d" with the
            // range (2, 2).
            static const QRegularExpression piece(u"\\{([^}]*)\\}|[^{]+"_s);
            for (const QRegularExpressionMatch &match : piece.globalMatch(marked)) {
                if (match.captured(1).isEmpty()) {
                    line += match.captured(0);
                } else {
                    // The start is the length of the line so far, so the range must be noted
                    // before the word is appended.
                    expected.emplace(int(line.size()), int(match.captured(1).size()));
                    line += match.captured(1);
                }
            }
            misprints.push_back(expected);
            text += Cp(line) + "\r\n";
        }
        std::size_t total = 0;
        for (const Ranges &ranges : misprints)
            total += ranges.size();
        // Guards the fixture itself: if its braces were lost, the expected sets would be empty and
        // would no longer say anything about misprints.
        QCOMPARE(total, std::size_t(20));

        memo.resize(1600, 1600);
        QVERIFY(testsupport::ShowActive(&memo));
        memo.setText(text);
        memo.grab();
        // The view must reach the last fixture line; the text ends in CR LF, so the memo has one
        // more, empty line that need not be seen.
        QVERIFY(memo.visibleLines().second >= std::size_t(lines.size()) - 1);
        for (std::size_t line = 0; line < misprints.size(); ++line)
            QCOMPARE(Underlined(decorator, line), misprints[line]);
    }
};

} // namespace

// LEAFSMITH_SPELLING_TESTS=russian runs the test on the real dictionary
// alone, so that ctest shows it skipped where the dictionary is missing.
int main(int argc, char *argv[])
{
    // Widgets need the application object, so it comes first; the memos are made later, inside the
    // test functions.
    QApplication application(argc, argv);
    MemoSpellingTest memoSpelling;
    RussianMisprintsTest russian;
    const bool onlyRussian = qEnvironmentVariable("LEAFSMITH_SPELLING_TESTS") == u"russian"_s;
    std::vector<QObject *> tests;
    // Just one of the two objects is run. The cast gives both branches of the conditional a common
    // type.
    tests.push_back(onlyRussian ? static_cast<QObject *>(&russian) : &memoSpelling);
    return testsupport::RunQtTests(tests, argc, argv);
}

#include "MemoSpellingTest.moc"
