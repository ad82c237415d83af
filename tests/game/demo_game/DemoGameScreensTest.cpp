// Every location of the demo game entered with GoToScreen and drawn as the game screen lays it
// out (a close-up over its parent, the rain outdoors); each picture is written as PNG under the
// test output folder (demo-game/) and must show a lit, varied picture.
#include "DemoGame.h"

#include "EffectSystem.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneText.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kScreenShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game";

// The scene's origin as the game screen places it: centred across when it does not scroll,
// a background lower than 768 rows centred on y = 320.
void PlaceScene(KivFile& scene, int width, int height)
{
    const int bgWidth = scene.mBackground != nullptr ? scene.mBackground->GetWidth() : 1280;
    const int bgHeight = scene.mBackground != nullptr ? scene.mBackground->GetHeight() : 800;
    if (!scene.mScrolls)
        scene.mOriginX = width / 2 - bgWidth / 2;
    scene.mOriginY = scene.mBackground == nullptr ? height / 2 - 400
                     : bgHeight < 768             ? 320 - bgHeight / 2
                                                  : height / 2 - bgHeight / 2;
}

void DrawScene(ScreenSelect& screens, ScreenRecord& record, Graphics& g, float rain)
{
    KivFile& scene = *record.mScene;
    scene.Draw(nullptr, 0);
    PlaceScene(scene, 1280, 800);
    scene.mEffects = screens.mEffects;
    scene.mRain = record.mOutdoor ? rain : 0;
    scene.Draw(&g, 0);
}

// What a person sees of a frame: how many colours, and how bright on average (0..255).
struct Look
{
    std::size_t colours;
    double brightness;
};

Look LookAt(MemoryImage& image)
{
    std::set<std::uint32_t> colours;
    double sum = 0;
    const std::uint32_t* bits = image.GetBits();
    const int count = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < count; ++i)
    {
        colours.insert(bits[i] & 0xFFFFFFu);
        sum += ((bits[i] >> 16 & 0xFF) + (bits[i] >> 8 & 0xFF) + (bits[i] & 0xFF)) / 3.0;
    }
    return {colours.size(), sum / count};
}

// Enters the screen as the game does; a close-up left towards its parent takes two calls.
void Enter(ScreenSelect& screens, int index)
{
    screens.GoToScreen(index);
    if (screens.mActiveScreen != index)
        screens.GoToScreen(index);
}

TEST(DemoGameScreens, EveryLocationIsEnteredAndDrawn)
{
    std::filesystem::remove_all(kScreenShots);
    std::filesystem::create_directories(kScreenShots);
    DemoGame game;
    ScreenSelect& screens = game.Screens();
    EXPECT_EQ(screens.mActiveScreen, screens.FindScreen("HALL"));
    MemoryImage image;
    image.Create(1280, 800);
    Graphics g(&image);
    for (const char* name :
         {"HALL", "DESK", "LIBRARY", "STUDY", "GARDEN", "GALLERY", "CREDITS", "PUZZLE_SAFE", "PUZZLE_GEARS"})
    {
        const int index = screens.FindScreen(name);
        ASSERT_GE(index, 0) << name;
        Enter(screens, index);
        ASSERT_EQ(screens.mActiveScreen, index) << name;
        ScreenRecord& record = screens.mScreens[static_cast<std::size_t>(index)];
        // Let the effects (fire, insects, fog, water) run for a second.
        for (int frame = 0; frame < 100; ++frame)
        {
            record.mScene->Update(1.0f);
            if (screens.mEffects != nullptr)
                screens.mEffects->Update(1.0f, record.mOutdoor != 0);
        }
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 1280, 800);
        if (!record.mParent.empty())
            DrawScene(
                screens,
                screens.mScreens.at(static_cast<std::size_t>(screens.FindScreen(record.mParent.c_str()))), g,
                1.0f);
        DrawScene(screens, record, g, 1.0f);
        if (record.mOutdoor && screens.mEffects != nullptr)
            screens.mEffects->DrawRain(&g, 0, 1.0f, 1.0f, true);
        EXPECT_TRUE(
            DemoGameTest::WriteShot(image, kScreenShots + "/" + DemoGameTest::InCase(name, false) + ".png"))
            << name;
        const Look look = LookAt(image);
        // The puzzle close-ups are drawn in plain colours by their fixtures.
        if (record.mName.rfind("PUZZLE_", 0) != 0)
        {
            EXPECT_GT(look.colours, 2000u) << name << ": a flat picture";
        }
        EXPECT_GT(look.brightness, 20.0) << name << ": too dark to see";
        EXPECT_LT(look.brightness, 200.0) << name << ": washed out";
    }
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

} // namespace
