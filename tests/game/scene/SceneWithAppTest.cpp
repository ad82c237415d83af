/*
 * Loads scenes from real files with an application present, covering pictures, labels and hit
 * tests. Each test writes Data/<scene> into a temporary folder, makes that folder current and only
 * then builds the scene, because the constructor reads its files by relative path. The locals are
 * destroyed in reverse order, so the scene goes first and the old working folder is restored
 * before the TempDir object is destroyed.
 */
#include "KivFile.h"
#include "KivFileWriter.h"
#include "SceneFixtures.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tesk;

namespace
{

KivFileWriter OneObject(const std::string& name)
{
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName(name, {0});
    writer.AddObject({.x = 10, .y = 10, .nameId = 0});
    return writer;
}

} // namespace

TEST(SceneWithApp, PicturesLoadOnceAndMissingOnesStayNull)
{
    TeskTest::TempDir dir;
    SceneTest::WriteSceneFiles(dir.Path(), "hall", OneObject("DOOR"));
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("Data/hall/hall.png"), 8, 8, 0xFF112233));
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("Data/hall/hall_bg.png"), 16, 16, 0xFF445566));
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("Data/hall/leaf.png"), 2, 2, 0xFF00FF00));
    SceneTest::WorkingFolder folder(dir.Path());
    TeskAppBase app;

    // With false as the last argument the sheet waits for LoadImages, but the leaf picture is
    // already there after construction.
    KivFile scene(&app, "hall", false);
    EXPECT_EQ(scene.mSheet, nullptr);
    ASSERT_NE(scene.mLeafImage, nullptr);
    EXPECT_EQ(scene.mLeafImage->GetWidth(), 2);
    scene.LoadImages();
    ASSERT_NE(scene.mSheet, nullptr);
    ASSERT_NE(scene.mBackground, nullptr);
    EXPECT_EQ(scene.mSheetBw, nullptr);
    EXPECT_EQ(scene.mBackground->GetWidth(), 16);
    EXPECT_FALSE(scene.mImagesPending);

    // A second call loads nothing again, even once the missing picture exists.
    Image* sheet = scene.mSheet.get();
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("Data/hall/hall_bw.png"), 8, 8, 0xFF808080));
    scene.LoadImages();
    EXPECT_EQ(scene.mSheet.get(), sheet);
    EXPECT_EQ(scene.mSheetBw, nullptr);

    // The failed search for hall_bw.png is remembered by the first scene only, so a new scene
    // finds the file. Passing true loads the pictures in the constructor.
    KivFile eager(&app, "hall", true);
    EXPECT_NE(eager.mSheet, nullptr);
    EXPECT_NE(eager.mSheetBw, nullptr);
    EXPECT_EQ(eager.HitTest(10, 10, 0), 0);
}

TEST(SceneWithApp, LabelComesFromTheStringTable)
{
    TeskTest::TempDir dir;
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    writer.AddName("OLD_KEY", {0});
    writer.AddName("BOX", {0});
    writer.AddObject({.nameId = 0});
    writer.AddObject({.nameId = 1});
    SceneTest::WriteSceneFiles(dir.Path(), "study", writer);
    SceneTest::WorkingFolder folder(dir.Path());
    TeskAppBase app;
    // The table is keyed by the display name, "Old key" for OLD_KEY, and must be filled before the
    // scene is built, since labels are resolved during construction. BOX has no entry and falls
    // back to its display name.
    app.SetString("Old key", L"Rusty key");

    KivFile scene(&app, "study", false);
    EXPECT_EQ(scene.mObjects[0]->mDisplayName, "Old key");
    EXPECT_EQ(scene.mObjects[0]->mLabel, "Rusty key");
    EXPECT_EQ(scene.mObjects[1]->mLabel, "Box");
}

TEST(SceneWithApp, HitTestLoadsTheObjectsOwnPictureWithoutASheet)
{
    TeskTest::TempDir dir;
    SceneTest::WriteSceneFiles(dir.Path(), "shelf", OneObject("#1BOOK"));
    SceneTest::WorkingFolder folder(dir.Path());
    TeskAppBase app;
    KivFile scene(&app, "shelf", true);
    EXPECT_EQ(scene.mSheet, nullptr);
    // The point is the object's own position, yet without any picture there is no pixel to hit.
    EXPECT_EQ(scene.HitTest(10, 10, 0), -1);

    // Still missing pictures are looked for again.
    EXPECT_TRUE(TeskTest::WriteFilledPng(dir.File("Data/shelf/#1BOOK.png"), 6, 6, 0xFF000000));
    // The object's picture is looked up under the full name, layer prefix included.
    EXPECT_EQ(scene.HitTest(10, 10, 0), 0);
    ASSERT_NE(scene.mObjects[0]->mImage, nullptr);
    EXPECT_EQ(scene.mObjects[0]->mImage->GetWidth(), 6);
    // The point is 4 right of the centre, outside half the frame's width (2) and half the
    // picture's (3).
    EXPECT_EQ(scene.HitTest(14, 10, 0), -1);
}
