#include "PuzzleFrame.h"
#include "KivFile.h"
#include "PressedButtons.h"
#include "PuzzleDriver.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

const char* const kTwoButtons = "scene keys\n"
                                "object BUTTON_1\n  at 100 100\n  solid 40 40 FF0000FF\n"
                                "object BUTTON_2\n  at 200 100\n  solid 40 40 00FF00FF\n";

class PuzzleFrameTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    Tesk::KivFile* mScene = nullptr;

    void SetUp() override
    {
        std::string error;
        ASSERT_EQ(mDriver.AddScreen(kTwoButtons, error), 0) << error;
        mScene = mDriver.Scene(0);
    }
};

} // namespace

TEST_F(PuzzleFrameTest, MissingRequiredObjectMakesThePuzzleInertWithOneLogLine)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    EXPECT_NE(frame.Require("button_1"), nullptr);
    EXPECT_FALSE(frame.IsInert());
    EXPECT_EQ(frame.Find("KNOB"), nullptr);
    EXPECT_FALSE(frame.IsInert());

    EXPECT_EQ(frame.Require("KNOB"), nullptr);
    EXPECT_EQ(frame.Require("DIAL"), nullptr);
    EXPECT_TRUE(frame.IsInert());
    std::vector<std::string> logs = mDriver.Host().CallsStartingWith("log ");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("CTest"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("KNOB"), std::string::npos) << logs[0];

    frame.BeginUpdate();
    frame.FireScreenHandler("SOLVED");
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(PuzzleFrameTest, ReportDuringConstructionWaitsForTheFirstUpdate)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    frame.FireScreenHandler("SOLVED");
    frame.FireScreenHandler("UNSOLVED");
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    frame.BeginUpdate();
    EXPECT_EQ(mDriver.Host().Reports(), (std::vector<std::string>{"SOLVED@keys", "UNSOLVED@keys"}));
    frame.BeginUpdate();
    frame.FireScreenHandler("SOLVED");
    EXPECT_EQ(mDriver.Host().Reports().size(), 3u);
}

TEST_F(PuzzleFrameTest, TipsAndConditionsGoThroughTheHost)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    mDriver.Host().mStrings["LOCKED_TIP"] = "It will not move.";
    mDriver.Host().mFlags.insert("DOOR_OPEN");
    mDriver.Host().mClues.insert("LETTER");
    frame.ShowPuzzleTip("LOCKED_TIP");
    frame.ShowPuzzleTip("NO_SUCH_ID");
    EXPECT_EQ(mDriver.Host().CallsStartingWith("tip "),
              (std::vector<std::string>{"tip It will not move.", "tip "}));
    EXPECT_TRUE(frame.AskDirector(PuzzleCondition::IfSet, "DOOR_OPEN"));
    EXPECT_FALSE(frame.AskDirector(PuzzleCondition::IfClear, "DOOR_OPEN"));
    EXPECT_TRUE(frame.AskDirector(PuzzleCondition::IfClear, "DOOR_SHUT"));
    EXPECT_TRUE(frame.AskDirector(PuzzleCondition::IfClue, "LETTER"));
    EXPECT_FALSE(frame.AskDirector(PuzzleCondition::IfClue, "DIARY"));
}

TEST_F(PuzzleFrameTest, HitNamesAndSceneCoordinatesFollowTheOrigin)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    EXPECT_STREQ(frame.NameAt(100, 100), "BUTTON_1");
    EXPECT_STREQ(frame.NameAt(150, 100), "");
    EXPECT_EQ(frame.HitTest(150, 100), -1);
    mScene->mOriginX = 50;
    mScene->mOriginY = 20;
    EXPECT_STREQ(frame.NameAt(250, 120), "BUTTON_2");
    EXPECT_EQ(frame.SceneX(250), 200);
    EXPECT_EQ(frame.SceneY(120), 100);
    frame.TrackPointer(7, 9);
    EXPECT_EQ(frame.PointerX(), 7);
    EXPECT_EQ(frame.PointerY(), 9);
    frame.ShowMagnifier();
    EXPECT_EQ(mDriver.Host().CallsStartingWith("cursor "), (std::vector<std::string>{"cursor magnify"}));
}

TEST_F(PuzzleFrameTest, PressedButtonsChangeOneFlagAndAllComeBack)
{
    Tesk::SceneObject* one = mScene->FindObject("BUTTON_1");
    Tesk::SceneObject* two = mScene->FindObject("BUTTON_2");

    PressedButtons hiding(PressedButtons::Style::Hide);
    hiding.Add(one);
    hiding.Add(two);
    hiding.Add(nullptr);
    hiding.Press(one);
    hiding.Press(nullptr);
    EXPECT_EQ(one->mHidden, 1);
    EXPECT_EQ(two->mHidden, 0);
    mDriver.Frame();
    // The hidden button no longer takes the click: the one below would.
    EXPECT_EQ(mScene->HitTest(100, 100, 0), -1);
    hiding.ReleaseAll();
    EXPECT_EQ(one->mHidden, 0);
    EXPECT_EQ(mScene->HitTest(100, 100, 0), 0);

    one->mInvisible = 1;
    two->mInvisible = 1;
    PressedButtons revealing(PressedButtons::Style::Reveal);
    revealing.Add(one);
    revealing.Add(two);
    revealing.Press(two);
    EXPECT_EQ(two->mInvisible, 0);
    EXPECT_EQ(one->mInvisible, 1);
    mDriver.Frame();
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(200, 100), 0xFF00FF00u)) << std::hex << mDriver.PixelAt(200, 100);
    EXPECT_EQ(mDriver.PixelAt(100, 100), 0xFF000000u);
    revealing.ReleaseAll();
    EXPECT_EQ(two->mInvisible, 1);
}
