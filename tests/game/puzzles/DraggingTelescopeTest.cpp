#include "CEventListener.h"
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

TEST_F(TelescopeTest, ThePictureShowsOnlyInsideTheViewUnderTheEyepiece)
{
    // The view's own picture, larger than the screen wherever it stands, in another colour than the
    // fixture's plain frame.
    constexpr std::uint32_t kSky = 0xFF203050u, kEyepiece = 0xFFA0C0E0u, kArrow = 0xFF808080u;
    GiveTheWallItsPicture();
    auto* sky = static_cast<Tesk::MemoryImage*>(mWall->mImage.get());
    std::fill(sky->GetBits(), sky->GetBits() + 2000 * 1200, kSky);
    sky->NotifyBitsChanged();
    for (bool is3D : {false, true})
    {
        mDriver.Host().Set3D(is3D);
        mDriver.Frame();
        for (auto [x, y] : {std::pair{0, 0}, std::pair{100, 100}, std::pair{639, 479}, std::pair{639, 0}})
            EXPECT_TRUE(ColourNear(mDriver.PixelAt(x, y), kSky)) << x << ", " << y << (is3D ? " in 3D" : "");
        EXPECT_TRUE(ColourNear(mDriver.PixelAt(290, 240), kEyepiece));
        for (auto [x, y] :
             {std::pair{640, 100}, std::pair{100, 480}, std::pair{1000, 700}, std::pair{500, 520}})
            EXPECT_EQ(mDriver.PixelAt(x, y), 0xFF000000u) << x << ", " << y << (is3D ? " in 3D" : "");
        EXPECT_TRUE(ColourNear(mDriver.PixelAt(kUpX, kUpY), kArrow));
    }
    // Panned to its edge, it still fills the view and nothing beyond it.
    Hold(kLeftX, kLeftY, 1000);
    mDriver.MouseUp(0, 0);
    mDriver.Frame();
    EXPECT_EQ(mWall->mX, 1000.0f);
    EXPECT_TRUE(ColourNear(mDriver.PixelAt(0, 0), kSky));
    EXPECT_EQ(mDriver.PixelAt(700, 5), 0xFF000000u);
}
