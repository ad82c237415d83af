/*
 * Steps the title screen by hand and checks the order of its splash pictures and scenes, their
 * fades and the effect of clicks. The fixture puts a white picture in IMAGE_SPLASH1280; tests that
 * need more pictures or scenes write them into the tree before Start. UnitsUntil then moves time
 * on, and DrawnCentre reads one pixel of the drawn screen, to be compared with Tinted's pixel for
 * a known grey. Loading is not run: the tests set the app's loading fields themselves.
 */
#include "TitleScreen.h"
#include "Color.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

namespace
{

class TitleScreenTest : public ::testing::Test
{
protected:
    TitleScreenTest()
    {
        // 16 by 10 is 160 pixels, in the same proportions as the 1280 by 800 screen. White makes
        // the drawn pixel show the tint alone.
        mSplash.Create(16, 10);
        std::fill(mSplash.GetBits(), mSplash.GetBits() + 160, 0xFFFFFFFFu);
        Tesk::IMAGE_SPLASH1280 = &mSplash;
        Tesk::IMAGE_SPLASH = nullptr;
    }
    ~TitleScreenTest() override
    {
        // The title screen points at mSplash, so it goes before the global is cleared and the
        // picture destroyed.
        mTitle.reset();
        Tesk::IMAGE_SPLASH1280 = nullptr;
    }

    void Start()
    {
        // The title screen takes a plain pointer to the app, so the game has to exist first.
        mGame = std::make_unique<ShellTest::HeadlessGame>(mTree);
        mTitle = std::make_unique<Tesk::TitleScreen>(mGame->app.get());
    }

    // Units of 10 ms until cond holds, at most limit.
    template <typename Cond> int UnitsUntil(Cond cond, int limit = 5000)
    {
        // The condition is tested before each step, so one that already holds gives 0. Running out
        // of units gives -1 without failing the test, so callers check the state afterwards.
        for (int units = 0; units < limit; ++units)
        {
            if (cond())
                return units;
            mTitle->UpdateFraction(1);
        }
        return -1;
    }

    std::uint32_t DrawnCentre()
    {
        Tesk::MemoryImage screen;
        screen.Create(1280, 800);
        Tesk::Graphics g(&screen);
        mTitle->Draw(&g);
        // Row 400, column 640: index 400 * 1280 + 640 = 512640.
        return screen.GetBits()[400 * 1280 + 640];
    }

    // The centre of a white picture drawn over the screen with colour (grey, grey, grey).
    std::uint32_t Tinted(int grey)
    {
        // Going through the real drawing code gives the exact pixel to expect, with no need to
        // repeat its rounding here.
        Tesk::MemoryImage white;
        white.Create(8, 8);
        std::fill(white.GetBits(), white.GetBits() + 64, 0xFFFFFFFFu);
        Tesk::MemoryImage screen;
        screen.Create(1280, 800);
        Tesk::Graphics g(&screen);
        g.SetFastStretch(true);
        g.SetTintImages(true);
        g.SetColor(Tesk::Color(grey, grey, grey, 255));
        g.DrawImageStretched(&white, 0, 0, 1280, 800);
        return screen.GetBits()[400 * 1280 + 640];
    }

