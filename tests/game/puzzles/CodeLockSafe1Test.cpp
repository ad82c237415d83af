/*
 * Clicks the buttons of the six-wheel letter safe and checks how its wheels, reports, sounds and
 * drawn letters answer. A button name carries a digit that picks the wheel and a rest that picks
 * the direction, and the first five wheels spell the word. The start letters come from the seeded
 * generator, so the tests compare with the start they read or turn a wheel until it shows what
 * they need.
 */
#include "BlockFont.h"
#include "CSafe1Puzzle.h"
#include "CodeLockSupport.h"
#include "KivFile.h"
#include "PuzzleCodes.h"
#include "ResourceIds.h"
#include "SceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The forward or backward button of wheel i (0 to 5).
std::string Button(int wheel, bool forward)
{
    // Digits run against the wheels: wheel 0 has BUTTON_5_1 and BUTTON_5_2, wheel 5 has BUTTON_0_1
    // and BUTTON_0_2.
    return "BUTTON_" + std::to_string(5 - wheel) + (forward ? "_1" : "_2");
}

} // namespace

TEST(Safe1, DigitFiveWithRestOneTurnsTheFirstWheelForwardOthersBackward)
{
    CodeLockRig rig("safe1");
    auto& safe = rig.As<CSafe1Puzzle>();
    auto start = safe.Wheels();
    rig.Click("BUTTON_5_1");
    EXPECT_EQ(safe.Wheels()[0], start[0] + 1);
    rig.Click("BUTTON_5_2");
    rig.Click("BUTTON_5_2");
    // One step forward and two back leave the wheel one below its start, which is 'Z' if it
    // started at 'A'.
    EXPECT_EQ(safe.Wheels()[0], start[0] - 1 < 'A' ? 'Z' : start[0] - 1);
    // '0' is the sixth wheel.
    rig.Click("BUTTON_0_1");
    EXPECT_EQ(safe.Wheels()[5], start[5] + 1);
    EXPECT_EQ(std::vector<int>(safe.Wheels().begin() + 1, safe.Wheels().begin() + 5),
              std::vector<int>(start.begin() + 1, start.begin() + 5));
}

TEST(Safe1, WheelsWrapBetweenZAndA)
{
    CodeLockRig rig("safe1");
    auto& safe = rig.As<CSafe1Puzzle>();
    while (safe.Wheels()[1] != 'Z')
        rig.Click(Button(1, true).c_str());
    rig.Click(Button(1, true).c_str());
    EXPECT_EQ(safe.Wheels()[1], 'A');
    rig.Click(Button(1, false).c_str());
    EXPECT_EQ(safe.Wheels()[1], 'Z');
}

TEST(Safe1, SpellingTheWordSolvesAndTheSixthWheelDoesNotCount)
{
    CodeLockRig rig("safe1");
    auto& safe = rig.As<CSafe1Puzzle>();
    const std::string word = PuzzleCodes::kSafeWord;
    ASSERT_EQ(word.size(), 5u);
    for (int wheel = 0; wheel < 5; ++wheel)
        while (safe.Wheels()[static_cast<std::size_t>(wheel)] != word[static_cast<std::size_t>(wheel)])
            rig.Click(Button(wheel, true).c_str());
    rig.Run(1);
    auto reports = rig.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "SOLVED@puzzle_safe1");
    // The word is complete only when the last wheel that was off arrives, so the clicks before it
    // must have reported unsolved.
    for (std::size_t i = 0; i + 1 < reports.size(); ++i)
        EXPECT_EQ(reports[i], "UNSOLVED@puzzle_safe1");
    // Turning the sixth wheel leaves the latest report at solved; turning the fifth one breaks the
    // word.
    rig.Click(Button(5, false).c_str());
    EXPECT_EQ(rig.Reports().back(), "SOLVED@puzzle_safe1");
    rig.Click(Button(4, false).c_str());
    EXPECT_EQ(rig.Reports().back(), "UNSOLVED@puzzle_safe1");
}

TEST(Safe1, ButtonHidesWhilePressed)
{
    CodeLockRig rig("safe1");
    rig.Press("BUTTON_3_2");
    EXPECT_EQ(rig.Object("BUTTON_3_2").mHidden, 1);
    EXPECT_EQ(rig.Calls("sound "), std::vector<std::string>{"sound SAFE_BUTTON"});
    // The release lands at (0, 0), away from the button, and must still bring the button back.
    rig.Release();
    EXPECT_EQ(rig.Object("BUTTON_3_2").mHidden, 0);
}

TEST(Safe1, ShortNamesAndDigitsBeyondFiveAreIgnored)
{
    CodeLockRig rig("safe1", 7,
                    "object BUTTON_6_1\n  at 700 170\n  solid 24 18 B89030FF\n"
                    "object BUTTON_9_2\n  at 740 170\n  solid 24 18 B89030FF\n"
                    "object BUTTON_3_\n  at 780 170\n  solid 24 18 B89030FF\n"
                    "object button\n  at 820 170\n  solid 24 18 B89030FF\n");
    auto start = rig.As<CSafe1Puzzle>().Wheels();
    for (const char* name : {"BUTTON_6_1", "BUTTON_9_2", "BUTTON_3_", "button"})
    {
        rig.Press(name);
        EXPECT_EQ(rig.Object(name).mHidden, 0) << name;
        rig.Release();
    }
    rig.Run(1);
    EXPECT_EQ(rig.As<CSafe1Puzzle>().Wheels(), start);
    EXPECT_TRUE(rig.Reports().empty());
    EXPECT_TRUE(rig.Calls("sound ").empty());
}

TEST(Safe1, LettersStepDownAndFadeWithTheDoor)
{
    CodeLockRig rig("safe1");
    DrawTest::BlockFont font;
    Tesk::Font* saved = Tesk::FONT_CORVANEMEDIUM;
    // The global font points at a local object, so it is put back before the first ASSERT, which
    // could leave the test early and keep a dangling pointer.
    Tesk::FONT_CORVANEMEDIUM = &font;
    rig.Object("DOOR_CLOSED").mAlpha = 128;
    rig.driver.Draw();
    Tesk::FONT_CORVANEMEDIUM = saved;
    // Six wheels but five lines: the wheel that does not count is not printed.
    ASSERT_EQ(font.mLines.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(font.mLines[i].text, std::string(1, static_cast<char>(rig.As<CSafe1Puzzle>().Wheels()[i])));
        // 128 x 255 x 0.5 / 256, truncated.
        EXPECT_EQ(font.mLines[i].colour, Tesk::Color(0, 0, 0, 63));
    }
    EXPECT_EQ(font.mLines[4].x - font.mLines[0].x, 538 - 392);
    EXPECT_EQ(font.mLines[1].y - font.mLines[0].y, 5);
    // Four steps of 5 pixels each make 20.
    EXPECT_EQ(font.mLines[4].y - font.mLines[0].y, 20);
}
