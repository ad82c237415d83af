/*
 * Constructs a ScreenSelect from small scene folders and checks what it reads, hides, releases and
 * launches. A test that needs scenes writes them into its GameFolder before the ScreenSelect
 * exists, because the constructor already looks up the panel, tip and frame objects. The services
 * are declared ahead of the ScreenSelect that receives their address, so they outlive it. Checks
 * read the members directly instead of drawing anything.
 */
#include "DirectorFixtures.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"
#include "SceneObject.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;
using DirectorTest::FakeServices;
using DirectorTest::GameFolder;

TEST(ScreenSelectBuild, PanelTipAndFramesAreReadAndHidden)
{
    GameFolder folder;
    folder.AddScene("gui_panel",
                    {"PANEL", "MENU", "LARROW", "DIARY_1", "DIARY_16", "HINT_FRAME_3", "RATASK_A"});
    folder.AddScene("Tip", {"ARROW", "TIP"});
    folder.AddScene("frame_small", {"OK", "CLOSE", "CLOSE_PUSHED"});
    FakeServices services;
    ScreenSelect screens(nullptr, nullptr, &services);

    ASSERT_NE(screens.mPanelObject, nullptr);
    // The panel starts with a Y that is 10 less than its home Y.
    EXPECT_EQ(screens.mPanelObject->mHomeY, screens.mPanelObject->mY + 10);
    EXPECT_EQ(screens.mMenu, screens.mPanel->FindObject("MENU"));
    EXPECT_EQ(screens.mLeftArrow, screens.mPanel->FindObject("LARROW"));
    // Object names count from 1 and the array from 0, so DIARY_16 lands in element 15. A name that
    // the scene lacks, such as DIARY_2, leaves a null pointer in its place.
    EXPECT_EQ(screens.mDiaryFrames[0], screens.mPanel->FindObject("DIARY_1"));
    EXPECT_EQ(screens.mDiaryFrames[15], screens.mPanel->FindObject("DIARY_16"));
    EXPECT_EQ(screens.mDiaryFrames[1], nullptr);
    EXPECT_EQ(screens.mHintFrames[2], screens.mPanel->FindObject("HINT_FRAME_3"));
    EXPECT_EQ(screens.mRightTaskActive, screens.mPanel->FindObject("RATASK_A"));
    EXPECT_EQ(screens.mRightArrow, nullptr);
    for (auto& object : screens.mPanel->mObjects)
    {
        EXPECT_EQ(object->mHidden, 1);
        EXPECT_EQ(object->mFadeSpeed, 4);
    }
    for (auto& object : screens.mTipScene->mObjects)
    {
        EXPECT_EQ(object->mHidden, 1);
        EXPECT_EQ(object->mFadeSpeed, 6);
    }
    // Unlike the panel and the tip, this frame is not hidden as a whole: OK stays visible while
    // both CLOSE pictures start hidden.
    EXPECT_EQ(screens.mFrameSmall->FindObject("OK")->mHidden, 0);
    EXPECT_EQ(screens.mFrameSmall->FindObject("CLOSE")->mHidden, 1);
    EXPECT_EQ(screens.mFrameSmall->FindObject("CLOSE_PUSHED")->mHidden, 1);
    EXPECT_EQ(screens.mClueReturnX, 512);
    EXPECT_EQ(screens.mPreviousScreen, -1);
    ASSERT_NE(screens.mEmitter, nullptr);
    EXPECT_EQ(screens.mEmitter->mBlue, 255);
    EXPECT_EQ(screens.mEmitter->mAlpha, 128);

    // A visible help object counts as help shown, also without a box.
    EXPECT_FALSE(screens.IsHelpShown());
    screens.mTipScene->FindObject("ARROW")->mHidden = 0;
    EXPECT_TRUE(screens.IsHelpShown());
}

TEST(ScreenSelectBuild, ReleasingPicturesKeepsScenesAndObjects)
{
    GameFolder folder;
    folder.AddScene("hall", {"LAMP"});
    FakeServices services;
    ScreenSelect screens(nullptr, nullptr, &services);
    std::string fault;
    ScreenRecord* hall = screens.AddScreen("hall", "", &fault);
    ASSERT_NE(hall, nullptr);
    // Imitates a screen whose pictures are loaded: a background, nothing pending and a pixel
    // count. The release has to undo these three and mark the images as pending again, while the
    // object list keeps its one entry.
    hall->mScene->mBackground = std::make_unique<MemoryImage>();
    hall->mScene->mImagesPending = 0;
    hall->mLoadedPixels = 99;
    screens.ReleaseSceneImages();
    EXPECT_EQ(hall->mScene->mBackground, nullptr);
    EXPECT_EQ(hall->mScene->mImagesPending, 1);
    EXPECT_EQ(hall->mLoadedPixels, 0);
    EXPECT_EQ(hall->mScene->mObjects.size(), 1u);
}

TEST(ScreenSelectBuild, AnItemFliesOnACurveToItsSlot)
{
    FakeServices services;
    ScreenSelect screens(nullptr, nullptr, &services);
    ScriptRecord item;
    item.mFlyX = 100;
    item.mFlyY = 100;
    item.mTargetX = 400;
    item.mTargetY = 500;
    // A leftover progress from an earlier flight, which the launch must set back to 0.
    item.mFlightProgress = 0.7f;
    screens.LaunchItemFlight(&item);
    EXPECT_EQ(item.mFlightProgress, 0);
    float start[2];
    float middle[2];
    float end[2];
    item.mFlightPath.Evaluate(0, start);
    item.mFlightPath.Evaluate(0.5f, middle);
    item.mFlightPath.Evaluate(1, end);
    EXPECT_FLOAT_EQ(start[0], 100);
    EXPECT_FLOAT_EQ(start[1], 100);
    EXPECT_FLOAT_EQ(end[0], 400);
    EXPECT_FLOAT_EQ(end[1], 500);
    // The middle control point lies half the distance (250) to one side of the straight line.
    float offLine = std::abs(middle[0] - 250);
    // The line runs 300 across and 400 down, so its length is 500 and its midpoint x is 250. A
    // control point 250 to the side is 200 away horizontally; the curve itself need only bow by
    // more than 50.
    EXPECT_GT(offLine, 50);
}
