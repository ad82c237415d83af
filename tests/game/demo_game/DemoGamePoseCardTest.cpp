// The insect close-up shows the pose that frees the insect, and its instructions point at it: a
// card beside the leaf draws the insect at half size, each part of each leg along the angle the
// puzzle wants of it and along no other angle its joint can take, on a 2D display and through 3D.
// The frames are written under the test output folder (demo-game-pose-card/).
#include "DemoGame.h"

#include "CBugPuzzle.h"
#include "CEventListener.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kCardShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-pose-card";

// Where the card draws the insect: at half size, the close-up's middle at the card's.
constexpr float kCardX = 210;
constexpr float kCardY = 400;
constexpr float kCardScale = 0.5f;

struct CardPoint
{
    float x, y;
};

int JointOf(const std::string& name)
{
    for (int joint = 0; joint < CBugPuzzle::kJoints; ++joint)
        if (name == CBugPuzzle::JointName(joint))
            return joint;
    return -1;
}

// A point the given length out from a joint along a leg turned by the angle (degrees).
CardPoint Along(CardPoint from, bool leftward, float degrees, float length)
{
    const float radians = degrees * 3.14159265f / 180.0f;
    const float side = leftward ? -1.0f : 1.0f;
    return {from.x + side * length * std::cos(radians), from.y - side * length * std::sin(radians)};
}

class PoseCard : public testing::TestWithParam<bool>
{
protected:
    std::uint32_t At(MemoryImage& picture, const KivFile& scene, CardPoint p)
    {
        const int x = static_cast<int>(std::lround(p.x)) + scene.mOriginX;
        const int y = static_cast<int>(std::lround(p.y)) + scene.mOriginY;
        return picture.GetBits()[static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)];
    }

    static bool Ink(std::uint32_t pixel)
    {
        return (pixel >> 16 & 0xFF) < 90 && (pixel >> 8 & 0xFF) < 90 && (pixel & 0xFF) < 90;
    }

    static bool Paper(std::uint32_t pixel)
    {
        return (pixel >> 16 & 0xFF) > 170 && (pixel >> 8 & 0xFF) > 160 && (pixel & 0xFF) > 130;
    }
};

TEST_P(PoseCard, TheInsectCloseUpDrawsThePoseThatFreesItOnACard)
{
    const bool is3D = GetParam();
    DemoGame game;
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter("PUZZLE_BUG");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_BUG");
    KivFile& scene = *game.Screen("PUZZLE_BUG").mScene;
    ASSERT_NE(game.Screen("PUZZLE_BUG").mPuzzle, nullptr);
    EXPECT_NE(game.Screen("PUZZLE_BUG").mPuzzle->GetInstructions().find("as on the card"), std::string::npos)
        << "the instructions point at the card";

    MemoryImage picture;
    picture.Create(1280, 800);
    Graphics g(&picture);
    g.mIs3D = is3D;
    scene.Draw(&g, 0);
    std::filesystem::create_directories(kCardShots);
    EXPECT_TRUE(DemoGameTest::WriteShot(picture, kCardShots + (is3D ? "/bug_3d.png" : "/bug_2d.png")));

    for (int leg = 1; leg <= 6; ++leg)
    {
        const std::string upperName = "Leg_2_" + std::to_string(leg);
        const std::string lowerName = "Leg_1_" + std::to_string(leg);
        SCOPED_TRACE(upperName);
        const SceneObject& upper = *scene.FindObject(upperName.c_str());
        const SceneObject& lower = *scene.FindObject(lowerName.c_str());
        const bool leftward = leg % 2 == 1;
        // Each part's picture is twice its length.
        const float upperLength = scene.GetFrameWidth(upper.mFrame) / 2.0f * kCardScale;
        const float lowerLength = scene.GetFrameWidth(lower.mFrame) / 2.0f * kCardScale;
        const CardPoint joint{kCardX + (upper.mHomeX - 640) * kCardScale,
                              kCardY + (upper.mHomeY - 400) * kCardScale};
        const int upperTarget = CBugPuzzle::TargetAngle(JointOf(upperName));
        const int lowerTarget = CBugPuzzle::TargetAngle(JointOf(lowerName));
        const CardPoint knee = Along(joint, leftward, static_cast<float>(upperTarget), upperLength);
        for (int angle = -30; angle <= 30; angle += 30)
        {
            const std::uint32_t upperMiddle =
                At(picture, scene, Along(joint, leftward, static_cast<float>(angle), upperLength / 2));
            const std::uint32_t lowerMiddle =
                At(picture, scene,
                   Along(knee, leftward, static_cast<float>(upperTarget + angle), lowerLength / 2));
            if (angle == upperTarget)
                EXPECT_TRUE(Ink(upperMiddle)) << "the upper part at " << angle;
            else
                EXPECT_TRUE(Paper(upperMiddle)) << "the upper part at " << angle;
            if (angle == lowerTarget)
                EXPECT_TRUE(Ink(lowerMiddle)) << "the lower part at " << angle;
            else
                EXPECT_TRUE(Paper(lowerMiddle)) << "the lower part at " << angle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, PoseCard, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "3D" : "2D"; });

} // namespace
