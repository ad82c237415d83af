/*
 * Exercises the dialog that asks for a player name, mostly inside the menu that owns it. Typed
 * characters build mName, and confirming cleans it and sets mPendingResult; after the closing fade
 * the result moves to mResult, where the menu takes it, stores the profile and drops the dialog.
 * With no profiles on disk the menu opens the dialog by itself, otherwise a test has to create it.
 * Drawing matters too, because the width limit on typing is renewed there.
 */
#include "NewGame.h"
#include "BlockFont.h"
#include "Font.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "MenuFixture.h"
#include "ProfileFiles.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

namespace
{

class NewGameTest : public ::testing::Test, public ShellTest::MenuFixture
{
protected:
    NewGameTest() { mScreen.Create(1280, 800); }

    // Usable only while the menu holds the dialog: once Finish has run, mNewGame is null.
    Tesk::NewGame& Dialog() { return *Menu().mNewGame; }

    void Draw()
    {
        Tesk::Graphics g(&mScreen);
        Dialog().Draw(&g);
    }

    // Updates until the menu has taken the dialog's result.
    void Finish()
    {
        // The closing fade takes 50 steps and a little more to deliver the result, so 80 single
        // steps leave room and a dialog that never closes still ends the loop.
        for (int i = 0; i < 80 && Menu().mNewGame != nullptr; ++i)
            RunMenu(1);
        EXPECT_EQ(Menu().mNewGame, nullptr);
    }

