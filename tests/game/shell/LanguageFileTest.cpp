/*
 * Feeds language-file XML to the parser and checks which of the app's three property maps, for
 * strings, integers and doubles, receives an entry. Parse and Variables wrap the call and the root
 * element, and most tests build a bare app after a headless backend, so that the backend outlives
 * it. Two tests start a whole game from a folder tree instead, to show that the file is read on
 * start and what holds without one.
 */
#include "LanguageFile.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

bool Parse(Tesk::TeskAppBase& app, const std::string& text)
{
    return Tesk::ParseLanguageFile(text.data(), text.size(), &app);
}

std::string Variables(const std::string& entries)
{
    return "<variables>" + entries + "</variables>";
}

struct BoolCase
{
    const char* value;
    bool expected;
};

class LanguageBool : public ::testing::TestWithParam<BoolCase>
{
};

TEST_P(LanguageBool, WordsAndOtherTexts)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    const BoolCase& c = GetParam();
    ASSERT_TRUE(Parse(app, Variables(std::string("<bool name=\"B\" val=\"") + c.value + "\"/>")));
    // This must come before the next line: operator[] would insert a lacking key as false and let
    // the false cases pass.
    ASSERT_TRUE(app.mBooleanProperties.contains("B"));
    EXPECT_EQ(app.mBooleanProperties["B"], c.expected);
}

// Text other than true and false in a single case counts as true if it is not empty, which is why
// the mixed-case False gives true.
INSTANTIATE_TEST_SUITE_P(Values, LanguageBool,
                         ::testing::Values(BoolCase{"true", true}, BoolCase{"TRUE", true},
                                           BoolCase{"false", false}, BoolCase{"FALSE", false},
                                           BoolCase{"Yes", true}, BoolCase{"False", true},
                                           BoolCase{"", false}));

TEST(LanguageFile, EachTypeIsStoredUnderItsName)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    ASSERT_TRUE(Parse(app, Variables("<string name=\"TITLE\" val=\"Caf\xE9 night\"/>"
                                     "<int name=\"N\" val=\"-3\"/>"
                                     "<hex name=\"H\" val=\"ff\"/>"
                                     "<float name=\"F\" val=\"0.25\"/>"
                                     "<double name=\"D\" val=\"2\"/>"
                                     "<String name=\"S\" val=\"case matters\"/>")));
    // One byte per character comes in, a wide string is stored, and GetString turns it back into
    // the same bytes.
    EXPECT_EQ(app.mStringProperties["TITLE"], std::wstring(L"Caf\u00e9 night"));
    EXPECT_EQ(app.GetString("TITLE"), "Caf\xE9 night");
    EXPECT_EQ(app.mIntegerProperties["N"], -3);
    // hex shares the integer map and float goes to the double map; double and the capitalised
    // String are unknown element names and store nothing.
    EXPECT_EQ(app.mIntegerProperties["H"], 255);
    EXPECT_DOUBLE_EQ(app.mDoubleProperties["F"], 0.25);
    EXPECT_FALSE(app.mDoubleProperties.contains("D"));
    EXPECT_FALSE(app.mIntegerProperties.contains("D"));
    EXPECT_FALSE(app.mStringProperties.contains("S"));
}

TEST(LanguageFile, NumbersThatDoNotParseStoreNothing)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    // The app may hold properties of its own, so the checks compare counts with those from before.
    const std::size_t integers = app.mIntegerProperties.size();
    const std::size_t doubles = app.mDoubleProperties.size();
    const std::size_t strings = app.mStringProperties.size();
    ASSERT_TRUE(Parse(app, Variables("<int name=\"A\" val=\"many\"/><int name=\"B\"/>"
                                     "<int name=\"C\" val=\"99999999999\"/>"
                                     "<hex name=\"D\" val=\"zz\"/><float name=\"E\" val=\"\"/>"
                                     "<hex name=\"G\" val=\"" +
                                     std::string(255, '1') +
                                     "\"/>"
                                     "<string val=\"no name\"/><string name=\"Empty\"/>")));
    EXPECT_EQ(app.mIntegerProperties.size(), integers);
    EXPECT_EQ(app.mDoubleProperties.size(), doubles);
    // The one new string is Empty, stored without a val; the count has to be taken before
    // operator[] below could insert it.
    EXPECT_EQ(app.mStringProperties.size(), strings + 1);
    EXPECT_EQ(app.mStringProperties["Empty"], L"");
}

TEST(LanguageFile, BrokenOrUnexpectedDocuments)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    EXPECT_FALSE(Parse(app, "<variables><string name=\"A\" val=\"x\"></variables>"));
    const std::size_t strings = app.mStringProperties.size();
    // Well-formed with another root: accepted, yet nothing is stored.
    EXPECT_TRUE(Parse(app, "<other><string name=\"A\" val=\"x\"/></other>"));
    EXPECT_EQ(app.mStringProperties.size(), strings);
    // Nesting far beyond a language file's two levels is refused before the reader descends.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_FALSE(Parse(app, deep));
    // Text after the data's end is not read.
    std::string cut = Variables("<string name=\"A\" val=\"x\"/>") + "junk";
    // The size leaves off the four bytes of junk, so the parser has to go by it and not by the
    // terminator.
    EXPECT_TRUE(Tesk::ParseLanguageFile(cut.data(), cut.size() - 4, &app));
    EXPECT_EQ(app.GetString("A"), "x");
}

TEST(LanguageFile, TheGameReadsItsFileFromTheProgramFolder)
{
    ShellTest::GameTree tree;
    // Written before the game is made, as the title is taken from it on start.
    tree.WriteLanguage("<string name=\"GAME_TITLE\" val=\"Velmoor Demo\"/>");
    ShellTest::HeadlessGame game(tree);
    EXPECT_EQ(game.app->mTitle, "Velmoor Demo");
    EXPECT_FALSE(game.app->LoadLanguageFile("Data/Lang/Eng/none.xml"));
}

TEST(LanguageFile, WithoutAFileTheTitleIsEmpty)
{
    ShellTest::GameTree tree;
    ShellTest::HeadlessGame game(tree);
    EXPECT_EQ(game.app->mTitle, "");
    // These two do not depend on the language file.
    EXPECT_EQ(game.app->mProductName, "Velmoor");
    EXPECT_EQ(game.app->mRegKey, "Quenrow\\Velmoor");
}

} // namespace

TEST(LanguageFile, AStringLongerThanTheScreenCanShowIsCutAsItLoads)
{
    TeskTest::HeadlessBackend backend;
    Tesk::TeskAppBase app;
    const std::size_t longest = Tesk::kMaxLanguageStringLength;
    ASSERT_TRUE(
        Parse(app, Variables("<string name=\"LONG\" val=\"" + std::string(200000, 'w') +
                             "\"/><string name=\"FULL\" val=\"" + std::string(longest, 'f') + "\"/>")));
    // Cut to the limit, while a string of just that length stays whole.
    EXPECT_EQ(app.mStringProperties["LONG"], std::wstring(longest, L'w'));
    EXPECT_EQ(app.mStringProperties["FULL"], std::wstring(longest, L'f'));
}
