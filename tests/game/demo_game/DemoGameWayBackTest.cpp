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
#include "ScriptKeyword.h"
#include "ScriptRecord.h"
#include "ScriptStep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kWayBackShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-ways-back";

struct WayBack
{
    const char* what;
    int x;
    int y;
};

// The ways back the drawn close-up shows, the plainest first.
std::vector<WayBack> VisibleWaysBack(DemoGame& game, ScreenRecord& screen)
{
    std::vector<WayBack> ways;
    KivFile& scene = *screen.mScene;
    const SceneObject* arrow = scene.FindObject("BACK");
    if (arrow == nullptr)
        arrow = scene.FindObject("NAV_BACK");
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
    std::filesystem::remove_all(kWayBackShots);
    std::filesystem::create_directories(kWayBackShots);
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
        EXPECT_TRUE(
            DemoGameTest::WriteShot(image, kWayBackShots + "/" + DemoGameTest::InCase(name, false) + ".png"))
            << name;
        EXPECT_TRUE(taken.has_value())
            << name << " shows " << ways.size() << " ways back and none leads to the gallery";
        EXPECT_FALSE(game.player->SF.IsSet(name + "_DONE")) << name << " was left by solving it";
    }
    EXPECT_FALSE(closeUps.empty()) << "no close-up listed";
    EXPECT_TRUE(game.services->mLog.empty()) << game.services->mLog.front();
}

// The pointer a record's own steps give it (CURSOR), empty without one.
std::string PointerOf(const ScriptRecord& record)
{
    for (const ScriptStep& step : record.mSteps)
        if (step.mKind == CURSOR)
            return step.mArgument;
    return std::string();
}

// An arrow in a close-up's corner is where a player looks for the way back, or one in the bottom
// band where the corner's would be a puzzle piece: it takes the pointer that means leaving, as the
// bottom band does, and a press on it leads to the gallery.
TEST(DemoGameWaysBack, EveryArrowOfACloseUpLeadsBackUnderTheDownPointer)
{
    DemoGame game;
    game.PassTheIntro();
    int arrows = 0;
    for (const std::string& name : DemoGame::CloseUpList())
    {
        game.Enter("GALLERY");
        game.Enter(name.c_str());
        ScreenRecord& screen = game.Screen(name.c_str());
        KivFile& scene = *screen.mScene;
        ScriptRecord* band = game.player->FindRecord("NAV_BACK", &screen);
        if (band != nullptr)
        {
            EXPECT_EQ(PointerOf(*band), "down") << name << ": the bottom band";
        }
        SceneObject* arrow = scene.FindObject("NAV_BACK");
        const char* record = "NAV_BACK";
        if (arrow == nullptr)
        {
            arrow = scene.FindObject("BACK");
            record = "BACK";
        }
        if (arrow == nullptr)
            continue;
        ++arrows;
        ScriptRecord* back = game.player->FindRecord(record, &screen);
        ASSERT_NE(back, nullptr) << name << " has an arrow and no record for it";
        EXPECT_EQ(back->mObject, arrow) << name;
        EXPECT_EQ(PointerOf(*back), "down") << name;
        const int x = static_cast<int>(arrow->mX) + scene.mOriginX;
        const int y = static_cast<int>(arrow->mY) + scene.mOriginY;
        for (int frame = 0; frame < 40; ++frame)
            game.player->Update(1.0f);
        if (arrow->IsPassive())
        {
            // Never pressed itself (its puzzle would take a plain one for a piece): every point
            // of it lies in the bottom band beside the slid-in panel, which leads back.
            const int w = scene.GetFrameWidth(arrow->mFrame);
            const int h = scene.GetFrameHeight(arrow->mFrame);
            int outside = 0;
            for (int py = y - h / 2; py < y + h / 2; ++py)
                for (int px = x - w / 2; px < x + w / 2; ++px)
                    outside +=
                        game.Screens().IsOverPanel(px, py) && !game.Screens().IsOverHud(px, py) ? 0 : 1;
            EXPECT_EQ(outside, 0) << name << ": points of the arrow that do not lead back";
        }
        else
        {
            // Over the top-right corner of the screen, clear of the close-up's own pieces.
            EXPECT_GT(x, game.app->mWidth * 3 / 4) << name;
            EXPECT_LT(y, game.app->mHeight / 4) << name;
        }
        Press(game, x, y);
        EXPECT_EQ(game.ActiveScreen(), "GALLERY") << name << ": the arrow does not lead back";
    }
    EXPECT_GT(arrows, 0) << "no close-up shows an arrow";
}

} // namespace
