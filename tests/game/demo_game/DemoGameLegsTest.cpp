// The close-ups of legs the player bends: in the pictures the demo paints, turned as the close-ups
// turn them, every leg meets the body it grows from (and a lower part the end of its upper part)
// with no gap, at the start and in the pose that solves it, and a 2D display draws them so turned
// (the frames are written under the test output folder, demo-game-legs/); and the spider, whose
// puzzle gives no instructions, tells how to play on entering.
#include "DemoGame.h"

#include "CBugPuzzle.h"
#include "CEventListener.h"
#include "CSpider.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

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

const std::string kLegShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-legs";

// A leg and what it grows from: the body, or the upper part whose end is its knee.
struct Growth
{
    const char* part;
    const char* from;
    // The leg lies to the left of its joint.
    bool leftward;
};

const std::vector<Growth> kInsect = {
    {"Leg_2_1", "BUG", true},      {"Leg_2_2", "BUG", false},     {"Leg_2_3", "BUG", true},
    {"Leg_2_4", "BUG", false},     {"Leg_2_5", "BUG", true},      {"Leg_2_6", "BUG", false},
    {"Leg_1_1", "Leg_2_1", true},  {"Leg_1_2", "Leg_2_2", false}, {"Leg_1_3", "Leg_2_3", true},
    {"Leg_1_4", "Leg_2_4", false}, {"Leg_1_5", "Leg_2_5", true},  {"Leg_1_6", "Leg_2_6", false},
};

const std::vector<Growth> kSpider = {
    {"LEG_1", "BODY", true},  {"LEG_2", "BODY", true},  {"LEG_3", "BODY", true},  {"LEG_4", "BODY", true},
    {"LEG_5", "BODY", false}, {"LEG_6", "BODY", false}, {"LEG_7", "BODY", false}, {"LEG_8", "BODY", false},
};

// The alpha of the object's picture at a scene point, the object turned as the scene draws it.
int AlphaAt(Tesk::KivFile& scene, Tesk::SceneObject& object, float x, float y)
{
    return object.SamplePixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                              scene.mSheet.get(), &scene, false);
}

// The way out along a turned leg from its joint, one pixel long.
void Outward(const Tesk::SceneObject& leg, bool leftward, float& dx, float& dy)
{
    const float radians = leg.mRotation * 3.14159265f / 180.0f;
    const float side = leftward ? -1.0f : 1.0f;
    dx = side * std::cos(radians);
    dy = -side * std::sin(radians);
}

// Each leg's picture turns about its joint, which lies where what it grows from ends: the leg is
// drawn from its joint outward, and the body (or the upper part, which ends there) drawn just on
// the other side of it.
void ExpectLegsMeet(Tesk::KivFile& scene, const std::vector<Growth>& growths)
{
    for (const Growth& growth : growths)
    {
        SCOPED_TRACE(growth.part);
        Tesk::SceneObject* part = scene.FindObject(growth.part);
        Tesk::SceneObject* from = scene.FindObject(growth.from);
        ASSERT_TRUE(part != nullptr && from != nullptr);
        float dx = 0, dy = 0;
        Outward(*part, growth.leftward, dx, dy);
        EXPECT_GT(AlphaAt(scene, *part, part->mX + 3 * dx, part->mY + 3 * dy), 128);
        EXPECT_GT(AlphaAt(scene, *part, part->mX + 40 * dx, part->mY + 40 * dy), 128);
        if (std::string(growth.from) == "BUG" || std::string(growth.from) == "BODY")
        {
            const float inward = growth.leftward ? 2.0f : -2.0f;
            EXPECT_GT(AlphaAt(scene, *from, part->mX + inward, part->mY), 128);
            continue;
        }
        float ux = 0, uy = 0;
        Outward(*from, growth.leftward, ux, uy);
        EXPECT_GT(AlphaAt(scene, *from, part->mX - 3 * ux, part->mY - 3 * uy), 128);
        EXPECT_LT(AlphaAt(scene, *from, part->mX + 10 * ux, part->mY + 10 * uy), 32);
    }
}

