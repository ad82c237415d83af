// The web can be solved from what the screen and the words give: a card beside the spider draws
// each leg along the angle the puzzle wants of it and along no other angle the leg can take (on a
// 2D display and through 3D), the tip and the guide send the player to that card, and the hint
// lights a leg that does not yet stand as drawn there. The frames are written under the test
// output folder (demo-game-web/).
#include "DemoGame.h"

#include "CEventListener.h"
#include "CSpider.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"
#include "XmlText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kWebShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-web";

// Where the card draws the spider: at half size, the close-up's middle at the card's.
constexpr float kWebCardX = 210;
constexpr float kWebCardY = 400;
constexpr float kWebCardScale = 0.5f;

struct WebPoint
{
    float x, y;
};

std::string WebLegName(int leg)
{
    return "LEG_" + std::to_string(leg + 1);
}

// On the card, the hip of a leg and a point the given share of its length out at the angle.
WebPoint CardHip(const SceneObject& leg)
{
    return {kWebCardX + (leg.mHomeX - 640) * kWebCardScale, kWebCardY + (leg.mHomeY - 400) * kWebCardScale};
}

WebPoint CardAlong(const KivFile& scene, const SceneObject& leg, bool leftward, float degrees, float share)
{
    // The leg's picture is twice its length.
    const float length = scene.GetFrameWidth(leg.mFrame) / 2.0f * kWebCardScale * share;
    const float radians = degrees * 3.14159265f / 180.0f;
    const float side = leftward ? -1.0f : 1.0f;
    const WebPoint hip = CardHip(leg);
    return {hip.x + side * length * std::cos(radians), hip.y - side * length * std::sin(radians)};
}

float DistanceToSegment(WebPoint p, WebPoint a, WebPoint b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool WebInk(std::uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) < 90 && (pixel >> 8 & 0xFF) < 90 && (pixel & 0xFF) < 90;
}

bool WebPaper(std::uint32_t pixel)
{
    return (pixel >> 16 & 0xFF) > 170 && (pixel >> 8 & 0xFF) > 160 && (pixel & 0xFF) > 130;
}

std::string WebTipShown(DemoGame& game)
{
    return game.Screens().mTipTime > 0 ? game.Screens().mTipText : std::string();
}

class WebCard : public testing::TestWithParam<bool>
{
};

TEST_P(WebCard, TheWebCloseUpDrawsThePoseThatSolvesItOnACardTheWordsPointAt)
{
    const bool is3D = GetParam();
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    EXPECT_NE(WebTipShown(game).find("as on the card"), std::string::npos) << WebTipShown(game);
    std::string guide;
    ASSERT_TRUE(ReadPakText("Data/SG/guide.xml", 1 << 20, guide));
    const std::size_t web = guide.find("Web (");
    ASSERT_NE(web, std::string::npos);
    EXPECT_NE(guide.substr(web, guide.find("</li>", web) - web).find("as on the card"), std::string::npos);

    KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    MemoryImage picture;
    picture.Create(1280, 800);
    Graphics g(&picture);
    g.mIs3D = is3D;
    scene.Draw(&g, 0);
    std::filesystem::create_directories(kWebShots);
    EXPECT_TRUE(DemoGameTest::WriteShot(picture, kWebShots + (is3D ? "/web_3d.png" : "/web_2d.png")));
    const auto at = [&](WebPoint p) {
        const int x = static_cast<int>(std::lround(p.x)) + scene.mOriginX;
        const int y = static_cast<int>(std::lround(p.y)) + scene.mOriginY;
        return picture.GetBits()[static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)];
    };

    // The pose as the card should draw it: each leg from its hip along its solving angle.
    std::vector<std::pair<WebPoint, WebPoint>> drawn;
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
    {
        const SceneObject& object = *scene.FindObject(WebLegName(leg).c_str());
        drawn.push_back({CardHip(object), CardAlong(scene, object, leg < 4, CSpider::Rule(leg).solution, 1)});
    }
    int blank = 0;
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
    {
        SCOPED_TRACE(WebLegName(leg));
        const SceneObject& object = *scene.FindObject(WebLegName(leg).c_str());
        const bool leftward = leg < 4;
        const int solution = static_cast<int>(CSpider::Rule(leg).solution);
        // Every angle the leg can take: its side's range, in swings of 30 degrees.
        for (int angle = leftward ? -60 : -30; angle <= (leftward ? 30 : 60); angle += 30)
        {
            const WebPoint p = CardAlong(scene, object, leftward, static_cast<float>(angle), 0.8f);
            if (angle == solution)
            {
                EXPECT_TRUE(WebInk(at(p))) << "the leg at " << angle;
                continue;
            }
            // Where another leg of the pose crosses, the card is inked by that one.
            bool crossed = false;
            for (std::size_t other = 0; other < drawn.size(); ++other)
                crossed = crossed || (static_cast<int>(other) != leg &&
                                      DistanceToSegment(p, drawn[other].first, drawn[other].second) < 8);
            if (!crossed)
            {
                EXPECT_TRUE(WebPaper(at(p))) << "the leg at " << angle;
                ++blank;
            }
        }
    }
    // Crossings aside, the card leaves the legs' other angles blank.
    EXPECT_GE(blank, 18);
}

INSTANTIATE_TEST_SUITE_P(Displays, WebCard, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "3D" : "2D"; });

// Sets the legs to the pose but for the ones given, and lets the puzzle see it.
void PoseBut(DemoGame& game, const std::vector<std::pair<int, float>>& astray)
{
    KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
        scene.FindObject(WebLegName(leg).c_str())->mRotation = CSpider::Rule(leg).solution;
    for (const auto& [leg, rotation] : astray)
        scene.FindObject(WebLegName(leg).c_str())->mRotation = rotation;
    game.player->Update(1.0f);
}

// The legs the hint lights.
std::vector<std::string> Lit(DemoGame& game)
{
    KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    std::vector<std::string> lit;
    for (const auto& object : scene.mObjects)
        if (object->mParticleBurst)
            lit.emplace_back(scene.GetObjectName(object.get()));
    return lit;
}

void PressWebHint(DemoGame& game)
{
    game.player->fHint = 1;
    game.Screens().mOverHintButton = 1;
    game.Screens().mHintPressed = 1;
    game.Screens().UseHint();
}

TEST(DemoGameWeb, TheHintLightsALegNotYetInItsPlace)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> astray;
        const char* lit;
    };
    // Out of place by one swing each, within their limits.
    const Case cases[] = {
        {"the first leg", {{0, -30}}, "LEG_1"},
        {"the last leg of the left side", {{3, 0}}, "LEG_4"},
        {"a raised leg of the right side", {{4, 60}}, "LEG_5"},
        {"a lowered leg of the right side", {{6, 0}}, "LEG_7"},
        {"two legs, the first of them", {{5, 0}, {6, 0}}, "LEG_6"},
    };
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    // Pressed as soon as the close-up is there: entering it told the screen where the legs stand.
    // As scrambled: a leg out of its place, whichever.
    PressWebHint(game);
    std::vector<std::string> lit = Lit(game);
    ASSERT_EQ(lit.size(), 1u);
    KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    const int scrambled = std::stoi(lit[0].substr(4)) - 1;
    EXPECT_NE(scene.FindObject(lit[0].c_str())->mRotation, CSpider::Rule(scrambled).solution);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PoseBut(game, c.astray);
        game.Screens().StopBursts(true, true);
        PressWebHint(game);
        EXPECT_EQ(Lit(game), std::vector<std::string>{c.lit});
        EXPECT_LT(game.player->fHint, 1.0f) << "a hint was given";
    }
}

} // namespace
