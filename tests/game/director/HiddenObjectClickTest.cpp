/*
 * These tests click through the attic's hidden-object scene and read what each click did. A click
 * on a listed object marks it found and starts its flight, a click on a part picks it up to be
 * carried to its target, and a click that hits nothing adds to the miss heat. The outcome shows in
 * the objects' flags, in counters on ScreenSelect and in the sounds and achievements noted by the
 * fake services. The Attic fixture enters the screen first and collects the objects that can be
 * found.
 */
#include "DiaryFixture.h"
#include "GameFixture.h"
#include "KivFile.h"
#include "ScreenSelect.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tesk;
using DirectorTest::GameFixture;
using DirectorTest::OpaquePoint;
using DirectorTest::ScreenPoint;

namespace
{

// A point of the attic far from every object.
constexpr ScreenPoint kEmptySpot{640, 450};

// The attic's hidden-object game, entered.
struct Attic : GameFixture
{
    // mHoSceneItems holds indices into the scene's objects, not pointers. Parts are left out of
    // findable because a click on them picks them up instead of finding them.
    Attic()
    {
        GoTo("ATTIC");
        screen = &Screens().mScreens[static_cast<std::size_t>(ScreenIndex("ATTIC"))];
        for (int index : screen->mHoSceneItems)
            if (!screen->mScene->mObjects[static_cast<std::size_t>(index)]->mIsPart)
                findable.push_back(screen->mScene->mObjects[static_cast<std::size_t>(index)].get());
    }
    // The found mark is bit 0x20 of mFlags. It is set by the click itself, while the object is
    // still at the start of its flight.
    bool IsFound(const SceneObject* object) const { return (object->mFlags & 0x20) != 0; }
    int Count(const std::string& sound) const
    {
        return static_cast<int>(std::count(services.mSounds.begin(), services.mSounds.end(), sound));
    }

    ScreenRecord* screen = nullptr;
    // The listed objects that are no parts, in list order.
    std::vector<SceneObject*> findable;
};

} // namespace

TEST(HiddenObjectClick, AListedObjectIsFoundAndFliesToItsPlace)
{
    Attic game;
    ASSERT_GE(game.findable.size(), 10u);
    SceneObject* object = game.findable[0];
    // The home position is where a found object flies to. No update runs after the click, so the
    // path exists but its progress is still 0.
    object->mHomeX = 100;
    object->mHomeY = 760;
    game.Click(OpaquePoint(*object));
    EXPECT_TRUE(game.IsFound(object));
    ASSERT_NE(object->mFlightPath, nullptr);
    EXPECT_EQ(object->mFlightProgress, 0);
    // Which of the three sounds plays is left open; the sum checks that exactly one did.
    EXPECT_EQ(game.Count("found_1") + game.Count("found_2") + game.Count("found_3"), 1);
    EXPECT_EQ(game.Screens().mFindCount, 1);
    EXPECT_EQ(game.Screens().mMissHeat, 0);
}

TEST(HiddenObjectClick, OnlyTheFirstTwelveShownEntriesCanBeFound)
{
    Attic game;
    KivFile& scene = *game.screen->mScene;
    // Every object of the scene listed, in scene order: the thirteenth is out of reach.
    std::vector<int> list;
    for (std::size_t i = 0; i < 14; ++i)
        list.push_back(static_cast<int>(i));
    game.screen->mHoSceneItems = list;
    SceneObject* thirteenth = scene.mObjects[12].get();
    // Full alpha and a cleared 0x02 bit make sure the object is shown, so its place in the list is
    // the one reason left for refusing it. The refused click counts as a miss of 0.8.
    thirteenth->mAlpha = 255;
    thirteenth->mFlags &= ~0x02;
    game.Click(OpaquePoint(*thirteenth));
    EXPECT_FALSE(game.IsFound(thirteenth));
    EXPECT_FLOAT_EQ(game.Screens().mMissHeat, 0.8f);
    // One entry before it no longer shown: now it is among the twelve.
    scene.mObjects[0]->mAlpha = 0;
    // Object 0 no longer counts once its alpha is 0. Eleven shown entries now stand before index
    // 12, which makes it the twelfth.
    game.Click(OpaquePoint(*thirteenth));
    EXPECT_TRUE(game.IsFound(thirteenth));
}

