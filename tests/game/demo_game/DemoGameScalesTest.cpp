// The scales close-up as the player meets it in the gallery: the pans hang from the beam's ends
// in 2D and in 3D (the beam turned on both), at rest and at both extreme tilts.
// Each picture is written as PNG under the test output folder (demo-game-scales/).
#include "DemoGame.h"

#include "CEventListener.h"
#include "Graphics.h"
#include "Intro.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

const std::string kScalesShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-scales";
// The colour the pans' cords are painted in.
constexpr int kCord[] = {122, 86, 46};
// The pans' cord runs up from above a weight standing on the pan (its top is 90 pixels above).
constexpr int kAboveWeight = 106;

bool IsCord(std::uint32_t pixel)
{
    const int channels[] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                            static_cast<int>(pixel & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(channels[i] - kCord[i]) > 12)
            return false;
    return true;
}

class ScalesCloseUp : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(kScalesShots);
        sGame = new DemoGame();
        sGame->PassTheIntro();
    }
    static void TearDownTestSuite()
    {
        delete sGame;
        sGame = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(sGame->player->mIntro, nullptr);
        sGame->Enter("GALLERY");
        sGame->Enter("PUZZLE_SCALES");
        ASSERT_EQ(sGame->ActiveScreen(), "PUZZLE_SCALES");
        mScreen = &sGame->Screen("PUZZLE_SCALES");
        ASSERT_NE(mScreen->mPuzzle, nullptr);
        ASSERT_TRUE(mScreen->mPuzzle->CanSkip());
    }

    SceneObject& Object(const char* name) { return *mScreen->mScene->FindObject(name); }

    // A press and release at a scene point, as the player gives it.
    void Click(float x, float y)
    {
        const int sx = static_cast<int>(x) + mScreen->mScene->mOriginX;
        const int sy = static_cast<int>(y) + mScreen->mScene->mOriginY;
        ScreenSelect& screens = sGame->Screens();
        screens.MouseMove(sx, sy);
        screens.MouseDown(sx, sy, 1);
        screens.MouseUp(sx, sy, 1);
        sGame->player->Update(1.0f);
    }

    // Carries a weight from a place to the point a weight stands on a pan, 60 pixels above it.
    void ToPan(std::pair<float, float> from, const char* pan)
    {
        Click(from.first, from.second);
        Click(Object(pan).mX, Object(pan).mY - 60);
    }

    // Runs the game until the beam has come to the angle.
    void SwingTo(float angle)
    {
        for (int frame = 0; frame < 1000 && Object("BAR").mRotation != angle; ++frame)
            sGame->player->Update(1.0f);
        ASSERT_EQ(Object("BAR").mRotation, angle);
    }

    void Draw(MemoryImage& image, bool is3D, bool withBeam)
    {
        image.Create(1280, 800);
        Graphics g(&image);
        g.mIs3D = is3D;
        g.SetColor(Color(0, 0, 0));
        g.FillRect(0, 0, 1280, 800);
        Object("BAR").mHidden = withBeam ? 0 : 1;
        mScreen->mScene->Draw(&g, 0);
        mScreen->mPuzzle->Draw(&g);
        Object("BAR").mHidden = 0;
    }

    // Above each pan's centre an unbroken cord runs up into the beam, which covers its top: the
    // first pixel that is not cord is one the beam draws, and above the beam no cord shows.
    void ExpectPansHang(const std::string& shot)
    {
        for (bool is3D : {false, true})
        {
            const std::string name = shot + (is3D ? "_3d" : "_2d");
            MemoryImage picture;
            MemoryImage withoutBeam;
            Draw(picture, is3D, true);
            Draw(withoutBeam, is3D, false);
            EXPECT_TRUE(DemoGameTest::WriteShot(picture, kScalesShots + "/" + name + ".png")) << name;
            for (const char* pan : {"LEFT", "RIGHT"})
            {
                const int x = static_cast<int>(Object(pan).mX) + mScreen->mScene->mOriginX;
                int y = static_cast<int>(Object(pan).mY) - kAboveWeight + mScreen->mScene->mOriginY;
                auto at = [x](MemoryImage& image, int row) {
                    return image
                        .GetBits()[static_cast<std::size_t>(row) * 1280 + static_cast<std::size_t>(x)];
                };
                ASSERT_TRUE(IsCord(at(picture, y))) << name << " " << pan << ": no cord above the pan";
                while (y > 0 && IsCord(at(picture, y)))
                    --y;
                EXPECT_NE(at(picture, y), at(withoutBeam, y))
                    << name << " " << pan << ": the cord stops short of the beam at y = " << y;
                EXPECT_TRUE(IsCord(at(withoutBeam, y)))
                    << name << " " << pan << ": the cord's top lies level with the beam's edge at y = " << y;
                while (y > 0 && at(picture, y) != at(withoutBeam, y))
                    --y;
                EXPECT_FALSE(IsCord(at(picture, y)))
                    << name << " " << pan << ": the cord shows above the beam";
            }
        }
    }

    static DemoGame* sGame;
    ScreenRecord* mScreen = nullptr;
};

DemoGame* ScalesCloseUp::sGame = nullptr;

// Start place i of the weights.
std::pair<float, float> Start(int i)
{
    return {400.0f + 120 * i, 610.0f};
}

} // namespace

TEST_F(ScalesCloseUp, ThePansHangFromTheBeamAtRestAndAtBothExtremeTilts)
{
    ExpectPansHang("rest");
    // The weight of mass 3 alone on the left pan lowers it as far as it goes, then alone on the right.
    ToPan(Start(2), "LEFT");
    ASSERT_NO_FATAL_FAILURE(SwingTo(15));
    ExpectPansHang("left_down");
    ToPan({Object("LEFT").mX, Object("LEFT").mY - 60}, "RIGHT");
    ASSERT_NO_FATAL_FAILURE(SwingTo(-15));
    ExpectPansHang("right_down");
}

// The game draws the painted scene in place of the puzzle's plain one: the puzzle, its tests and
// its solver rely on the same objects, in the same order and places; the way back comes last.
TEST_F(ScalesCloseUp, ThePaintedSceneHoldsThePlainScenesObjectsInTheirPlaces)
{
    std::ifstream file(std::string(TESK_TEST_DATA_DIR) + "/../../data/puzzles/scales.txt");
    ASSERT_TRUE(file) << "no plain scales scene";
    std::vector<std::tuple<std::string, float, float>> plain;
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "object")
        {
            std::string name;
            words >> name;
            plain.emplace_back(name, 0.0f, 0.0f);
        }
        else if (keyword == "at" && !plain.empty())
            words >> std::get<1>(plain.back()) >> std::get<2>(plain.back());
    }
    plain.emplace_back("NAV_BACK", 1220.0f, 50.0f);
    std::vector<std::tuple<std::string, float, float>> painted;
    const KivFile& scene = *mScreen->mScene;
    for (const auto& object : scene.mObjects)
        painted.emplace_back(scene.GetName(object->mNameId), object->mHomeX, object->mHomeY);
    EXPECT_EQ(painted, plain);
}
