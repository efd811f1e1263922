// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "SpellChecker.h"
#include "Dictionary.h"
#include "DictionaryLocation.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using spelling::Dictionary;
using spelling::SpellChecker;

// Runs SpellChecker over a small Russian dictionary stored in two encodings, so each CheckerTest
// case runs once for each and must give the same answers. The fixture loads the dictionary its
// parameter names and moves it into a new checker. Words go in and suggestions come out as
// windows-1251, which Cp1251 makes from the UTF-8 literals. The tests at the end need no checker:
// they look at the message a failed load leaves and at how an environment variable changes the
// dictionary's paths.
const std::string kData = LEAFSMITH_SPELLING_TEST_DATA;

// A failed load is reported here with its reason, but EXPECT does not stop the test, so the caller
// can get a null pointer and has to check it.
std::unique_ptr<Dictionary> LoadTestDictionary(const std::string &name)
{
    std::string error;
    auto dictionary =
        Dictionary::Load(kData + "/" + name + ".aff", kData + "/" + name + ".dic", error);
    EXPECT_TRUE(dictionary) << error;
    return dictionary;
}

// The same small dictionary in both encodings a Russian one comes in.
struct Encoded
{
    const char *name;
    Dictionary::Encoding encoding;
};

class CheckerTest : public testing::TestWithParam<Encoded>
{
protected:
    void SetUp() override
    {
        auto dictionary = LoadTestDictionary(GetParam().name);
        // Ends SetUp before the null pointer is used; googletest then skips the test's body.
        ASSERT_TRUE(dictionary);
        // Without this, two dictionaries in the same encoding would pass and the second run would
        // prove nothing new.
        ASSERT_EQ(dictionary->encoding(), GetParam().encoding);
        // googletest builds a fixture for each test, so what one test had checked or ignored does
        // not reach the next through this checker.
        m_checker = std::make_unique<SpellChecker>(std::move(dictionary));
    }
    bool misspelt(std::u8string_view word) { return m_checker->isMisspelt(Cp1251(word)); }
    std::unique_ptr<SpellChecker> m_checker;
};

struct WordCase
{
    std::u8string_view word;
    bool misspelt;
};

TEST_P(CheckerTest, ChecksWords)
{
    const WordCase cases[] = {
        {u8"кот", false},       {u8"коты", false}, // a suffix of the .aff
        {u8"Кот", false},       {u8"КОТ", false},  // capitals as at a sentence's start
        {u8"ёж", false},        {u8"Ёж", false},   // ё, both cases
        {u8"по-русски", false}, {u8"собака", false}, {u8"сабака", true}, {u8"котт", true},
        {u8"ктоо", true},       {u8"кОт", true},     {u8"еж", true}, // е is not ё in this
                                                                     // dictionary
        {u8"домы", false},      {u8"лесы", true},                    // лес has no suffix flag
    };
    for (const WordCase &c : cases) {
        // A char8_t view does not print as text, so its UTF-8 bytes are copied into a plain string
        // for the failure message.
        EXPECT_EQ(misspelt(c.word), c.misspelt) << std::string(c.word.begin(), c.word.end());
    }
}

TEST_P(CheckerTest, SuggestsAtMostFiveInWindows1251)
{
    const std::vector<std::string> forDog = m_checker->suggestions(Cp1251(u8"сабака"));
    // Asserted, not expected: front() of an empty vector is undefined.
    ASSERT_FALSE(forDog.empty());
    EXPECT_EQ(forDog.front(), Cp1251(u8"собака"));
    const std::vector<std::string> forHedgehog = m_checker->suggestions(Cp1251(u8"ёш"));
    ASSERT_FALSE(forHedgehog.empty());
    EXPECT_EQ(forHedgehog.front(), Cp1251(u8"ёж"));
    // Every one-letter word is one edit away from "ю": more than five.
    EXPECT_LE(m_checker->suggestions(Cp1251(u8"ю")).size(), SpellChecker::kMostSuggestions);
}

TEST_P(CheckerTest, IgnoresAWordForTheRestOfTheRun)
{
    // Misspelt at first, so that the change below can only come from ignoreAll.
    EXPECT_TRUE(misspelt(u8"сабака"));
    m_checker->ignoreAll(Cp1251(u8"сабака"));
    EXPECT_FALSE(misspelt(u8"сабака"));
    // Only that word, spelt that way.
    EXPECT_TRUE(misspelt(u8"Сабака"));
    EXPECT_TRUE(misspelt(u8"котт"));
}

TEST_P(CheckerTest, AsksTheDictionaryOnlyAboutWordsItWasGiven)
{
    // Asked before and after the check, so the answer is seen to change; дом is never checked and
    // has to stay unknown.
    EXPECT_FALSE(m_checker->hasChecked(Cp1251(u8"кот")));
    EXPECT_FALSE(misspelt(u8"кот"));
    EXPECT_TRUE(m_checker->hasChecked(Cp1251(u8"кот")));
    EXPECT_FALSE(m_checker->hasChecked(Cp1251(u8"дом")));
}

INSTANTIATE_TEST_SUITE_P(Encodings, CheckerTest,
                         testing::Values(Encoded{"ru_test_utf8", Dictionary::Encoding::Utf8},
                                         Encoded{"ru_test_koi8", Dictionary::Encoding::Koi8R}),
                         [](const testing::TestParamInfo<Encoded> &param) {
                             // googletest takes only letters, digits and underscores in these
                             // names, so the dictionaries' file names must keep to them.
                             return std::string(param.param.name);
                         });

TEST(DictionaryLoadTest, SaysWhyItCannotLoad)
{
    std::string error;
    // Both files are absent, and the message has to name the .aff.
    EXPECT_FALSE(Dictionary::Load(kData + "/absent.aff", kData + "/absent.dic", error));
    EXPECT_NE(error.find("absent.aff"), std::string::npos) << error;

    error.clear();
    // The .aff is a good one here, so that the failure comes from the word list.
    EXPECT_FALSE(Dictionary::Load(kData + "/ru_test_utf8.aff", kData + "/absent.dic", error));
    EXPECT_NE(error.find("absent.dic"), std::string::npos) << error;

    // A dictionary whose encoding holds no Russian.
    error.clear();
    EXPECT_FALSE(Dictionary::Load(kData + "/latin1.aff", kData + "/latin1.dic", error));
    EXPECT_NE(error.find("ISO8859-1"), std::string::npos) << error;
}

TEST(DictionaryLocationTest, DebiansPathUnlessTheEnvironmentNamesOne)
{
    // The variable may be set where the tests run, which would hide the default paths.
    unsetenv("LEAFSMITH_SPELLING_DICTIONARY");
    spelling::DictionaryFiles files = spelling::RussianDictionaryFiles();
    EXPECT_EQ(files.affix, "/usr/share/hunspell/ru_RU.aff");
    EXPECT_EQ(files.words, "/usr/share/hunspell/ru_RU.dic");
    // The value is a path without its extension: /tmp/mine stands for /tmp/mine.aff and
    // /tmp/mine.dic.
    setenv("LEAFSMITH_SPELLING_DICTIONARY", "/tmp/mine", 1);
    files = spelling::RussianDictionaryFiles();
    EXPECT_EQ(files.affix, "/tmp/mine.aff");
    EXPECT_EQ(files.words, "/tmp/mine.dic");
    // The environment belongs to the whole process, so a value left here would reach tests that
    // run later in it.
    unsetenv("LEAFSMITH_SPELLING_DICTIONARY");
}

} // namespace
