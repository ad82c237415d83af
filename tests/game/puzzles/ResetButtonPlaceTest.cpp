// The board puzzles' RESET button hangs 45 pixels below the panel's centre line wherever the game
// screen has placed the panel: the demo's panel rests at y 735, one of another height rests
// elsewhere. The button is drawn and taken there, and nothing of it is left at the other place.
#include "PuzzleFixtures.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::uint32_t kNormal = 0xFF305080u;
constexpr std::uint32_t kHighlight = 0xFF4070B0u;

class ResetButtonPlace : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ResetButtonPlace, TheButtonHangsFromThePanelWhereverTheGameScreenPlacedIt)
{
    const float places[] = {735, 700};
    for (float panelY : places)
    {
        SCOPED_TRACE(panelY);
        TeskTest::TempDir dir;
        PuzzleDriver driver(dir.Path());
        driver.Host().SetString("RESET", "RESET");
        ASSERT_EQ(AddFixtureScreen(driver, GetParam()), 0);
        Tesk::SceneObject* panel = driver.Host().Screens().mPanelObject;
        ASSERT_NE(panel, nullptr);
        panel->mY = panelY;
        driver.Frame();
        const int buttonY = static_cast<int>(panelY) + 45;
        const int elsewhereY = static_cast<int>(panelY == places[0] ? places[1] : places[0]) + 45;
        EXPECT_TRUE(ColourNear(driver.PixelAt(640, buttonY), kNormal))
            << std::hex << driver.PixelAt(640, buttonY);
        EXPECT_FALSE(ColourNear(driver.PixelAt(640, elsewhereY), kNormal));

        driver.MouseMove(640, elsewhereY);
        driver.MouseDown(640, elsewhereY);
        EXPECT_TRUE(driver.Host().CallsStartingWith("sound BUTTON").empty());
        driver.MouseUp(640, elsewhereY);
        driver.MouseMove(640, buttonY);
        driver.Frame();
        EXPECT_TRUE(ColourNear(driver.PixelAt(640, buttonY), kHighlight));
        driver.MouseDown(640, buttonY);
        EXPECT_EQ(driver.Host().CallsStartingWith("sound BUTTON").size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, ResetButtonPlace, ::testing::Values("barndoor", "sokoban", "maze"));

} // namespace
