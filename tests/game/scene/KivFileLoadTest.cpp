/*
 * Checks that a scene's tables, object records and tween records come back from loading as
 * KivFileWriter wrote them, and which values the loader derives. In the tables a name owns a run
 * of the shared frame sequence, and each sequence entry is a rectangle index; an object stores a
 * position in its name's run, not a rectangle. The cases load from a writer through LoadScene,
 * except the last, which goes through files in a working folder.
 */
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tesk;
using SceneTest::LoadScene;

namespace
{

// Three rectangles, sequence 2, 0, 1; names A (first 0) and B (first 2).
KivFileWriter ThreeFrameWriter()
{
    KivFileWriter writer;
    for (int i = 0; i < 3; ++i)
        writer.AddFrameRect({static_cast<std::int16_t>(10 * i), 0, static_cast<std::int16_t>(10 * i + 8), 6});
    writer.AddName("A", {2, 0});
    writer.AddName("B", {1});
    return writer;
}

} // namespace

TEST(KivFileLoad, SequenceArithmetic)
{
    auto scene = LoadScene(ThreeFrameWriter());
    ASSERT_TRUE(scene->mLoaded);
    // A's run ends where B's begins, 2 - 0 = 2; the last name's run ends with the sequence, 3 - 2
    // = 1. Positions wrap within the run: 3 in A is 3 mod 2 = 1, which holds rectangle 0.
    EXPECT_EQ(scene->GetSequenceLength(0), 2);
    EXPECT_EQ(scene->GetSequenceLength(1), 1);
    EXPECT_EQ(scene->GetSequenceFrame(0, 3), 0);
    EXPECT_EQ(scene->GetSequenceFrame(0, 0), 2);
    EXPECT_EQ(scene->GetSequenceFrame(1, 7), 1);
    // Negative positions wrap to a valid entry.
    EXPECT_EQ(scene->GetSequenceFrame(0, -1), 0);
    EXPECT_EQ(scene->GetSequenceFrame(0, -2), 2);
    // An even position lands on entry 0 of the two, even at the lowest 16-bit value.
    EXPECT_EQ(scene->GetSequenceFrame(0, -32768), 2);
    // Unknown names give no frame.
    EXPECT_EQ(scene->GetSequenceLength(2), 0);
    EXPECT_EQ(scene->GetSequenceFrame(2, 0), -1);
    EXPECT_EQ(scene->GetSequenceFrame(-1, 0), -1);
    EXPECT_STREQ(scene->GetName(5), "");
}

TEST(KivFileLoad, FrameRectangles)
{
    auto scene = LoadScene(ThreeFrameWriter());
    EXPECT_EQ(scene->GetFrameWidth(2), 8);
    EXPECT_EQ(scene->GetFrameHeight(2), 6);
    EXPECT_EQ(scene->GetFrameX(2), 20);
    EXPECT_EQ(scene->GetFrameY(2), 0);
    // Rectangles 0 to 2 exist. An index outside them gives size 0 and a null rectangle, so callers
    // of GetFrameRect must check for null.
    EXPECT_EQ(scene->GetFrameWidth(3), 0);
    EXPECT_EQ(scene->GetFrameWidth(-1), 0);
    EXPECT_EQ(scene->GetFrameRect(3), nullptr);
}

TEST(KivFileLoad, NameOfThirtyTwoCharactersIsKeptWhole)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 1, 1});
    std::string longName(32, 'N');
    // A different last character shows up a name cut at 31. The field has room for 32 and no end
    // mark; 33 are refused with -1.
    longName[31] = 'Z';
    ASSERT_EQ(writer.AddName(longName, {0}), 0);
    ASSERT_EQ(writer.AddName(std::string(33, 'X'), {0}), -1);
    writer.AddObject({.nameId = 0});
    auto scene = LoadScene(writer);
    EXPECT_EQ(std::string(scene->GetName(0)), longName);
    EXPECT_EQ(scene->FindObjectIndex(longName.c_str()), 0);
}

