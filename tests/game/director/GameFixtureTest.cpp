/*
 * Checks the promises of GameFixture that other tests build on: the screens and their order, the
 * panel members found by name, the half-opaque pictures and a list that depends on the seed alone.
 * Each test starts a fresh game.
 */
#include "GameFixture.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DirectorTest::GameFixture;

TEST(GameFixture, ScreensPanelAndItemsAreThere)
{
    GameFixture game;
    ScreenSelect& screens = game.Screens();
    ASSERT_EQ(screens.mScreens.size(), 4u);
    EXPECT_EQ(screens.mActiveScreen, game.ScreenIndex("HALL"));
    EXPECT_EQ(screens.mScreens[2].mParent, "HALL");
    EXPECT_TRUE(screens.mScreens[3].mIsHoScene);
    // The last diary frame and the last heart are checked because they show that the numbered
    // pieces reach 16 and 7.
    for (SceneObject* member :
         {screens.mPanelObject, screens.mHintButton, screens.mLeftArrow, screens.mRightArrow, screens.mGuide,
          screens.mMenu, screens.mTasks, screens.mLeftTaskActive, screens.mRightTaskActive, screens.mOk,
          screens.mClose, screens.mSlot, screens.mDiaryFrames[0], screens.mDiaryFrames[15],
          screens.mHearts[6]})
        EXPECT_NE(member, nullptr);
    EXPECT_NE(screens.mTipScene->FindObject("ARROW"), nullptr);
    EXPECT_NE(screens.mTipScene->FindObject("TIP"), nullptr);
    EXPECT_NE(screens.mItemsScene->FindObject("OIL"), nullptr);
    EXPECT_EQ(game.Item("OIL")->mMaxUses, 2);
    // A count of -1 means the item has not been given yet.
    EXPECT_EQ(game.Item("KEY")->mUsed, -1);
}

TEST(GameFixture, PicturesAreOpaqueOnTheLeftAndTransparentOnTheRight)
{
    GameFixture game;
    KivFile& hall = *game.Screens().mScreens[0].mScene;
    SceneObject* chest = game.Object("HALL", "CHEST");
    ASSERT_NE(chest, nullptr);
    auto opaque = DirectorTest::OpaquePoint(*chest);
    auto clear = DirectorTest::TransparentPoint(*chest);
    // The two points differ only in x, so the miss on the second comes from the picture's alpha.
    EXPECT_EQ(hall.HitTest(opaque.x, opaque.y, 0), hall.FindObjectIndex("CHEST"));
    EXPECT_EQ(hall.HitTest(clear.x, clear.y, 0), -1);
}

TEST(GameFixture, HiddenObjectListHoldsVisibleEntriesAndTheWheel)
{
    GameFixture game;
    const ScreenRecord& attic = game.Screens().mScreens[3];
    EXPECT_EQ(attic.mHoSceneItems.size(), 12u);
    bool wheel = false;
    for (int index : attic.mHoSceneItems)
    {
        const SceneObject& object = *attic.mScene->mObjects[static_cast<std::size_t>(index)];
        // The list holds indices into mObjects, so entries are matched by the object's address.
        wheel = wheel || &object == game.Object("ATTIC", "WHEEL");
        if (!object.mIsPart)
        {
            EXPECT_FALSE(object.mHidden) << attic.mScene->GetObjectName(&object);
        }
    }
    EXPECT_TRUE(wheel);
    EXPECT_TRUE(game.Object("ATTIC", "PART_WHEEL")->mIsPartLinked);
}

TEST(GameFixture, TheSeedFixesTheList)
{
    GameFixture first(7);
    // Copied before the second game starts. That game seeds the generator again, so what the first
    // one drew does not matter.
    std::vector<int> list = first.Screens().mScreens[3].mHoSceneItems;
    GameFixture second(7);
    EXPECT_EQ(second.Screens().mScreens[3].mHoSceneItems, list);
}
