/*
 * Draws a one-object scene onto a canvas and compares single pixels, or the bounds of the lit
 * area, with values worked out by hand. SpriteScene builds the scene and a sheet whose pixels
 * encode their own coordinates, so a colour read back from the canvas tells which sheet pixel
 * landed there. The tests change fields of the object or the scene, draw, and then read the
 * canvas. Each new drawing gets a fresh Canvas, because leftovers of an earlier one would widen
 * the lit bounds. Canvas(true) draws as a 3D display does, and the plain Canvas as a 2D one.
 */
#include "DrawFixtures.h"
#include "DrawMode.h"
#include "KivFile.h"

#include <gtest/gtest.h>

using namespace Tesk;
using DrawTest::Canvas;
using DrawTest::ColourNear;

namespace
{

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// One object "name" at (100, 50) showing a 10 x 20 frame at (8, 4) of a 64 x 64 sheet. Each
// sheet pixel encodes its own place: red = x, green = y.
struct SpriteScene
{
    std::unique_ptr<KivFile> scene;
    // Points into scene, which owns the object, so it is valid only while that scene is loaded.
    SceneObject* object = nullptr;

    // The frame is given as left, top, right, bottom with the far edges exclusive: {8, 4, 18, 24}
    // is 18 - 8 = 10 wide and 24 - 4 = 20 high.
    explicit SpriteScene(const std::string& name = "box", FrameRect frame = {8, 4, 18, 24})
    {
        KivFileWriter writer;
        writer.AddFrameRect(frame);
        writer.AddName(name, {0});
        writer.AddObject({.x = 100, .y = 50, .nameId = 0});
        scene = DrawTest::LoadScene(writer);
        auto sheet = DrawTest::MakeImage(64, 64);
        // Blue is a constant 0x80, so even sheet pixel (0, 0) is not black and counts as lit.
        // Pixel (8, 4) becomes 0xFF080480.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                sheet->GetBits()[y * 64 + x] =
                    0xFF000080u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8;
        // The pixels were written straight into the image's memory, so the image has to be told
        // about it.
        sheet->NotifyBitsChanged();
        scene->mSheet = std::move(sheet);
        object = scene->mObjects[0].get();
    }

