// Every tutorial help of the demo scripts, shown as on a screen drawing through 3D and as on a 2D
// display (the arrow turned by its angle in both): the arrow's head, not its tail, is at the point
// the help names. Each picture is written as PNG under the test output folder
// (demo-game-help-arrows/).
#include "DemoGame.h"

#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kArrowShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-help-arrows";

struct Help
{
    int id, x, y, angle, layer;
};

// The HELP steps of the demo's scripts.
std::vector<Help> ScriptHelps()
{
    std::vector<Help> helps;
    const std::regex step("HELP=(\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)");
    const std::filesystem::path scripts = std::string(TESK_TEST_DATA_DIR) + "/../../data/director/scripts";
    for (const auto& entry : std::filesystem::directory_iterator(scripts))
    {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        for (std::sregex_iterator it(all.begin(), all.end(), step), end; it != end; ++it)
            helps.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]),
                             std::stoi((*it)[4]), std::stoi((*it)[5])});
    }
    return helps;
}

class DemoGameHelpArrow : public testing::TestWithParam<bool>
{
};

TEST_P(DemoGameHelpArrow, EveryScriptedHelpArrowPointsAtItsPoint)
{
    const bool is3D = GetParam();
    std::filesystem::create_directories(kArrowShots);
    const std::vector<Help> helps = ScriptHelps();
    ASSERT_FALSE(helps.empty());
    for (const Help& help : helps)
    {
        const std::string name = "help_" + std::to_string(help.id) + (is3D ? "_3d" : "_2d");
        SCOPED_TRACE(name);
        DemoGame game;
        ScreenSelect& screens = game.Screens();
        screens.ShowHelp(help.id, help.x, help.y, help.angle, help.layer);
        SceneObject* arrow = screens.mTipScene->FindObject("ARROW");
        ASSERT_NE(arrow, nullptr);
        arrow->Show(false);
        screens.mTipScene->FindObject("TIP")->Hide(false);
        std::fill(std::begin(screens.mTipScene->mLayerOffsets), std::end(screens.mTipScene->mLayerOffsets),
                  0.0f);

        MemoryImage picture;
        picture.Create(1280, 800);
        Graphics g(&picture);
        g.mIs3D = is3D;
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 1280, 800);
        screens.mTipScene->Draw(&g, 0);
        EXPECT_TRUE(DemoGameTest::WriteShot(picture, kArrowShots + "/" + name + ".png"));

        // Along the way from the arrow's centre to the point, and across it: the head is the
        // arrow's wide end, so the ink spreads further across on the point's side.
        const float cx = arrow->mX + static_cast<float>(screens.mTipScene->mOriginX);
        const float cy = arrow->mY + static_cast<float>(screens.mTipScene->mOriginY);
        const float tx = static_cast<float>(help.x + screens.mTipScene->mOriginX) - cx;
        const float ty = static_cast<float>(help.y + screens.mTipScene->mOriginY) - cy;
        const float length = std::hypot(tx, ty);
        ASSERT_GT(length, 0.0f);
        float nearSide = 0;
        float farSide = 0;
        int ink = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1280; ++x)
            {
                if ((picture.GetBits()[static_cast<std::size_t>(y) * 1280 + x] & 0xFFFFFF) == 0)
                    continue;
                ++ink;
                const float px = static_cast<float>(x) + 0.5f - cx;
                const float py = static_cast<float>(y) + 0.5f - cy;
                const float along = (px * tx + py * ty) / length;
                const float across = std::abs(px * ty - py * tx) / length;
                float& side = along > 0 ? nearSide : farSide;
                side = std::max(side, across);
            }
        ASSERT_GT(ink, 100) << "the arrow is drawn";
        EXPECT_GT(nearSide, 1.8f * farSide)
            << "widest " << nearSide << " towards the point, " << farSide << " away from it";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, DemoGameHelpArrow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "3D" : "2D"; });

} // namespace
