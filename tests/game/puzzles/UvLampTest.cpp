/*
 * Holds an ultraviolet lamp over a hidden mark and checks when that solves the puzzle and what the
 * player sees. Solving needs the lamp on, the room dark, the puzzle's screen shown and the pointer
 * within reach of the mark; tests take away one condition at a time and then restore it. The
 * pointer is moved first and a frame run after it, since the results are read once the frame is
 * over. Two tests look at drawn pixels instead of reports.
 */
#include "CEventListener.h"
#include "KivFile.h"
#include "PuzzleFixtures.h"
#include "ScreenSelect.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

// The middle of the mark, from which the tests measure their offsets.
constexpr int kMarkX = 858;
constexpr int kMarkY = 607;

class UvLampTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "uv_lamp"), 0);
        ASSERT_NE(mDriver.Puzzle(0), nullptr);
    }

    // The lamp held at the point for one frame.
    void HoldAt(int x, int y)
    {
        mDriver.MouseMove(x, y);
        mDriver.Frame();
    }
};

} // namespace

TEST_F(UvLampTest, SolvesWithinNinetyNinePixelsOfTheMarkOnly)
{
    struct Case
    {
        int dx;
        int dy;
        bool solves;
    };
    // Squared distances around the reach of 9999: 9801, 9941, 9997 in; 10000, 10001 out.
    const Case cases[] = {{99, 0, true},   {0, -99, true},  {71, 70, true},   {86, -51, true},
                          {100, 0, false}, {60, 80, false}, {-1, 100, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        // A solved puzzle stays solved, so each case needs a fresh one. The folder is declared
        // before the driver and so outlives it.
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        ASSERT_EQ(AddFixtureScreen(driver, "uv_lamp"), 0);
        driver.ToggleUvLamp();
        driver.MouseMove(kMarkX + c.dx, kMarkY + c.dy);
        driver.Frame();
        EXPECT_EQ(driver.Host().Reports().size(), c.solves ? 1u : 0u) << c.dx << ", " << c.dy;
    }
}

TEST_F(UvLampTest, ReportsOnceAndStaysSolved)
{
    mDriver.ToggleUvLamp();
    HoldAt(kMarkX + 500, kMarkY);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    HoldAt(kMarkX, kMarkY);
    // Moving within reach, leaving it and coming back are three chances for a second report, and
    // none may come.
    HoldAt(kMarkX + 1, kMarkY);
    HoldAt(kMarkX + 500, kMarkY);
    HoldAt(kMarkX, kMarkY);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_uv_lamp"});
    // Neither skippable nor instructive, and nothing saved.
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
}

TEST_F(UvLampTest, LampOffOrRoomLitCannotSolve)
{
    HoldAt(kMarkX, kMarkY);
    EXPECT_TRUE(mDriver.Host().Reports().empty());

    mDriver.ToggleUvLamp();
    // With this object hidden the room counts as lit, and the lamp on the mark does nothing.
    ASSERT_TRUE(mDriver.Hide("EFFECT_DARK"));
    HoldAt(kMarkX, kMarkY);
    HoldAt(kMarkX - 3, kMarkY + 2);
    EXPECT_TRUE(mDriver.Host().Reports().empty());

    ASSERT_TRUE(mDriver.Show("EFFECT_DARK"));
    // Same point and same lamp as in the failed try, so the darkness was the one thing lacking.
    HoldAt(kMarkX, kMarkY);
    EXPECT_EQ(mDriver.Host().Reports().size(), 1u);
}

TEST_F(UvLampTest, TheMarkShowsOnlyUnderTheLamp)
{
    // A point of the mark, and one of the wall beside it.
    const int x = kMarkX - 40;
    const int y = kMarkY - 20;
    const std::uint32_t wall = 0xFF2A2630u;
    mDriver.Host().Set3D(true);
    HoldAt(kMarkX, kMarkY);
    // The dark room hides the wall and the mark alike.
    EXPECT_EQ(mDriver.PixelAt(x, y), mDriver.PixelAt(x - 100, y));
    // The low byte of a pixel is its blue, and here it must be nearly black.
    EXPECT_LT(mDriver.PixelAt(x, y) & 0xFF, 0x10u) << std::hex << mDriver.PixelAt(x, y);
    mDriver.ToggleUvLamp();
    HoldAt(kMarkX, kMarkY);
    std::uint32_t lit = mDriver.PixelAt(x, y);
    EXPECT_GT(lit & 0xFF, 0x80u) << std::hex << lit;
    // Blue must outweigh red, which sits in bits 16 to 23, so the mark glows bluish and not merely
    // bright.
    EXPECT_GT(lit & 0xFF, (lit >> 16) & 0xFF) << std::hex << lit;
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(x - 100, y), wall)) << std::hex << mDriver.PixelAt(x - 100, y);
}

TEST_F(UvLampTest, LampOnTheMarkLooksAsStored)
{
    mDriver.Host().Set3D(true);
    mDriver.ToggleUvLamp();
    // The offset is 1600 + 400 = 2000 squared, inside the reach, so the stored picture shows the
    // puzzle already solved.
    HoldAt(kMarkX - 40, kMarkY - 20);
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(mDriver.Pixels(), PuzzleDriver::kWidth, PuzzleDriver::kHeight,
                                               "puzzles_uv_lamp_on.png"));
}

TEST(UvLampScreens, APuzzleMadeForAnotherScreenReportsForItsOwnScreenOnceShown)
{
    TeskTest::TempDir dir;
    PuzzleDriver driver(dir.Path());
    std::string error;
    ASSERT_EQ(driver.AddScreen("scene gallery\nobject STATIC_FLOOR\n  solid 8 8 101010FF\n", error), 0)
        << error;
    std::string lamp = PuzzleFixture("uv_lamp");
    int closeUp = driver.AddScreen(lamp, error);
    // The gallery was added first and is screen 0, the one shown at the start.
    ASSERT_EQ(closeUp, 1) << error;
    // A close-up of the gallery, as in the demo: entering it leaves the lamp lit.
    driver.Host().Screens().mScreens[static_cast<std::size_t>(closeUp)].mParent = "gallery";
    // The gallery's script starts the close-up's puzzle while the gallery is shown, the lamp lit
    // and held on the mark.
    driver.ToggleUvLamp();
    driver.MouseMove(kMarkX, kMarkY);
    // The close-up is not shown yet, so its scene is given the lamp's position directly.
    driver.Scene(closeUp)->mLightX = kMarkX;
    driver.Scene(closeUp)->mLightY = kMarkY;
    driver.RunPuzzleStep(closeUp, "uv_lamp");
    driver.Frame();
    // Everything but the screen fits, and still nothing may be reported in the gallery's name.
    EXPECT_TRUE(driver.Host().Reports().empty());
    driver.EnterScreen(closeUp);
    driver.Frame();
    EXPECT_EQ(driver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_uv_lamp"});
}
