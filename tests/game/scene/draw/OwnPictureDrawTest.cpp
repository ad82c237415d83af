/*
 * Covers scenes that have frame rectangles but no sheet, where each object draws a picture file of
 * its own. The fixture writes the scene files and loads them with a real application; each test
 * then puts PNG files into the scene's folder before drawing. Pictures are looked up during the
 * draw, so files may appear after the scene is loaded. The last test makes sure that object names
 * cannot lead the lookup out of that folder.
 */
#include "../SceneFixtures.h"
#include "DrawFixtures.h"
#include "KivFile.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tesk;
using DrawTest::Canvas;
using DrawTest::ColourNear;

namespace
{

// A scene "shelf" with frame rectangles but no sheet picture: "#1BOOK" at (100, 50) and
// "VASE" at (300, 50), both on a 4 x 4 frame.
struct SheetlessScene
{
    TeskTest::TempDir dir;
    std::unique_ptr<SceneTest::WorkingFolder> folder;
    // Declared before the scene, which holds a pointer to it and so must be destroyed first.
    TeskAppBase app;
    std::unique_ptr<KivFile> scene;

    SheetlessScene()
    {
        KivFileWriter writer;
        writer.AddFrameRect({0, 0, 4, 4});
        writer.AddName("#1BOOK", {0});
        writer.AddName("VASE", {0});
        writer.AddObject({.x = 100, .y = 50, .nameId = 0});
        writer.AddObject({.x = 300, .y = 50, .nameId = 1});
        SceneTest::WriteSceneFiles(dir.Path(), "shelf", writer);
        folder = std::make_unique<SceneTest::WorkingFolder>(dir.Path());
        // Built directly rather than with LoadScene, which marks the pictures as already loaded
        // and would bypass the lookup under test.
        scene = std::make_unique<KivFile>(&app, "shelf", false);
    }
};

TEST(OwnPictureDraw, SceneWithoutSheetDrawsEachObjectFromItsOwnWholePicture)
{
    SheetlessScene s;
    // The file carries the object's full name, including the "#1" prefix.
    EXPECT_TRUE(TeskTest::WriteFilledPng(s.dir.File("Data/shelf/#1BOOK.png"), 6, 8, 0xFF00FF00));
    EXPECT_TRUE(TeskTest::WriteFilledPng(s.dir.File("Data/shelf/VASE.png"), 12, 2, 0xFF0000FF));
    Canvas canvas;
    s.scene->Draw(&canvas.g, 0);
    ASSERT_EQ(s.scene->mSheet, nullptr);
    // The whole picture, not the 4 x 4 frame, centred on the object.
    EXPECT_EQ(canvas.CountLit(0, 0, 200, 200), 6 * 8);
    EXPECT_EQ(canvas.CountLit(97, 46, 6, 8), 6 * 8);
    EXPECT_EQ(canvas.CountLit(294, 49, 12, 2), 12 * 2);
    EXPECT_TRUE(ColourNear(canvas.At(294, 49), 0xFF0000FF));
}

TEST(OwnPictureDraw, MissingPictureDrawsNothingAndIsLookedForAgainNextDraw)
{
    SheetlessScene s;
    Canvas before;
    s.scene->Draw(&before.g, 0);
    EXPECT_EQ(before.LitBounds(), Rect());
    // A failed lookup leaves mImage null and is not remembered, which is why the file written next
    // is found.
    EXPECT_EQ(s.scene->mObjects[0]->mImage, nullptr);

    EXPECT_TRUE(TeskTest::WriteFilledPng(s.dir.File("Data/shelf/#1BOOK.png"), 6, 8, 0xFF00FF00));
    Canvas after;
    s.scene->Draw(&after.g, 0);
    EXPECT_EQ(after.LitBounds(), Rect(97, 46, 6, 8));
    EXPECT_EQ(s.scene->mObjects[1]->mImage, nullptr) << "still missing";
}

TEST(OwnPictureDraw, NullGraphicsLoadsTheOwnPictureWithoutDrawing)
{
    SheetlessScene s;
    EXPECT_TRUE(TeskTest::WriteFilledPng(s.dir.File("Data/shelf/VASE.png"), 12, 2, 0xFF0000FF));
    // With no Graphics the object still fetches its picture, so pictures can be loaded ahead of
    // the first visible draw.
    s.scene->mObjects[1]->Draw(nullptr, nullptr, nullptr);
    ASSERT_NE(s.scene->mObjects[1]->mImage, nullptr);
    EXPECT_EQ(s.scene->mObjects[1]->mImage->GetWidth(), 12);
}

TEST(OwnPictureDraw, CentredObjectSitsMidScreen)
{
    SheetlessScene s;
    EXPECT_TRUE(TeskTest::WriteFilledPng(s.dir.File("Data/shelf/VASE.png"), 12, 2, 0xFF0000FF));
    s.app.mWidth = 1280;
    s.scene->mOriginX = 100;
    SceneObject& vase = *s.scene->mObjects[1];
    vase.mCentred = 1;
    Canvas canvas;
    s.scene->Draw(&canvas.g, 0);
    // Draw itself overwrites mX, which was 300: half of the width 1280, less the scene origin 100.
    // With the origin added back, the 12 wide picture starts at 640 - 6 = 634.
    EXPECT_FLOAT_EQ(vase.mX, 640 - 100);
    EXPECT_EQ(canvas.CountLit(634, 49, 12, 2), 12 * 2);
}

TEST(OwnPictureDraw, NamesThatWouldLeaveTheSceneFolderLoadNoPicture)
{
    TeskTest::TempDir dir;
    // A parent folder with either slash, a subfolder and a drive prefix.
    const char* names[] = {"../outside", "..\\outside", "sub/pic", "C:pic"};
    KivFileWriter writer;
    writer.AddFrameRect({0, 0, 4, 4});
    for (std::uint16_t i = 0; i < 4; ++i)
    {
        writer.AddName(names[i], {0});
        writer.AddObject({.x = static_cast<std::int16_t>(100 + 100 * i), .y = 50, .nameId = i});
    }
    SceneTest::WriteSceneFiles(dir.Path(), "shelf", writer);
    // Real pictures are put where these names would lead, so an empty screen means that the name
    // was refused and not that the file was missing.
    for (const char* picture : {"Data/outside.png", "Data/shelf/sub/pic.png", "Data/shelf/C:pic.png"})
    {
        std::filesystem::create_directories(std::filesystem::path(dir.File(picture)).parent_path());
        ASSERT_TRUE(TeskTest::WriteFilledPng(dir.File(picture), 8, 8, 0xFFFF0000));
    }
    SceneTest::WorkingFolder folder(dir.Path());
    TeskAppBase app;
    KivFile scene(&app, "shelf", false);
    ASSERT_EQ(scene.mObjects.size(), 4u);

    Canvas canvas;
    scene.Draw(&canvas.g, 0);
    EXPECT_EQ(canvas.LitBounds(), Rect());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.HitTest(100 + 100 * i, 50, 0), -1) << names[i];
    for (const auto& object : scene.mObjects)
        EXPECT_EQ(object->mImage, nullptr) << scene.GetName(object->mNameId);
}

} // namespace