TEST(KivFileLoad, ObjectFramePositionBecomesRectangle)
{
    KivFileWriter writer;
    for (int i = 0; i < 8; ++i)
        writer.AddFrameRect({static_cast<std::int16_t>(i), 0, static_cast<std::int16_t>(i + 1), 1});
    writer.AddName("DOOR", {4, 7});
    // Frame 1 is a position in DOOR's run 4, 7, so the rectangle is 7; -1 wraps to the same last
    // entry.
    writer.AddObject({.x = 12, .y = -5, .frame = 1, .scale = 80, .rotation = 45, .nameId = 0, .flags = 0x01});
    writer.AddObject({.frame = -1, .nameId = 0});
    auto scene = LoadScene(writer);
    ASSERT_EQ(scene->mObjects.size(), 2u);
    const SceneObject& door = *scene->mObjects[0];
    EXPECT_EQ(door.mFrame, 7);
    EXPECT_EQ(door.mFramePos, 1);
    EXPECT_EQ(door.mX, 12);
    EXPECT_EQ(door.mY, -5);
    EXPECT_EQ(door.mHomeX, 12);
    EXPECT_EQ(door.mHomeY, -5);
    EXPECT_EQ(door.mScale, 80);
    EXPECT_EQ(door.mRotation, 45);
    EXPECT_EQ(door.mSavedScale, 80);
    EXPECT_EQ(door.mSavedRotation, 45);
    EXPECT_EQ(door.mSavedX, 12);
    EXPECT_EQ(door.mFlags, 0x01);
    EXPECT_EQ(door.mIndex, 0);
    EXPECT_EQ(door.mTween, nullptr);
    EXPECT_EQ(scene->mObjects[1]->mFrame, 7);
    EXPECT_EQ(scene->mObjects[1]->mIndex, 1);
}

TEST(KivFileLoad, TweenRecordsAndDuration)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddFrameRect({4, 0, 8, 4});
    writer.AddName("PLAIN", {0});
    writer.AddName("MOVER", {0, 1});
    writer.mDatWord0 = 7;
    writer.mDatLong = 0xDEADBEEF;
    writer.mDatByte1 = 9;
    writer.AddObject({.x = 1, .nameId = 0});
    SceneObjectRecord mover{.x = 10, .y = 20, .nameId = 1};
    // Times are milliseconds in the record and seconds once loaded, so 1500 becomes 1.5.
    mover.tween = SceneTweenRecord{.startMs = 1500,
                                   .endMs = 2500,
                                   .value = -3,
                                   .fadeMs = 250,
                                   .easing = "exp",
                                   .targetX = 100,
                                   .targetY = 200,
                                   .targetFrame = 1,
                                   .targetScale = 50,
                                   .targetRotation = 90};
    writer.AddObject(mover);
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // Header, two 13-byte records, then one tween record of 4 x 4 + 4 + 3 + 6 x 2 + 1 bytes.
    EXPECT_EQ(dat.size(), 12u + 26u + 36u);

    auto scene = LoadScene(writer);
    ASSERT_EQ(scene->mObjects.size(), 2u);
    EXPECT_EQ(scene->mDatWord0, 7);
    EXPECT_EQ(scene->mDatLong, 0xDEADBEEFu);
    EXPECT_EQ(scene->mDatObjectCount, 2);
    EXPECT_EQ(scene->mDatByte1, 9);
    EXPECT_EQ(scene->mObjects[0]->mTween, nullptr);
    const SceneObject& object = *scene->mObjects[1];
    ASSERT_NE(object.mTween, nullptr);
    // The record sets no flag here; the loaded object with a tween carries 0x04 all the same.
    EXPECT_EQ(object.mFlags, 0x04);
    const ObjectTween& tween = *object.mTween;
    EXPECT_FLOAT_EQ(tween.mStart, 1.5f);
    EXPECT_FLOAT_EQ(tween.mEnd, 2.5f);
    EXPECT_FLOAT_EQ(tween.mFade, 0.25f);
    EXPECT_EQ(tween.mValue, -3);
    EXPECT_EQ(tween.mEasing, "exp");
    EXPECT_EQ(tween.mTargetX, 100);
    EXPECT_EQ(tween.mTargetY, 200);
    EXPECT_EQ(tween.mTargetFrame, 1);
    EXPECT_EQ(tween.mTargetScale, 50);
    EXPECT_EQ(tween.mTargetRotation, 90);
    EXPECT_EQ(tween.mPutSound, 1);
    EXPECT_EQ(tween.mHoldEnd, 1);
    EXPECT_EQ(tween.mRunning, 0);
    // The duration is the tween's end time, 2500 ms, without the fade of 250 ms added.
    EXPECT_FLOAT_EQ(scene->mDuration, 2.5f);
}

