/*
 * Presses the up and down buttons of the six-dial number safe and checks its digits, reports,
 * sounds, tips and drawing. The fixture gives the player the "pass" clue first, because without it
 * a press shows a tip and turns nothing. Start digits come from the seeded generator, so the tests
 * work out the presses they need from the dials as they stand.
 */
#include "BlockFont.h"
#include "CSafePuzzle.h"
#include "CodeLockSupport.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "ResourceIds.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string DialButton(int dial, bool up)
{
    // Dials count from 0 and buttons from 1: dial 0 is turned by "1_up" and "1_down".
    return std::to_string(dial + 1) + (up ? "_up" : "_down");
}

class SafeTest : public ::testing::Test
{
protected:
    CodeLockRig mRig{"safe"};

    void SetUp() override { mRig.driver.Host().AddClue("pass"); }
    CSafePuzzle& Safe() { return mRig.As<CSafePuzzle>(); }
};

} // namespace

TEST_F(SafeTest, PressesComputedFromTheStartReachTheCodeThenTheNextPressUnsolves)
{
    auto start = Safe().Dials();
    int presses = 0;
    for (int dial = 0; dial < 6; ++dial)
    {
        // Up as often as the code lies above the start, modulo ten.
        int ups = (PuzzleCodes::kSafe[static_cast<std::size_t>(dial)] -
                   start[static_cast<std::size_t>(dial)] + 10) %
                  10;
        // A start of 8 and a code digit of 3 would need (3 - 8 + 10) % 10 = 5 presses. Adding ten
        // keeps the remainder from going negative when the code lies below the start.
        for (int i = 0; i < ups; ++i, ++presses)
            mRig.Click(DialButton(dial, true).c_str());
    }
    mRig.Run(1);
    auto reports = mRig.Reports();
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(presses));
    // If the seeded start already showed the code there would be no press and no last report to
    // look at.
    ASSERT_GT(presses, 0);
    for (int i = 0; i + 1 < presses; ++i)
        EXPECT_EQ(reports[static_cast<std::size_t>(i)], "UNSOLVED@puzzle_safe");
    EXPECT_EQ(reports.back(), "SOLVED@puzzle_safe");
    EXPECT_EQ(Safe().Dials(), PuzzleCodes::kSafe);
    EXPECT_EQ(mRig.Calls("sound ").size(), static_cast<std::size_t>(presses));

    // Being solved does not lock the dials: one step off the code reports unsolved, and the step
    // back reports solved again.
    mRig.Click("1_down");
    EXPECT_EQ(mRig.Reports().back(), "UNSOLVED@puzzle_safe");
    mRig.Click("1_up");
    EXPECT_EQ(mRig.Reports().back(), "SOLVED@puzzle_safe");
}

TEST_F(SafeTest, DialsWrapBothWays)
{
    // Up to 9, then once more to 0; down from 0 to 9.
    int dial = 2;
    // Index 2 is the third dial, hence the buttons named with 3.
    while (Safe().Dials()[dial] != 9)
        mRig.Click("3_up");
    mRig.Click("3_up");
    EXPECT_EQ(Safe().Dials()[dial], 0);
    mRig.Click("3_down");
    EXPECT_EQ(Safe().Dials()[dial], 9);
    // The name's rest is compared without case; any other rest turns down.
    mRig.Click("3_down");
    EXPECT_EQ(Safe().Dials()[dial], 8);
}

TEST_F(SafeTest, ButtonShowsWhilePressedOnly)
{
    EXPECT_EQ(mRig.Object("4_up").mInvisible, 1);
    EXPECT_EQ(mRig.Object("STATIC_DOOR").mInvisible, 0);
    mRig.Press("4_up");
    EXPECT_EQ(mRig.Object("4_up").mInvisible, 0);
    mRig.Release();
    EXPECT_EQ(mRig.Object("4_up").mInvisible, 1);
}

