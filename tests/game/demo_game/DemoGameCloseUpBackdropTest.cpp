// Every puzzle close-up of the demo game, entered from the gallery and drawn as the player sees it,
// must hide the gallery behind it: a background the size of the screen, a framed close-up, or a
// shown object that covers the whole screen. Each frame is written as PNG under the test output
// folder (demo-game-closeups/).
#include "DemoGame.h"

#include "Graphics.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kBackdropShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-closeups";

// Why the close-up hides the gallery, or empty when it does not.
std::string WhatCovers(const KivFile& scene, int width, int height)
{
    // A background smaller than the screen makes the close-up a framed one, a picture in a frame
    // over its parent; one at least the screen's size hides the parent.
    if (scene.mBackground != nullptr)
        return scene.mBackground->GetWidth() < width || scene.mBackground->GetHeight() < height
                   ? "a framed close-up"
                   : "a background of the screen's size";
    for (unsigned i = 0; i < scene.mObjects.size(); ++i)
    {
        const SceneObject& object = *scene.mObjects[i];
        const int w = scene.GetObjectWidth(i);
        const int h = scene.GetObjectHeight(i);
        const float left = object.mX - w / 2.0f;
        const float top = object.mY - h / 2.0f;
        if (object.mHidden == 0 && object.mInvisible == 0 && object.mAlpha >= 255 && left <= 0 && top <= 0 &&
            left + w >= width && top + h >= height)
            return std::string("the object ") + scene.GetObjectName(i);
    }
    return "";
}

TEST(DemoGameCloseUps, EveryPuzzleCloseUpHidesTheGalleryBehindIt)
{
    std::filesystem::remove_all(kBackdropShots);
    std::filesystem::create_directories(kBackdropShots);
    DemoGame game;
    ScreenSelect& screens = game.Screens();
    MemoryImage image;
    image.Create(game.app->mWidth, game.app->mHeight);
    const std::vector<std::string> closeUps = DemoGame::CloseUpList();
    for (const std::string& name : closeUps)
    {
        // Entered as the gallery's door enters it; a close-up left towards another takes two calls.
        const int index = screens.FindScreen(name.c_str());
        screens.GoToScreen(index);
        if (screens.mActiveScreen != index)
            screens.GoToScreen(index);
        ASSERT_EQ(game.ActiveScreen(), name);
        Graphics g(&image);
        screens.Draw(&g);
        EXPECT_TRUE(
            DemoGameTest::WriteShot(image, kBackdropShots + "/" + DemoGameTest::InCase(name, false) + ".png"))
            << name;
        EXPECT_NE(WhatCovers(*screens.GetActiveScreen()->mScene, game.app->mWidth, game.app->mHeight), "")
            << name << " shows the gallery behind it";
    }
    EXPECT_FALSE(closeUps.empty()) << "no close-up listed";
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

} // namespace