    void Draw(Canvas& canvas) { scene->Draw(&canvas.g, 0); }
};

// Must stay the same formula as the one that fills the sheet in SpriteScene, or every colour check
// here compares with the wrong pixel.
std::uint32_t SheetPixel(int x, int y)
{
    return 0xFF000080u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8;
}

// A black shadow cannot be seen on a black canvas, so the shadow tests start from white.
void PaintWhite(Canvas& canvas)
{
    DrawTest::Fill(*canvas.image, 0, 0, DrawTest::kScreenWidth, DrawTest::kScreenHeight, kWhite);
}

TEST(SpriteDraw, FramePixelsLandAtTheObjectsTopLeft)
{
    SpriteScene s;
    Canvas canvas;
    s.Draw(canvas);
    // The object's position is the centre of its frame: 100 - 10 / 2 = 95 and 50 - 20 / 2 = 40.
    EXPECT_EQ(canvas.LitBounds(), Rect(95, 40, 10, 20));
    EXPECT_TRUE(ColourNear(canvas.At(95, 40), SheetPixel(8, 4)));
    // The opposite corner: 9 right and 19 down from the first pixel, on the canvas (95 + 9, 40 +
    // 19) and on the sheet (8 + 9, 4 + 19).
    EXPECT_TRUE(ColourNear(canvas.At(104, 59), SheetPixel(17, 23)));
}

TEST(SpriteDraw, CropMarginsCutTheFrameAndShiftItByTheLeftAndTopMargins)
{
    SpriteScene s;
    // Leaves 10 - 2 - 1 = 7 columns and 20 - 3 - 4 = 13 rows.
    s.object->mCropLeft = 2;
    s.object->mCropTop = 3;
    s.object->mCropRight = 1;
    s.object->mCropBottom = 4;
    Canvas canvas;
    s.Draw(canvas);
    // The cropped 7 x 13 source starts at the uncropped top-left.
    EXPECT_EQ(canvas.LitBounds(), Rect(95, 40, 7, 13));
    // The first pixel shown is the frame's corner moved in by the margins: (8 + 2, 4 + 3).
    EXPECT_TRUE(ColourNear(canvas.At(95, 40), SheetPixel(10, 7)));

    // 6 + 4 uses up all 10 columns, while the top and bottom margins still leave 13 rows.
    s.object->mCropLeft = 6;
    s.object->mCropRight = 4;
    Canvas empty;
    s.Draw(empty);
    EXPECT_EQ(empty.LitBounds(), Rect()) << "a crop to width 0 draws nothing";

    // A negative margin at the picture's edge reads nothing outside it.
    SpriteScene edge("box", {0, 0, 10, 20});
    // The frame starts at sheet column 0, so this margin asks for columns -4 to -1, which do not
    // exist. The drawn width stays 10.
    edge.object->mCropLeft = -4;
    Canvas widened;
    edge.Draw(widened);
    EXPECT_EQ(widened.LitBounds(), Rect(95, 40, 10, 20));
    EXPECT_TRUE(ColourNear(widened.At(95, 40), SheetPixel(0, 0)));
}

TEST(SpriteDraw, FrameIsClippedToThePicture)
{
    // The frame runs to (70, 78) but the sheet ends at 64, which leaves 64 - 60 = 4 columns and 64
    // - 58 = 6 rows. Centring those gives 100 - 2 = 98 and 50 - 3 = 47.
    SpriteScene s("box", {60, 58, 70, 78});
    Canvas canvas;
    s.Draw(canvas);
    // 4 x 6 pixels remain; placement uses the clipped size.
    EXPECT_EQ(canvas.LitBounds(), Rect(98, 47, 4, 6));
    EXPECT_TRUE(ColourNear(canvas.At(98, 47), SheetPixel(60, 58)));

    // Starts at column 70, right of the whole sheet, so nothing is left after clipping.
    SpriteScene outside("box", {70, 0, 80, 10});
    Canvas none;
    outside.Draw(none);
    EXPECT_EQ(none.LitBounds(), Rect());
}

TEST(SpriteDraw, ScaleStretchesOnlyIn3D)
{
    SpriteScene s;
    s.object->mScale = 200;
    Canvas flat;
    s.Draw(flat);
    EXPECT_EQ(flat.LitBounds(), Rect(95, 40, 10, 20));

    Canvas deep(true);
    s.Draw(deep);
    // Twice the size around the same centre: 100 - 20 / 2 = 90 and 50 - 40 / 2 = 30.
    EXPECT_EQ(deep.LitBounds(), Rect(90, 30, 20, 40));
    EXPECT_TRUE(ColourNear(deep.At(90, 30), SheetPixel(8, 4)));
    EXPECT_TRUE(ColourNear(deep.At(109, 69), SheetPixel(17, 23)));

    s.object->mScale = 50;
    Canvas half(true);
    s.Draw(half);
    // Half of 10 is the odd width 5, and its half is rounded down to 2, so the left edge is 100 -
    // 2 = 98.
    EXPECT_EQ(half.LitBounds(), Rect(98, 45, 5, 10));
}

TEST(SpriteDraw, RotationTurnsOnlyIn3DAndOnlyAtScale100)
{
    SpriteScene s;
    s.object->mRotation = 90;
    Canvas flat;
    s.Draw(flat);
    EXPECT_EQ(flat.LitBounds(), Rect(95, 40, 10, 20));

    Canvas deep(true);
    s.Draw(deep);
    // The 10 x 20 frame turned a quarter about its centre lies 20 wide and 10 high.
    Rect turned = deep.LitBounds();
    // Turned edges may gain or lose a pixel in sampling, hence the tolerances.
    EXPECT_NEAR(turned.mWidth, 20, 2);
    EXPECT_NEAR(turned.mHeight, 10, 2);
    EXPECT_NEAR(turned.mX + turned.mWidth / 2, 100, 1);
    EXPECT_NEAR(turned.mY + turned.mHeight / 2, 50, 1);
    // The upright frame fills rows 40 to 59 and the turned one only about 45 to 54, so the strips
    // at rows 40 to 43 and 56 to 59 must be empty.
    EXPECT_EQ(deep.CountLit(95, 40, 10, 4), 0);
    EXPECT_EQ(deep.CountLit(95, 56, 10, 4), 0);

    // Scaled and rotated at once: the plain form (without a 3D display no quad is used).
    s.object->mScale = 150;
    Canvas both(true);
    s.Draw(both);
    EXPECT_EQ(both.LitBounds(), Rect(95, 40, 10, 20));
}

TEST(SpriteDraw, ColourAlphaAndSceneAlphaTintTheSprite)
{
    struct Case
    {
        int red, green, blue;
        float alpha;
        int sceneAlpha;
        std::uint32_t expected; // over black, frame pixel (8, 4) = (8, 4, 128)
    };
    const Case cases[] = {
        {255, 255, 255, 255, 255, SheetPixel(8, 4)}, {255, 0, 255, 255, 255, 0xFF080080},
        {255, 255, 0, 255, 255, 0xFF080400},         {255, 255, 255, 128, 255, 0xFF040240},
        {255, 255, 255, 255, 128, 0xFF040240},
    };
    // Every case changes one factor. A zero channel removes that colour; 128 in either alpha
    // halves (8, 4, 128) to (4, 2, 64) over black.
    for (const Case& c : cases)
    {
        SpriteScene s;
        s.object->mRed = c.red;
        s.object->mGreen = c.green;
        s.object->mBlue = c.blue;
        s.object->mAlpha = c.alpha;
        s.scene->mAlpha = c.sceneAlpha;
        Canvas canvas;
        s.Draw(canvas);
        EXPECT_TRUE(ColourNear(canvas.At(95, 40), c.expected))
            << c.red << " " << c.green << " " << c.blue << " " << c.alpha << " " << c.sceneAlpha;
        // Tinting left on would also colour whatever is drawn next with the same Graphics.
        EXPECT_FALSE(canvas.g.GetTintImages());
    }
}

TEST(SpriteDraw, DropShadowIsBlackAlpha64WithoutTheLayerOffset)
{
    SpriteScene s;
    s.object->mShadowOffset = 5;
    // Moves the sprite from x 95 to 125 and clear of its shadow, which ignores this offset and
    // stays at 100.
    s.scene->mLayerOffsets[1] = 30;
    Canvas canvas;
    PaintWhite(canvas);
    s.Draw(canvas);
    // Shadow at (95 + 5, 40 + 5); the sprite itself at x 125.
    EXPECT_TRUE(ColourNear(canvas.At(100, 45), 0xFFBFBFBF));
    EXPECT_TRUE(ColourNear(canvas.At(109, 64), 0xFFBFBFBF));
    // Tolerance 0: the columns just outside the shadow must be untouched.
    EXPECT_TRUE(ColourNear(canvas.At(99, 45), kWhite, 0));
    EXPECT_TRUE(ColourNear(canvas.At(110, 45), kWhite, 0));
    EXPECT_TRUE(ColourNear(canvas.At(125, 40), SheetPixel(8, 4)));

    // A passive object casts none.
    s.object->mFlags |= 0x02;
    Canvas passive;
    PaintWhite(passive);
    s.Draw(passive);
    EXPECT_TRUE(ColourNear(passive.At(100, 45), kWhite, 0));
}

TEST(SpriteDraw, ShadowIsStretchedEvenIn2D)
{
    SpriteScene s;
    s.object->mShadowOffset = 5;
    s.object->mScale = 200;
    Canvas canvas;
    PaintWhite(canvas);
    s.Draw(canvas);
    // Shadow 20 x 40 centred on (105, 55); the sprite stays 10 x 20 in 2D. (The software
    // stretched blit does not tint, so only the shadow's place is checked.)
    for (auto [x, y] : {std::pair{95, 35}, {114, 35}, {95, 74}, {114, 74}})
        EXPECT_FALSE(ColourNear(canvas.At(x, y), kWhite)) << x << "," << y;
    for (auto [x, y] : {std::pair{94, 35}, {115, 74}, {100, 34}, {100, 75}})
        EXPECT_TRUE(ColourNear(canvas.At(x, y), kWhite, 0)) << x << "," << y;
    // The sprite is drawn after its shadow and covers it where the two overlap.
    EXPECT_TRUE(ColourNear(canvas.At(95, 40), SheetPixel(8, 4)));
}

TEST(SpriteDraw, AdditiveObjectsAddAndTheModeIsPutBack)
{
    SpriteScene s;
    s.object->mAdditive = 1;
    Canvas canvas;
    DrawTest::Fill(*canvas.image, 0, 0, 200, 200, 0xFF102030);
    s.Draw(canvas);
    // Channel by channel: 0x10 + 0x08 = 0x18, 0x20 + 0x04 = 0x24, 0x30 + 0x80 = 0xB0.
    EXPECT_TRUE(ColourNear(canvas.At(95, 40), 0xFF1824B0));
    // The additive mode must not leak into later drawing with the same Graphics.
    EXPECT_EQ(canvas.g.GetDrawMode(), DRAWMODE_NORMAL);
}

TEST(SpriteDraw, ScrollingSceneDarkensObjectsByLayerAndRain)
{
    SpriteScene s("#2box");
    s.scene->mScrolls = 1;
    s.scene->mRain = 0.5f;
    Canvas canvas;
    s.Draw(canvas);
    // 255 - 2 x 40 x 0.5 = 215.
    EXPECT_EQ(s.object->mRed, 215);
    EXPECT_EQ(s.object->mGreen, 215);
    EXPECT_EQ(s.object->mBlue, 215);
    // The tint 215 takes (8, 4, 128) to about (6, 3, 107).
    EXPECT_TRUE(ColourNear(canvas.At(95, 40), 0xFF06036B));
}

TEST(SpriteDraw, LitObjectsTakeTheQuadPathIn3D)
{
    // A flashlight object draws through its quad in 3D, where an unlit one is not drawn.
    SpriteScene s("EFFECT_FLASHLIGHT");
    // The kind comes from the name. Were it another one, the empty 3D canvas below would prove
    // nothing about flashlights.
    ASSERT_EQ(s.object->mKind, 35);
    Canvas flat;
    s.Draw(flat);
    EXPECT_EQ(flat.LitBounds(), Rect(95, 40, 10, 20));
    Canvas deep(true);
    s.Draw(deep);
    EXPECT_EQ(deep.LitBounds(), Rect());
}

} // namespace
