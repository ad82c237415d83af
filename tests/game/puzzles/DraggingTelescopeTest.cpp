#include "CEventListener.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "PuzzleFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{

class TelescopeTest : public ::testing::Test
{
protected:
    TeskTest::TempDir mDir;
    PuzzleDriver mDriver{mDir.Path()};
    Tesk::SceneObject* mWall = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(AddFixtureScreen(mDriver, "telescope"), 0);
        mWall = mDriver.Scene(0)->FindObject("WALL");
    }

    // The view's own 2000 x 1200 picture, as the demo's file gives it.
    void GiveTheWallItsPicture()
    {
        auto picture = std::make_unique<Tesk::MemoryImage>();
        picture->Create(2000, 1200);
        mWall->mImage = std::move(picture);
    }

    void Hold(int x, int y, int frames)
    {
        mDriver.MouseDown(x, y);
        for (int i = 0; i < frames; ++i)
            mDriver.Update(1.0f);
    }

    bool Shown(const char* name) { return mDriver.Scene(0)->FindObject(name)->mHidden == 0; }
};

constexpr int kUpX = 320, kUpY = 520, kDownX = 320, kDownY = 640, kLeftX = 240, kLeftY = 580;

} // namespace

TEST_F(TelescopeTest, HoldingTheArrowsReachesTheSpotAndReportsOnce)
{
    GiveTheWallItsPicture();
    EXPECT_FALSE(Shown("UP"));
    // Up moves the picture down by 1.5 pixels a hundredth of a second.
    Hold(kUpX, kUpY, 90);
    EXPECT_FALSE(Shown("UU"));
    EXPECT_TRUE(Shown("UP"));
    EXPECT_EQ(mWall->mY, 240 + 135.0f);
    // A release anywhere stops it and puts the arrow back.
    mDriver.MouseUp(5, 5);
    mDriver.Frame();
    EXPECT_EQ(mWall->mY, 375.0f);
    EXPECT_TRUE(Shown("UU"));
    EXPECT_FALSE(Shown("UP"));
    // Left moves it right; a second press while held changes nothing.
    Hold(kLeftX, kLeftY, 200);
    mDriver.MouseDown(kDownX, kDownY);
    EXPECT_EQ(mWall->mY, 375.0f);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    for (int i = 0; i < 400; ++i)
        mDriver.Update(1.0f);
    // Clamped at the picture's half width, with the spot reported on the way.
    EXPECT_EQ(mWall->mX, 1000.0f);
    EXPECT_EQ(mWall->mY, 375.0f);
    EXPECT_EQ(mDriver.Host().Reports(), std::vector<std::string>{"SOLVED@puzzle_telescope"});
    EXPECT_EQ(mDriver.Host().CallsStartingWith("sound telescope").size(), 2u);
}

TEST_F(TelescopeTest, ThePictureAlwaysCoversTheView)
{
    GiveTheWallItsPicture();
    Hold(kDownX, kDownY, 1000);
    EXPECT_EQ(mWall->mY, -120.0f);
    mDriver.MouseUp(0, 0);
    Hold(400, 580, 1000);
    EXPECT_EQ(mWall->mX, -360.0f);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
}

TEST_F(TelescopeTest, AWallWithoutItsOwnPicturePansUnclampedAndNeverReports)
{
    ASSERT_EQ(mWall->mImage, nullptr);
    Hold(kUpX, kUpY, 85);
    mDriver.MouseUp(0, 0);
    Hold(kLeftX, kLeftY, 1000);
    EXPECT_EQ(mWall->mX, 320 + 1500.0f);
    EXPECT_TRUE(mDriver.Host().Reports().empty());
    EXPECT_FALSE(mDriver.Puzzle(0)->CanSkip());
    EXPECT_EQ(mDriver.Puzzle(0)->GetInstructions(), "");
}

TEST_F(TelescopeTest, TheSceneDrawsTheViewAndThePuzzleNothingOfItsOwn)
{
    // The view's own picture in another colour than the scene's frame of it.
    constexpr std::uint32_t kFrame = 0xFF304060u, kSky = 0xFF203050u;
    GiveTheWallItsPicture();
    auto* sky = static_cast<Tesk::MemoryImage*>(mWall->mImage.get());
    std::fill(sky->GetBits(), sky->GetBits() + 2000 * 1200, kSky);
    sky->NotifyBitsChanged();
    for (bool is3D : {false, true})
    {
        mDriver.Host().Set3D(is3D);
        mDriver.Frame();
        for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 100}, std::pair{639, 479}})
            EXPECT_TRUE(ColourNear(mDriver.PixelAt(x, y), kFrame))
                << x << ", " << y << (is3D ? " in 3D" : "");
        const std::vector<std::uint32_t> before = mDriver.Pixels();
        Tesk::Graphics g(&mDriver.Picture());
        mDriver.Puzzle(0)->Draw(&g);
        EXPECT_TRUE(mDriver.Pixels() == before) << (is3D ? "in 3D" : "");
    }
}
