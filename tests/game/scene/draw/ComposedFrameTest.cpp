/*
 * Composes one 1280 x 800 frame from many kinds of scene object and compares it with a stored
 * picture. A sheet and a background are painted in memory, a writer describes the objects, and the
 * loaded scene then gets its pictures, colours, tween time and sparkle phase set by hand. Font and
 * fireworks picture are globals, swapped in before both draw passes and put back afterwards. The
 * pixels depend on the order of the objects, on their indices and on the values painted here, so
 * changing one of these calls for a new stored picture.
 */
#include "DrawFixtures.h"
#include "KivFile.h"
#include "ResourceIds.h"
#include "StoredPicture.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;
using DrawTest::BlockFont;

namespace
{

constexpr int kW = DrawTest::kScreenWidth;
constexpr int kH = DrawTest::kScreenHeight;

// Nothing is masked: a channel outside 0 to 255 would spill into its neighbours, so the gradients
// below are chosen to stay in range. The disc's green, for example, runs from 200 down to 76.
std::uint32_t Argb(int a, int r, int g, int b)
{
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// A 128 x 64 sheet: a soft disc (0, 0, 32, 32), a gradient bar (32, 0, 56, 40), a checker
// (56, 0, 96, 16), a ring (96, 0, 128, 32) and a text frame (0, 40, 120, 64).
std::unique_ptr<MemoryImage> MakeSheet()
{
    auto sheet = DrawTest::MakeImage(128, 64);
    std::uint32_t* bits = sheet->GetBits();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            double d = std::hypot(x - 15.5, y - 15.5);
            // Opaque up to radius 13, then a linear fade to nothing at 16, which gives the blits
            // partial alpha to work on: d = 14.5 gives 1.5 / 3 x 255 = 127.
            int a = d < 13 ? 255 : d < 16 ? static_cast<int>((16 - d) / 3 * 255) : 0;
            bits[y * 128 + x] = Argb(a, 250, 200 - x * 4, 40 + y * 5);
            // Distance from a circle of radius 12, so the ring covers radii 9 to 15 and leaves its
            // middle transparent.
            double r = std::abs(d - 12);
            bits[y * 128 + 96 + x] = r < 3 ? Argb(255, 90, 230, 250) : 0;
        }
    // Rows 40 to 63 are never painted, so the text frame has no picture of its own behind the
    // text.
    for (int y = 0; y < 40; ++y)
        for (int x = 32; x < 56; ++x)
            bits[y * 128 + x] = Argb(255, y * 6, 80, 255 - y * 6);
    for (int y = 0; y < 16; ++y)
        for (int x = 56; x < 96; ++x)
            bits[y * 128 + x] =
                ((x / 4 + y / 4) & 1) != 0 ? Argb(255, 240, 240, 240) : Argb(255, 30, 120, 60);
    sheet->NotifyBitsChanged();
    return sheet;
}

std::unique_ptr<MemoryImage> MakeBackground()
{
    auto background = DrawTest::MakeImage(1024, 768);
    std::uint32_t* bits = background->GetBits();
    // The x ^ y term adds a fine pattern to the slow gradients, so a background shifted by a
    // single pixel changes the picture.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            bits[y * 1024 + x] = Argb(255, 20 + y / 8, 30 + x / 16, 70 + ((x ^ y) & 31));
    background->NotifyBitsChanged();
    return background;
}

// The scene of the picture: every drawing path of a sprite, a text, a sparkle, a tween halfway and
// a flying object, over a background, in a 3D Graphics.
std::vector<std::uint32_t> ComposeFrame()
{
    KivFileWriter writer;
    // Rectangles are left, top, right, bottom, with right and bottom exclusive: the bar is 24 x
    // 40.
    int disc = writer.AddFrameRect({0, 0, 32, 32});
    int bar = writer.AddFrameRect({32, 0, 56, 40});
    int checker = writer.AddFrameRect({56, 0, 96, 16});
    int ring = writer.AddFrameRect({96, 0, 128, 32});
    int text = writer.AddFrameRect({0, 40, 120, 64});
    auto name = [&](const char* n, int frame) {
        return static_cast<std::uint16_t>(writer.AddName(n, {frame}));
    };
    std::uint16_t discName = name("disc", disc);
    std::uint16_t barName = name("#2bar", bar);
    std::uint16_t checkerName = name("checker", checker);
    std::uint16_t ringName = name("ring", ring);
    // CAPTION, without its prefix, is the key under which the application below holds the text.
    std::uint16_t textName = name("!2CAPTION", text);
    std::uint16_t movingName = writer.AddName("moving", {disc, ring});
    // The order of these calls fixes the indices 0 to 11 used on mObjects below; an object
    // inserted in the middle would move the later settings to the wrong objects.
    writer.AddObject({.x = 100, .y = 100, .nameId = discName});
    writer.AddObject({.x = 200, .y = 100, .scale = 250, .nameId = discName});
    writer.AddObject({.x = 320, .y = 100, .rotation = 30, .nameId = barName});
    writer.AddObject({.x = 420, .y = 100, .scale = 300, .nameId = checkerName});
    writer.AddObject({.x = 560, .y = 100, .nameId = ringName});
    writer.AddObject({.x = 100, .y = 260, .nameId = discName});
    writer.AddObject({.x = 200, .y = 260, .nameId = checkerName});
    writer.AddObject({.x = 320, .y = 260, .nameId = discName});
    writer.AddObject({.x = 440, .y = 260, .nameId = textName});
    writer.AddObject({.x = 600, .y = 260, .nameId = ringName});
    writer.AddObject(
        {.x = 100,
         .y = 420,
         .nameId = movingName,
         .tween = SceneTweenRecord{.endMs = 2000, .targetX = 500, .targetY = 500, .targetFrame = 1}});
    writer.AddObject({.x = 700, .y = 420, .nameId = barName});
    auto scene = DrawTest::LoadScene(writer, "composed");
    scene->mSheet = MakeSheet();
    scene->mBackground = MakeBackground();
    // Centres the background on the screen: (1280 - 1024) / 2 = 128 and (800 - 768) / 2 = 16.
    scene->mOriginX = 128;
    scene->mOriginY = 16;
    scene->mLayerOffsets[2] = -12;

    auto& objects = scene->mObjects;
    objects[5]->mShadowOffset = 8;                         // shadowed disc
    // Four different amounts, so that two sides mixed up would show in the picture.
    objects[6]->mCropLeft = 8, objects[6]->mCropRight = 4; // cropped checker
    objects[6]->mCropTop = 2, objects[6]->mCropBottom = 6;
    objects[7]->mRed = 90, objects[7]->mAlpha = 150;                        // tinted, translucent disc
    objects[8]->mRed = 0, objects[8]->mGreen = 55, objects[8]->mBlue = 255; // amber text
    objects[9]->mAdditive = 1;                                              // additive ring
    // Sparkles show only in the early part of the phase; 0.2 gives one about 64 x sin(72 degrees),
    // or 60 pixels, wide.
    objects[4]->mBlink = 1, objects[4]->mSparklePhase = 0.2f;               // sparkle on the ring
    // The tween keeps its scale: the software stretched blit draws without tint, so a scaled
    // cross-fade would not fade.
    objects[10]->mTween->mTime = 1; // tween halfway
    objects[10]->mTween->mCrossFade = 1;
    objects[11]->mFlightPath = std::make_unique<BSplineCurve>(); // flying bar
    objects[11]->mScale = 150;

    TeskAppBase app;
    // Three lines, 30 high, squeezed into the frame's 24.
    app.SetString("CAPTION", L"Scene text wraps inside its small frame");
    app.mWidth = kW;
    app.mHeight = kH;
    scene->mApp = &app;
    BlockFont font;
    // The globals are about to point at locals of this function, so the old values must be back
    // before it returns.
    Font* savedFont = FONT_CORVANEMEDIUM;
    Image* savedFireworks = IMAGE_FIREWORKS;
    auto fireworks = DrawTest::MakeImage(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            fireworks->GetBits()[y * 16 + x] =
                (x == 7 || x == 8 || y == 7 || y == 8) ? Argb(255, 255, 255, 160) : 0;
    fireworks->NotifyBitsChanged();
    FONT_CORVANEMEDIUM = &font;
    IMAGE_FIREWORKS = fireworks.get();

    DrawTest::Canvas canvas(true);
    // Pass 0 draws the background and the grounded objects, pass 1 the flying bar on top, so the
    // order matters.
    scene->Draw(&canvas.g, 0);
    scene->Draw(&canvas.g, 1);

    FONT_CORVANEMEDIUM = savedFont;
    IMAGE_FIREWORKS = savedFireworks;
    const std::uint32_t* bits = canvas.image->GetBits();
    // The canvas ends with this function, so the pixels are copied out.
    return std::vector<std::uint32_t>(bits, bits + kW * kH);
}

// Time and phase are set directly instead of by running the scene, which keeps the frame the same
// from run to run.
TEST(ComposedSceneFrame, MatchesTheStoredPicture)
{
    EXPECT_TRUE(TeskTest::MatchesStoredPicture(ComposeFrame(), kW, kH, "scene_draw_frame.png"));
}

} // namespace