// Each find raises the count, and the fifth in time grants the achievement and sets the count back
// to 0. The second round needs findable[5] to findable[9], so the scene must have at least ten
// such objects.
TEST(HiddenObjectClick, FiveQuickFindsGrantAchievementFourOnce)
{
    Attic game;
    ScreenSelect& screens = game.Screens();
    for (int i = 0; i < 5; ++i)
        game.Click(OpaquePoint(*game.findable[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(game.services.mAchievements[4]);
    EXPECT_EQ(screens.mFindCount, 0);
    ASSERT_EQ(screens.mAchievementNotices.size(), 1u);
    // The notice is removed so that a second one would be noticed after the next five finds.
    screens.mAchievementNotices.clear();
    // The count starts again; the achievement is already there.
    for (int i = 5; i < 10; ++i)
        game.Click(OpaquePoint(*game.findable[static_cast<std::size_t>(i)]));
    EXPECT_EQ(screens.mFindCount, 0);
    EXPECT_TRUE(screens.mAchievementNotices.empty());
}

TEST(HiddenObjectClick, SlowFindsGrantNothing)
{
    Attic game;
    ScreenSelect& screens = game.Screens();
    game.Click(OpaquePoint(*game.findable[0]));
    // Moving the clock after the first find puts the remaining four outside the time allowed. The
    // count then reaches 5 and stays there, since it is the grant that resets it.
    screens.mFindClock = 10.5f;
    for (int i = 1; i < 5; ++i)
        game.Click(OpaquePoint(*game.findable[static_cast<std::size_t>(i)]));
    EXPECT_FALSE(game.services.mAchievements[4]);
    EXPECT_EQ(screens.mFindCount, 5);
}

TEST(HiddenObjectClick, OnTheHarderSettingTheThirdQuickMissBlocksClicks)
{
    Attic game;
    ScreenSelect& screens = game.Screens();
    game.services.mHardMode = true;
    // The pointer is set to a place other than kEmptySpot, so the checks on mMissX and mMissY show
    // that the mark is put at the services' pointer and not at the clicked point.
    game.services.mPointerX = 123;
    game.services.mPointerY = 456;
    game.Click(kEmptySpot);
    game.Click(kEmptySpot);
    EXPECT_EQ(screens.mMissPenalty, 0);
    EXPECT_EQ(game.Count("MISSED"), 0);
    game.Click(kEmptySpot);
    EXPECT_EQ(screens.mMissPenalty, 2);
    EXPECT_EQ(game.Count("MISSED"), 1);
    EXPECT_EQ(screens.mMissX, 123);
    EXPECT_EQ(screens.mMissY, 456);
    // Blocked: a listed object is not found meanwhile.
    game.Click(OpaquePoint(*game.findable[0]));
    EXPECT_FALSE(game.IsFound(game.findable[0]));
}

// The heat still grows by 0.8 a miss, 4.0 after five, well beyond the three misses that block on
// the harder setting. The setting decides about penalty and sound, not about the heat.
TEST(HiddenObjectClick, OnTheEasySettingMissesAreSilent)
{
    Attic game;
    for (int i = 0; i < 5; ++i)
        game.Click(kEmptySpot);
    EXPECT_EQ(game.Screens().mMissPenalty, 0);
    EXPECT_EQ(game.Count("MISSED"), 0);
    EXPECT_FLOAT_EQ(game.Screens().mMissHeat, 4.0f);
}

// Picking up hides the part and stores it in mCarriedPart; the press on the target that shares its
// ending, here WHEEL, applies it.
TEST(HiddenObjectClick, APartPlacedOnItsTargetStartsItsAnimation)
{
    Attic game;
    // The log has to exist before the clicks, as it collects the apply sound, which does not go
    // through the services' list.
    DiaryTest::SoundLog sounds;
    SceneObject* part = game.Object("ATTIC", "PART_WHEEL");
    SceneObject* target = game.Object("ATTIC", "target_WHEEL");
    game.Click(OpaquePoint(*part));
    EXPECT_EQ(game.Screens().mCarriedPart, part);
    EXPECT_TRUE(part->mHidden);
    game.Click(OpaquePoint(*target));
    EXPECT_EQ(game.Screens().mCarriedPart, nullptr);
    EXPECT_TRUE(game.player.SF.IsSet("PART_APPLIED"));
    EXPECT_EQ(sounds.mPlayed, std::vector<std::string>{"apply/WHEEL"});
    // Both animation objects are shown and started, and neither is left to play a put sound. WHEEL
    // itself stays hidden while they run.
    for (const char* name : {"anim_PART_WHEEL_1", "anim_PART_WHEEL_2"})
    {
        SceneObject* anim = game.Object("ATTIC", name);
        EXPECT_FALSE(anim->mHidden) << name;
        EXPECT_TRUE(anim->mTween->mRunning) << name;
        EXPECT_FALSE(anim->mTween->mPutSound) << name;
    }
    EXPECT_EQ(game.Count("put/default"), 0);
    EXPECT_TRUE(game.Object("ATTIC", "WHEEL")->mHidden);
}

// With no animation objects for GEAR there is nothing to wait for: the object appears fully opaque
// with the default put sound, and the target goes away.
TEST(HiddenObjectClick, APartWithoutAnimationShowsItsObjectAtOnce)
{
    Attic game;
    SceneObject* target = game.Object("ATTIC", "target_GEAR");
    game.Click(OpaquePoint(*game.Object("ATTIC", "PART_GEAR")));
    game.Click(OpaquePoint(*target));
    EXPECT_EQ(game.Count("put/default"), 1);
    SceneObject* gear = game.Object("ATTIC", "GEAR");
    EXPECT_FALSE(gear->mHidden);
    EXPECT_EQ(gear->mAlpha, 255);
    EXPECT_TRUE(target->mHidden);
}

TEST(HiddenObjectClick, APressElsewhereDropsTheCarriedPartAndCountsAMiss)
{
    Attic game;
    SceneObject* part = game.Object("ATTIC", "PART_GEAR");
    game.Click(OpaquePoint(*part));
    ASSERT_EQ(game.Screens().mCarriedPart, part);
    // One press does two things here: it lets go of the part, which is visible again in the scene,
    // and it counts as a miss.
    game.Click(kEmptySpot);
    EXPECT_EQ(game.Screens().mCarriedPart, nullptr);
    EXPECT_FALSE(part->mHidden);
    EXPECT_FLOAT_EQ(game.Screens().mMissHeat, 0.8f);
}

TEST(HiddenObjectClick, UnderTheTutorialLockTheCarriedPartStays)
{
    Attic game;
    SceneObject* part = game.Object("ATTIC", "PART_GEAR");
    game.Click(OpaquePoint(*part));
    // The lock is set after the part is picked up, so the test covers the drop alone.
    game.screen->mScene->mLocked = 1;
    game.Click(kEmptySpot);
    EXPECT_EQ(game.Screens().mCarriedPart, part);
}

TEST(HiddenObjectClick, ThePanelIsNoMiss)
{
    Attic game;
    game.Screens().mMissPenalty = 0;
    // The point lies in the strip at the bottom of the screen, where a press that hits no object
    // adds no heat.
    game.Click({700, 770});
    EXPECT_EQ(game.Screens().mMissHeat, 0);
}