// Runs the game until no leg turns any more.
void Rest(DemoGame& game, Tesk::KivFile& scene, const std::vector<Growth>& growths)
{
    for (int frame = 0; frame < 500; ++frame)
    {
        std::vector<float> before;
        for (const Growth& growth : growths)
            before.push_back(scene.FindObject(growth.part)->mRotation);
        game.player->Update(1.0f);
        std::vector<float> after;
        for (const Growth& growth : growths)
            after.push_back(scene.FindObject(growth.part)->mRotation);
        if (after == before)
            return;
    }
}

// The screen point in the middle of a leg's drawn half.
void LegPoint(Tesk::KivFile& scene, const Growth& growth, int& x, int& y)
{
    const Tesk::SceneObject& leg = *scene.FindObject(growth.part);
    float dx = 0, dy = 0;
    Outward(leg, growth.leftward, dx, dy);
    const float reach = scene.GetFrameWidth(leg.mFrame) / 4.0f;
    x = static_cast<int>(std::lround(leg.mX + reach * dx)) + scene.mOriginX;
    y = static_cast<int>(std::lround(leg.mY + reach * dy)) + scene.mOriginY;
}

// The scene drawn on a 2D display, and the picture.
Tesk::MemoryImage Draw2D(Tesk::KivFile& scene)
{
    Tesk::MemoryImage picture;
    picture.Create(1280, 800);
    Tesk::Graphics g(&picture);
    g.mIs3D = false;
    g.SetColor(Tesk::Color(0, 0, 0));
    g.FillRect(0, 0, 1280, 800);
    scene.Draw(&g, 0);
    return picture;
}

// On a 2D display each leg is drawn turned as its hit test takes it: from its joint outward along
// its angle, the upper part's end drawn on at its lower part's joint. Where a leg is drawn the
// frame differs from the one drawn without the legs.
void ExpectLegsDrawnTurned(Tesk::KivFile& scene, const std::vector<Growth>& growths, const std::string& shot)
{
    std::filesystem::create_directories(kLegShots);
    Tesk::MemoryImage legs = Draw2D(scene);
    EXPECT_TRUE(DemoGameTest::WriteShot(legs, kLegShots + "/" + shot + ".png"));
    for (const Growth& growth : growths)
        scene.FindObject(growth.part)->mHidden = 1;
    Tesk::MemoryImage bare = Draw2D(scene);
    for (const Growth& growth : growths)
        scene.FindObject(growth.part)->mHidden = 0;
    const auto drawn = [&](float x, float y) {
        const auto at = static_cast<std::size_t>(std::lround(y) + scene.mOriginY) * 1280 +
                        static_cast<std::size_t>(std::lround(x) + scene.mOriginX);
        return legs.GetBits()[at] != bare.GetBits()[at];
    };
    for (const Growth& growth : growths)
    {
        SCOPED_TRACE(growth.part);
        const Tesk::SceneObject& part = *scene.FindObject(growth.part);
        float dx = 0, dy = 0;
        Outward(part, growth.leftward, dx, dy);
        EXPECT_TRUE(drawn(part.mX + 3 * dx, part.mY + 3 * dy)) << "at the joint";
        EXPECT_TRUE(drawn(part.mX + 40 * dx, part.mY + 40 * dy)) << "along the leg";
        if (std::string(growth.from) == "BUG" || std::string(growth.from) == "BODY")
            continue;
        float ux = 0, uy = 0;
        Outward(*scene.FindObject(growth.from), growth.leftward, ux, uy);
        EXPECT_TRUE(drawn(part.mX - 3 * ux, part.mY - 3 * uy)) << "the upper part's end";
    }
}

// A new game past its opening, in the close-up entered from the gallery as a player enters it.
void EnterFromTheGallery(DemoGame& game, const char* closeUp)
{
    game.PassTheIntro();
    game.Enter("GALLERY");
    game.Enter(closeUp);
}

// Turns each of the spider's legs to its solving angle.
void PoseTheSpider(Tesk::KivFile& scene)
{
    for (int leg = 0; leg < CSpider::kLegs; ++leg)
        scene.FindObject(kSpider[static_cast<std::size_t>(leg)].part)->mRotation =
            CSpider::Rule(leg).solution;
}