    Tesk::MemoryImage mScreen;
};

// A space is kept back until another word follows. A leading run therefore shrinks to one space
// instead of vanishing, while a trailing run is dropped.
TEST(CleanSpaces, RunsOfSpacesBecomeOneBeforeTheNextWord)
{
    const std::pair<std::string, std::string> cases[] = {{"  a   b  ", " a b"}, {"Ann", "Ann"}, {"   ", ""},
                                                         {"a b", "a b"},        {"", ""},       {" x", " x"}};
    for (const auto& [typed, cleaned] : cases)
        EXPECT_EQ(Tesk::CleanSpaces(typed), cleaned) << '"' << typed << '"';
}

TEST_F(NewGameTest, ATypedNameIsCleanedAndSavedAsANewProfile)
{
    Start();
    Draw();
    Type("  a   b  \r");
    EXPECT_EQ(Dialog().mName, " a b");
    EXPECT_EQ(Dialog().mPendingResult, 1);
    Finish();
    EXPECT_EQ(Menu().mPlayerName, " a b");
    ASSERT_EQ(Menu().mProfiles.size(), 1u);
    EXPECT_EQ(Menu().mProfiles[0].mName, " a b");
    std::string last;
    Tesk::ReadLastProfile("Velmoor", &last);
    EXPECT_EQ(last, " a b");
}

TEST_F(NewGameTest, EnterWithNothingTypedGivesTheDefaultPlayer)
{
    Start();
    Type("\r");
    Finish();
    EXPECT_EQ(Menu().mPlayerName, "Player");
    EXPECT_EQ(Menu().mProfiles.size(), 1u);
}

// Typing is refused once the drawn name is at least 215 wide, so the last letter may cross the
// limit. Backspace shortens the name at once, but a new letter is taken only after the next Draw
// has measured it again.
TEST_F(NewGameTest, TypingStopsAtTheDrawnWidthLimitAndBackspaceStillWorks)
{
    Start();
    Tesk::Font* font = Tesk::FONT_CORVANEMEDIUM;
    ASSERT_NE(font, nullptr);
    for (int i = 0; i < 100; ++i)
    {
        Type("W");
        Draw();
    }
    const std::string full = Dialog().mName;
    EXPECT_GE(font->GetStringWidth(full), 215);
    EXPECT_LT(font->GetStringWidth(full.substr(1)), 215);
    EXPECT_FALSE(Dialog().mCanType);
    Type("\b");
    EXPECT_EQ(Dialog().mName.size(), full.size() - 1);
    Type("W");
    EXPECT_EQ(Dialog().mName.size(), full.size() - 1);
    Draw();
    Type("W");
    EXPECT_EQ(Dialog().mName, full);
}

// Block glyphs, but none for '~'.
class FontWithoutTilde : public DrawTest::BlockFont
{
public:
    int GetCharWidth(char ch) override { return ch == '~' ? 0 : BlockFont::GetCharWidth(ch); }
};

TEST_F(NewGameTest, ACharacterWithoutWidthIsIgnored)
{
    Start();
    FontWithoutTilde font;
    Tesk::Font* typeface = Tesk::FONT_CORVANE;
    // Swapped in just for the typing and put back afterwards, as the global pointer must not
    // outlive this local font.
    Tesk::FONT_CORVANE = &font;
    Type("a~b");
    Tesk::FONT_CORVANE = typeface;
    EXPECT_EQ(Dialog().mName, "ab");
}

// "ANN" finds "Ann" whatever the case. Answering 0 keeps the dialog open with no result; answering
// 1 continues the stored profile, so no second one appears.
TEST_F(NewGameTest, AnExistingNameIsAskedAboutAndContinuedUnderItsStoredName)
{
    WriteProfile("0.profile", "Ann");
    WriteLastProfile("Ann");
    Start();
    Menu().mNewGame = std::make_unique<Tesk::NewGame>(&App(), &Menu());
    mAnswers["MessageBox"] = 0;
    Type("ANN\r");
    EXPECT_EQ(mAsked, std::vector<std::string>{"MessageBox:Exists"});
    EXPECT_EQ(Dialog().mPendingResult, -1);
    mAnswers["MessageBox"] = 1;
    Type("\r");
    EXPECT_EQ(Dialog().mPendingResult, 1);
    Finish();
    EXPECT_EQ(Menu().mPlayerName, "Ann");
    EXPECT_EQ(Menu().mProfiles.size(), 1u);
}

TEST_F(NewGameTest, OkConfirmsOnlyWhenReleasedOnItsShape)
{
    Start();
    Type("Bo");
    const int x = ScreenX(Dialog(), "OK_Unpressed");
    const int y = ScreenY(Dialog(), "OK_Unpressed");
    Dialog().MouseMove(x, y);
    Dialog().MouseDown(x, y, 1);
    EXPECT_TRUE(Dialog().FindObject("OK_Unpressed")->mHidden);
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{"BUTTON"});
    // Moving with the button held keeps the hover.
    const int hover = Dialog().mHover;
    Dialog().MouseMove(5, 5);
    EXPECT_EQ(Dialog().mHover, hover);
    Dialog().MouseUp(5, 5, 1);
    EXPECT_EQ(Dialog().mPendingResult, -1);
    EXPECT_FALSE(Dialog().FindObject("OK_Unpressed")->mHidden);
    EXPECT_TRUE(Dialog().FindObject("OK_Pressed")->mHidden);
    Click(Dialog(), x, y);
    EXPECT_EQ(Dialog().mPendingResult, 1);
}

TEST_F(NewGameTest, TheResultFollowsTheClosingFade)
{
    Start();
    // Removes the menu's own dialog, leaving the local one as the sole dialog under test.
    Menu().mNewGame.reset();
    Tesk::NewGame dialog(&App(), &Menu());
    dialog.Update(50);
    EXPECT_EQ(dialog.mFade, 0);
    dialog.Confirm();
    // Fifty steps bring the fade to its end, but the result is handed over by the update after
    // that.
    dialog.Update(50);
    EXPECT_EQ(dialog.mResult, -1);
    // Typing still works while it fades out.
    dialog.KeyChar('z');
    // Confirming an empty name filled in "Player", and the letter is added to that.
    EXPECT_EQ(dialog.mName, "Playerz");
    dialog.Update(1);
    EXPECT_EQ(dialog.mResult, 1);
    // Once mResult is set, further letters are ignored.
    dialog.KeyChar('y');
    EXPECT_EQ(dialog.mName, "Playerz");
}

} // namespace