TEST(KivFileLoad, CreateTweenWithoutRecordStartsFromObject)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("A", {0});
    writer.AddObject({.x = 3, .y = 4, .scale = 70, .rotation = 10, .nameId = 0});
    auto scene = LoadScene(writer);
    SceneObject& object = *scene->mObjects[0];
    ObjectTween* tween = object.CreateTween(nullptr);
    ASSERT_EQ(tween, object.mTween.get());
    // Without a record the targets copy the object's present values. The object owns the tween;
    // the returned pointer only refers to it.
    EXPECT_EQ(tween->mTargetX, 3);
    EXPECT_EQ(tween->mTargetY, 4);
    EXPECT_EQ(tween->mTargetScale, 70);
    EXPECT_EQ(tween->mTargetRotation, 10);
    EXPECT_EQ(tween->mTargetFrame, 0);
    EXPECT_TRUE(tween->mEasing.empty());
}

TEST(KivFileLoad, EasingNameEndsAtNul)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("A", {0});
    SceneObjectRecord object{.nameId = 0};
    // The explicit length 6 keeps the bytes after the NUL, which a plain literal would lose. The
    // loader must step over all six, though the name ends at three, or targetX would be read from
    // the wrong place.
    object.tween = SceneTweenRecord{.endMs = 10, .easing = std::string("lin\0xx", 6), .targetX = 77};
    writer.AddObject(object);
    auto scene = LoadScene(writer);
    ASSERT_EQ(scene->mObjects.size(), 1u);
    EXPECT_EQ(scene->mObjects[0]->mTween->mEasing, "lin");
    EXPECT_EQ(scene->mObjects[0]->mTween->mTargetX, 77);
}

TEST(KivFileLoad, FilesFromDataFolderAndVariants)
{
    TeskTest::TempDir dir;
    KivFileWriter base = ThreeFrameWriter();
    base.AddObject({.x = 5, .nameId = 0});
    SceneTest::WriteSceneFiles(dir.Path(), "room", base);
    KivFileWriter variant = ThreeFrameWriter();
    variant.AddObject({.x = 6, .nameId = 1});
    variant.AddObject({.x = 7, .nameId = 1});
    SceneTest::WriteSceneFiles(dir.Path(), "room", variant, 2);

    // Scenes are opened by bare name from the working folder. Declared after dir, this is
    // destroyed before it.
    SceneTest::WorkingFolder folder(dir.Path());
    KivFile scene(nullptr, "room", true);
    EXPECT_TRUE(scene.mLoaded);
    EXPECT_FALSE(scene.mImagesPending);
    ASSERT_EQ(scene.mObjects.size(), 1u);
    EXPECT_EQ(scene.mObjects[0]->mX, 5);

    // Loading a variant replaces the objects instead of adding to them: two, not three. A variant
    // without a file fails and leaves no objects, not the former ones.
    EXPECT_TRUE(scene.LoadObjects(2));
    ASSERT_EQ(scene.mObjects.size(), 2u);
    EXPECT_EQ(scene.mObjects[1]->mX, 7);

    EXPECT_FALSE(scene.LoadObjects(3));
    EXPECT_TRUE(scene.mObjects.empty());

    // With false as the last argument the images stay pending, and a scene without files ends up
    // empty and not loaded.
    KivFile missing(nullptr, "nowhere", false);
    EXPECT_FALSE(missing.mLoaded);
    EXPECT_TRUE(missing.mImagesPending);
    EXPECT_TRUE(missing.mObjects.empty());
    EXPECT_EQ(missing.mFrameRectCount, 0);
}
