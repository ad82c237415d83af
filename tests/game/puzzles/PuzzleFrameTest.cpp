/*
 * Checks PuzzleFrame and PressedButtons on a scene with two solid buttons, one red and one green.
 * The fixture adds that scene to the driver as screen 0, and the frame tests each build their own
 * PuzzleFrame on it under the name CTest. What a frame does is read back from the calls and
 * reports the host has recorded; what pressed buttons do is read from drawn pixels.
 */
#include "PuzzleFrame.h"
#include "KivFile.h"
#include "PressedButtons.h"
#include "PuzzleDriver.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

// The colours here are RRGGBBAA, while pixels read back are 0xAARRGGBB: FF0000FF becomes
// 0xFFFF0000.
const char* const kTwoButtons = "scene keys\n"
                                "object BUTTON_1\n  at 100 100\n  solid 40 40 FF0000FF\n"
                                "object BUTTON_2\n  at 200 100\n  solid 40 40 00FF00FF\n";

class PuzzleFrameTest : public ::testing::Test
{
protected:
    // Must stay declared before mDriver, whose initializer takes this directory's path.
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    Tesk::KivFile* mScene = nullptr;

    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its screen.
        ASSERT_EQ(mDriver.AddScreen(kTwoButtons, error), 0) << error;
        mScene = mDriver.Scene(0);
    }
};

} // namespace

TEST_F(PuzzleFrameTest, MissingRequiredObjectMakesThePuzzleInertWithOneLogLine)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    // The scene says BUTTON_1, so this also shows that the lookup ignores case.
    EXPECT_NE(frame.Require("button_1"), nullptr);
    EXPECT_FALSE(frame.IsInert());
    // Find treats a missing object as optional and leaves the frame working; only a failed Require
    // makes it inert.
    EXPECT_EQ(frame.Find("KNOB"), nullptr);
    EXPECT_FALSE(frame.IsInert());

    EXPECT_EQ(frame.Require("KNOB"), nullptr);
    // The second missing object must add no log line: the single line names KNOB, the first one
    // missed.
    EXPECT_EQ(frame.Require("DIAL"), nullptr);
    EXPECT_TRUE(frame.IsInert());
    std::vector<std::string> logs = mDriver.Host().CallsStartingWith("log ");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("CTest"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("KNOB"), std::string::npos) << logs[0];

    // Without this update an empty report list would prove little, since reports made before the
    // first update are held back anyway.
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
    // Held reports come out in the order they were fired, each with the scene's name after the @.
    EXPECT_EQ(mDriver.Host().Reports(), (std::vector<std::string>{"SOLVED@keys", "UNSOLVED@keys"}));
    // A second update must not send the held reports again: two from before plus one sent at once
    // make three.
    frame.BeginUpdate();
    frame.FireScreenHandler("SOLVED");
    EXPECT_EQ(mDriver.Host().Reports().size(), 3u);
}

TEST_F(PuzzleFrameTest, TipsAndConditionsGoThroughTheHost)
{
    PuzzleFrame frame("CTest", mScene, mDriver.Host());
    mDriver.Host().SetString("LOCKED_TIP", "It will not move.");
    mDriver.Host().SetFlag("DOOR_OPEN");
    mDriver.Host().AddClue("LETTER");
    frame.ShowPuzzleTip("LOCKED_TIP");
    // An unknown id still reaches the host, as a tip with empty text.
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
    // x 150 lies in the gap between the buttons. No hit gives an empty name rather than null, and
    // the index -1.
    EXPECT_STREQ(frame.NameAt(150, 100), "");
    EXPECT_EQ(frame.HitTest(150, 100), -1);
    mScene->mOriginX = 50;
    mScene->mOriginY = 20;
    // The origin is subtracted from screen coordinates: (250 - 50, 120 - 20) is (200, 100), where
    // BUTTON_2 stands.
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
    const std::uint32_t red = 0xFFFF0000u;
    const std::uint32_t green = 0xFF00FF00u;
    const std::uint32_t black = 0xFF000000u;
    struct Case
    {
        PressedButtons::Style style;
        // The buttons' state at rest: drawn, or only hit (invisible).
        std::uint8_t invisibleAtRest;
        // What the two buttons show while the first is pressed, and at rest.
        std::uint32_t pressed[2];
        std::uint32_t rest[2];
    };
    const Case cases[] = {
        {PressedButtons::Style::Hide, 0, {black, green}, {red, green}},
        {PressedButtons::Style::Reveal, 1, {red, black}, {black, black}},
    };
    Tesk::SceneObject* buttons[2] = {mScene->FindObject("BUTTON_1"), mScene->FindObject("BUTTON_2")};
    auto shows = [this](std::uint32_t first, std::uint32_t second) {
        // A new frame has to be drawn first, or the pixels would still show the flags' earlier
        // state.
        mDriver.Frame();
        return ColourNear(mDriver.PixelAt(100, 100), first) && ColourNear(mDriver.PixelAt(200, 100), second);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.style));
        PressedButtons set(c.style);
        for (Tesk::SceneObject* button : buttons)
        {
            // Both cases use the same two scene objects, so the flag is set anew for each style.
            button->mInvisible = c.invisibleAtRest;
            set.Add(button);
        }
        // Null is accepted by Add here and by Press below, and must not change what is shown.
        set.Add(nullptr);
        EXPECT_TRUE(shows(c.rest[0], c.rest[1]));
        set.Press(buttons[0]);
        set.Press(nullptr);
        EXPECT_TRUE(shows(c.pressed[0], c.pressed[1]));
        set.ReleaseAll();
        EXPECT_TRUE(shows(c.rest[0], c.rest[1]));
        // Either way the button still takes clicks at rest.
        EXPECT_EQ(mScene->HitTest(100, 100, 0), 0);
    }
}