// Clicks each of the insect's joints where it is drawn until it stands as the pose wants it.
void BendToThePose(DemoGame& game, Tesk::KivFile& scene, CBugPuzzle& bug)
{
    for (int joint = 0; joint < CBugPuzzle::kJoints; ++joint)
    {
        const Growth& growth = *std::find_if(kInsect.begin(), kInsect.end(), [joint](const Growth& g) {
            return std::string(g.part) == CBugPuzzle::JointName(joint);
        });
        for (int click = 0; click < 4 && bug.Angle(joint) != CBugPuzzle::TargetAngle(joint); ++click)
        {
            int x = 0, y = 0;
            LegPoint(scene, growth, x, y);
            bug.MouseDown(x, y, 1);
            Rest(game, scene, kInsect);
        }
        EXPECT_EQ(bug.Angle(joint), CBugPuzzle::TargetAngle(joint)) << growth.part;
    }
}

} // namespace

TEST(DemoGameLegs, TheInsectsLegsMeetTheBodyAndEachOtherTurnedAtTheStartAndInThePose)
{
    DemoGame game;
    EnterFromTheGallery(game, "PUZZLE_BUG");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_BUG");
    Tesk::KivFile& scene = *game.Screen("PUZZLE_BUG").mScene;
    auto* bug = dynamic_cast<CBugPuzzle*>(game.Screen("PUZZLE_BUG").mPuzzle);
    ASSERT_NE(bug, nullptr);
    Rest(game, scene, kInsect);
    {
        SCOPED_TRACE("start");
        ExpectLegsMeet(scene, kInsect);
    }
    // The player's clicks land on the leg's drawn half, never on a clear half lying over it.
    BendToThePose(game, scene, *bug);
    SCOPED_TRACE("pose");
    ExpectLegsMeet(scene, kInsect);
}

TEST(DemoGameLegs, A2DDisplayDrawsTheInsectsLegsTurnedAtTheStartAndInThePose)
{
    DemoGame game;
    EnterFromTheGallery(game, "PUZZLE_BUG");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_BUG");
    Tesk::KivFile& scene = *game.Screen("PUZZLE_BUG").mScene;
    auto* bug = dynamic_cast<CBugPuzzle*>(game.Screen("PUZZLE_BUG").mPuzzle);
    ASSERT_NE(bug, nullptr);
    Rest(game, scene, kInsect);
    {
        SCOPED_TRACE("start");
        ExpectLegsDrawnTurned(scene, kInsect, "insect_start_2d");
    }
    BendToThePose(game, scene, *bug);
    SCOPED_TRACE("pose");
    ExpectLegsDrawnTurned(scene, kInsect, "insect_pose_2d");
}

TEST(DemoGameLegs, A2DDisplayDrawsTheSpidersLegsTurnedAtTheStartAndInThePose)
{
    DemoGame game;
    EnterFromTheGallery(game, "PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    Tesk::KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    {
        SCOPED_TRACE("start");
        ExpectLegsDrawnTurned(scene, kSpider, "spider_start_2d");
    }
    PoseTheSpider(scene);
    SCOPED_TRACE("pose");
    ExpectLegsDrawnTurned(scene, kSpider, "spider_pose_2d");
}

TEST(DemoGameLegs, TheSpidersLegsMeetItsBodyTurnedAtTheStartAndInThePose)
{
    DemoGame game;
    EnterFromTheGallery(game, "PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    Tesk::KivFile& scene = *game.Screen("PUZZLE_SPIDER").mScene;
    {
        SCOPED_TRACE("start");
        ExpectLegsMeet(scene, kSpider);
    }
    PoseTheSpider(scene);
    SCOPED_TRACE("pose");
    ExpectLegsMeet(scene, kSpider);
}

TEST(DemoGameLegs, TheSpiderTellsHowToPlayOnEnteringAsItsPuzzleGivesNoInstructions)
{
    DemoGame game;
    EnterFromTheGallery(game, "PUZZLE_SPIDER");
    ASSERT_EQ(game.ActiveScreen(), "PUZZLE_SPIDER");
    Tesk::ScreenSelect& screens = game.Screens();
    ASSERT_NE(game.Screen("PUZZLE_SPIDER").mPuzzle, nullptr);
    EXPECT_EQ(game.Screen("PUZZLE_SPIDER").mPuzzle->GetInstructions(), "");
    EXPECT_NE(screens.mTipShown, 0);
    EXPECT_EQ(screens.mTipText, game.app->GetString("SPIDER_ENTER_TIP"));
    EXPECT_NE(screens.mTipText.find("leg"), std::string::npos);
}