TEST_F(SafeTest, WithoutTheClueAPressShowsTheTipAndChangesNothing)
{
    mRig.driver.Host().RemoveClue("pass");
    mRig.driver.Host().SetString("SAFE_COMBINATION", "You need the combination.");
    auto start = Safe().Dials();
    mRig.Press("2_up");
    // Without the clue the button picture does not even appear while held.
    EXPECT_EQ(mRig.Object("2_up").mInvisible, 1);
    mRig.Release();
    mRig.Click("5_down");
    mRig.Run(1);
    EXPECT_EQ(Safe().Dials(), start);
    EXPECT_TRUE(mRig.Reports().empty());
    EXPECT_TRUE(mRig.Calls("sound ").empty());
    // One tip per press, from the two presses above.
    EXPECT_EQ(mRig.Calls("tip "), (std::vector<std::string>(2, "tip You need the combination.")));
}

TEST_F(SafeTest, HoveringAButtonWithoutTheClueShowsTheMagnifier)
{
    mRig.driver.MouseMove(mRig.X("STATIC_DOOR"), mRig.Y("STATIC_DOOR"));
    mRig.Run(1);
    mRig.driver.MouseMove(mRig.X("6_down"), mRig.Y("6_down"));
    mRig.Run(1);
    EXPECT_TRUE(mRig.Calls("cursor ").empty());

    // The pointer stays where it is while the clue goes, so the magnifier has to come from the
    // next frame and not from a mouse move.
    mRig.driver.Host().RemoveClue("pass");
    mRig.Run(1);
    EXPECT_EQ(mRig.Calls("cursor "), std::vector<std::string>{"cursor magnify"});
    mRig.driver.MouseMove(mRig.X("STATIC_DOOR"), mRig.Y("STATIC_DOOR"));
    mRig.Run(1);
    // Off the button no further cursor call is made, so the count stays at one.
    EXPECT_EQ(mRig.Calls("cursor ").size(), 1u);
}

TEST(SafeButtons, OnlyTheFirstCharactersOneToSixTurnADial)
{
    // A button named "7_up" or "_up" picks no dial: it stays an inert picture.
    CodeLockRig rig("safe", 7,
                    "object 7_up\n  at 900 160\n  solid 32 20 C8A040FF\n"
                    "object _up\n  at 960 160\n  solid 32 20 C8A040FF\n"
                    "object 0_up\n  at 1020 160\n  solid 32 20 C8A040FF\n");
    // With the clue in hand, a press that does nothing can be put down to the button's name.
    rig.driver.Host().AddClue("pass");
    auto start = rig.As<CSafePuzzle>().Dials();
    for (const char* name : {"7_up", "_up", "0_up"})
    {
        EXPECT_EQ(rig.Object(name).mInvisible, 1) << name;
        rig.Press(name);
        EXPECT_EQ(rig.Object(name).mInvisible, 1) << name;
        rig.Release();
    }
    rig.Run(1);
    EXPECT_EQ(rig.As<CSafePuzzle>().Dials(), start);
    EXPECT_TRUE(rig.Reports().empty());
    EXPECT_TRUE(rig.Calls("sound ").empty());
    EXPECT_TRUE(rig.Calls("tip ").empty());
}

TEST_F(SafeTest, DigitsArePrintedInBlackOverTheWindows)
{
    DrawTest::BlockFont font;
    // The font is swapped for the one drawing and restored before the first ASSERT, since a failed
    // one returns while the global would still point at the local font.
    Tesk::Font* saved = Tesk::FONT_CORVANE;
    Tesk::FONT_CORVANE = &font;
    // The digits take the alpha of the scene, so 200 must come back in their colour.
    mRig.driver.Scene(0)->mAlpha = 200;
    mRig.driver.Draw();
    Tesk::FONT_CORVANE = saved;
    ASSERT_EQ(font.mLines.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(font.mLines[i].text, std::to_string(Safe().Dials()[i]));
        EXPECT_EQ(font.mLines[i].colour, Tesk::Color(0, 0, 0, 200));
    }
    // Centred on 187 + 52 i: each one-glyph text is 6 pixels wide.
    EXPECT_NEAR(font.mLines[0].x + 3, 187, 3);
    EXPECT_EQ(font.mLines[5].x - font.mLines[0].x, 5 * 52);
}