    // Members are destroyed in reverse order: the title screen before its app, the app before the
    // tree and the picture.
    Tesk::MemoryImage mSplash;
    ShellTest::GameTree mTree;
    std::unique_ptr<ShellTest::HeadlessGame> mGame;
    std::unique_ptr<Tesk::TitleScreen> mTitle;
};

TEST_F(TitleScreenTest, WithoutNumberedSplashesTheFinalPictureFollowsAndFades)
{
    mTree.WritePicture("Data/images/splash_final1280", 8, 8, 0xFF00FF00);
    Start();
    EXPECT_EQ(mTitle->mSplash, &mSplash);
    int units = UnitsUntil([&] { return mTitle->mDone; });
    EXPECT_NEAR(units, 667, 1);
    ASSERT_NE(mTitle->mSplash, nullptr);
    EXPECT_EQ(mTitle->mPrevSplash, &mSplash);
    EXPECT_EQ(mTitle->mCrossFade, 255);
    EXPECT_EQ(mTitle->mFadeOut, 3);
    EXPECT_FALSE(mTitle->IsDone());

    // Loading has finished: full brightness until about 1.18 s are left, black from 0.2 s.
    mGame->app->mLoaded = true;
    int done = UnitsUntil([&] { return mTitle->IsDone(); });
    // mFadeOut starts at 3 seconds and loses 0.01 with each 10 ms unit, which makes about 300
    // units.
    EXPECT_NEAR(done, 301, 2);
}

TEST_F(TitleScreenTest, TheFinalPictureDarkensAtTheEnd)
{
    mTree.WritePicture("Data/images/splash_final1280", 8, 8, 0xFFFFFFFF);
    Start();
    mGame->app->mLoaded = true;
    // Waits for the cross-fade to run out, so that the final picture alone decides the pixel.
    UnitsUntil([&] { return mTitle->mDone && mTitle->mCrossFade == 0; });
    EXPECT_EQ(DrawnCentre(), Tinted(255));
    UnitsUntil([&] { return mTitle->mFadeOut <= 0.8f; });
    // One channel is enough, as a white picture under a grey tint has all three equal. With 0.8 s
    // left the fade is part-way between full brightness and black, hence the middle range.
    std::uint32_t grey = DrawnCentre() & 0xFF;
    EXPECT_GT(grey, 100u);
    EXPECT_LT(grey, 160u);
    UnitsUntil([&] { return mTitle->mFadeOut <= 0.19f; });
    EXPECT_EQ(DrawnCentre() & 0xFFFFFF, 0u);
}

TEST_F(TitleScreenTest, AFinalPictureAfterASplashSceneDarkensToo)
{
    Tesk::KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("SPARK", {0});
    writer.AddObject({.x = 10, .y = 10, .nameId = 0});
    mTree.WriteScene("splash_1", writer);
    mTree.WritePicture("Data/splash_1/splash_1", 4, 4, 0xFFFF00FF);
    mTree.WritePicture("Data/images/splash_final1280", 8, 8, 0xFFFFFFFF);
    Start();
    mGame->app->mLoaded = true;
    UnitsUntil([&] { return mTitle->mDone && mTitle->mCrossFade == 0; });
    // The scene is still held as the previous one after the cross-fade, and the final picture has
    // to darken all the same.
    ASSERT_NE(mTitle->mPrevAnim, nullptr);
    EXPECT_EQ(DrawnCentre(), Tinted(255));
    UnitsUntil([&] { return mTitle->mFadeOut <= 0.19f; });
    EXPECT_EQ(DrawnCentre() & 0xFFFFFF, 0u);
}

TEST_F(TitleScreenTest, HalfTheProgressDrawsAtHalfBrightness)
{
    Start();
    Tesk::GameApp& app = *mGame->app;
    app.mLoadingThreadStarted = true;
    app.mNumLoadingThreadTasks = 4;
    app.mCompletedLoadingThreadTasks = 2;
    // Two of four tasks give 255 * 2 / 4 = 127.5, cut to 127. The next check proves that 127 and
    // 128 draw differently, so rounding up would be noticed.
    EXPECT_EQ(DrawnCentre(), Tinted(127));
    EXPECT_NE(Tinted(127), Tinted(128));
    app.mCompletedLoadingThreadTasks = 0;
    EXPECT_EQ(DrawnCentre() & 0xFFFFFF, 0u);
}

TEST_F(TitleScreenTest, ClicksSkipToTheNextSplashAndCutTheFinalOneShort)
{
    // The name is splash number 1 followed by the 1280 suffix, not number 11280.
    mTree.WritePicture("Data/images/splash11280", 8, 8, 0xFF0000FF);
    mTree.WritePicture("Data/images/splash_final1280", 8, 8, 0xFF00FF00);
    Start();
    mTitle->UpdateFraction(10);
    mTitle->MouseDown(5, 5, 1);
    // A click only takes effect with the next update, so one unit is run after it. Eleven units in
    // all are far short of the 667 the first picture would otherwise stay.
    mTitle->UpdateFraction(1);
    EXPECT_EQ(mTitle->mPrevSplash, &mSplash);
    EXPECT_FALSE(mTitle->mDone);
    // A click with -1 as its last argument skips just as one with 1 does.
    mTitle->MouseDown(5, 5, -1);
    mTitle->UpdateFraction(1);
    EXPECT_TRUE(mTitle->mDone);
    mTitle->UpdateFraction(50);
    mTitle->MouseDown(5, 5, 1);
    // About 2.5 s were left, and the click cuts them to 1. The later click finds 0.5 s left and
    // must not raise that back to 1.
    EXPECT_EQ(mTitle->mFadeOut, 1);
    mTitle->UpdateFraction(50);
    mTitle->MouseDown(5, 5, 1);
    EXPECT_FLOAT_EQ(mTitle->mFadeOut, 0.5f);
}

TEST_F(TitleScreenTest, APictureAfterASceneUsesAndDeletesTheSceneOnce)
{
    Tesk::KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("SPARK", {0});
    writer.AddObject({.x = 10,
                      .y = 10,
                      .nameId = 0,
                      .tween = Tesk::SceneTweenRecord{.startMs = 0, .endMs = 500, .targetX = 40}});
    mTree.WriteScene("splash_1", writer);
    mTree.WritePicture("Data/splash_1/splash_1", 4, 4, 0xFFFF00FF);
    mTree.WritePicture("Data/images/splash21280", 8, 8, 0xFF0000FF);
    Start();
    UnitsUntil([&] { return mTitle->mAnim != nullptr; });
    ASSERT_NE(mTitle->mAnim, nullptr);
    EXPECT_EQ(mTitle->mSplash, nullptr);
    EXPECT_EQ(mTitle->mAnim->mObjects[0]->mTween->mRunning, 1);
    // Kept to show that the very same scene object moves from mAnim to mPrevAnim when the picture
    // takes over.
    Tesk::KivFile* scene = mTitle->mAnim;
    UnitsUntil([&] { return mTitle->mSplash != nullptr; });
    EXPECT_EQ(mTitle->mPrevAnim, scene);
    EXPECT_EQ(mTitle->mAnim, nullptr);
    // The pixel does not matter here: drawing has to work while the scene is the outgoing one, and
    // again at the end when neither picture nor scene is left.
    DrawnCentre();
    // The next change deletes the scene; the final picture is missing, so nothing follows it.
    UnitsUntil([&] { return mTitle->mDone; });
    EXPECT_EQ(mTitle->mPrevAnim, nullptr);
    EXPECT_EQ(mTitle->mSplash, nullptr);
    DrawnCentre();
}

} // namespace
