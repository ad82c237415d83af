// A player can leave every puzzle close-up of the demo game before solving it: entered from the
// gallery and drawn as the player sees it (the panel slid in where the close-up shows its
// instructions), each shows a way back that a press takes: an arrow, the screen beside a framed
// close-up, or a stretch of the bottom band that the panel leaves uncovered. The frame
// of each, with the press marked, is written as PNG under the test output folder
// (demo-game-ways-back/).
#include "DemoGame.h"

#include "CEventListener.h"
#include "Color.h"
#include "Graphics.h"
#include "Image.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-ways-back";

struct WayBack
{
    std::string what;
    int x;
    int y;
};

// The ways back the drawn close-up shows, the plainest first.
std::vector<WayBack> VisibleWaysBack(DemoGame& game, ScreenRecord& screen)
{
    std::vector<WayBack> ways;
    KivFile& scene = *screen.mScene;
    const SceneObject* arrow = scene.FindObject("BACK");
    if (arrow != nullptr && arrow->mHidden == 0 && arrow->mInvisible == 0)
        ways.push_back({"the arrow", static_cast<int>(arrow->mX) + scene.mOriginX,
                        static_cast<int>(arrow->mY) + scene.mOriginY});
    if (scene.mBackground != nullptr && scene.mOriginX > 0)
        ways.push_back({"the screen beside the frame", scene.mOriginX / 2,
                        scene.mOriginY + scene.mBackground->GetHeight() / 2});
    const int width = game.app->mWidth;
    const int height = game.app->mHeight;
    for (int y = height - 1; y > height - 160; y -= 4)
        for (int x : {width / 2, width / 3, 2 * width / 3})
            if (screen.mPuzzle->IsInBottomPanel(y) && !game.Screens().IsOverHud(x, y))
            {
                ways.push_back({"the bottom band", x, y});
                return ways;
            }
    return ways;
}

void Press(DemoGame& game, int x, int y)
{
    ScreenSelect& screens = game.Screens();
    screens.MouseMove(x, y);
    screens.MouseDown(x, y, 1);
    screens.MouseUp(x, y, 1);
    for (int frame = 0; frame < 100 && game.ActiveScreen() != "GALLERY"; ++frame)
        game.player->Update(1.0f);
}

// The close-up as the player sees it, the panel slid to where the close-up keeps it.
void Show(DemoGame& game, MemoryImage& image)
{
    for (int frame = 0; frame < 40; ++frame)
        game.player->Update(1.0f);
    Graphics g(&image);
    game.Screens().Draw(&g);
}

void MarkPress(MemoryImage& image, const WayBack& way)
{
    Graphics g(&image);
    g.SetColor(Color(255, 0, 255));
    g.FillRect(way.x - 6, way.y - 1, 13, 3);
    g.FillRect(way.x - 1, way.y - 6, 3, 13);
}

TEST(DemoGameWaysBack, EveryPuzzleCloseUpShowsAWayBackToTheGallery)
{
    std::filesystem::remove_all(kShots);
    std::filesystem::create_directories(kShots);
    DemoGame game;
    game.PassTheIntro();
    MemoryImage image;
    image.Create(game.app->mWidth, game.app->mHeight);
    const std::vector<std::string> closeUps = DemoGame::CloseUpList();
    for (const std::string& name : closeUps)
    {
        game.Enter("GALLERY");
        game.Enter(name.c_str());
        ASSERT_EQ(game.ActiveScreen(), name);
        ScreenRecord& screen = game.Screen(name.c_str());
        ASSERT_NE(screen.mPuzzle, nullptr) << name;
        Show(game, image);
        const std::vector<WayBack> ways = VisibleWaysBack(game, screen);
        std::optional<WayBack> taken;
        for (const WayBack& way : ways)
        {
            Press(game, way.x, way.y);
            if (game.ActiveScreen() == "GALLERY")
            {
                taken = way;
                break;
            }
            Show(game, image);
        }
        if (taken)
            MarkPress(image, *taken);
        EXPECT_TRUE(DemoGameTest::WriteShot(image, kShots + "/" + DemoGameTest::InCase(name, false) + ".png"))
            << name;
        EXPECT_TRUE(taken.has_value())
            << name << " shows " << ways.size() << " ways back and none leads to the gallery";
        EXPECT_FALSE(game.player->SF.IsSet(name + "_DONE")) << name << " was left by solving it";
    }
    EXPECT_FALSE(closeUps.empty()) << "no close-up listed";
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

} // namespace
