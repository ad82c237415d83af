// The fire effects on the demo data: the shell's flame picture is the strip of 33 frames the
// effect cuts up, and an EFFECT_FIRE drawn with it shows a flame (warm, with a pale core,
// transparent round it) that moves from one moment to the next. The first picture is written as
// demo-game-fire/effect-fire.png under the test output folder: a folder of its own, since the
// screens' test clears demo-game/ while the tests run side by side.
#include "DemoGame.h"

#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ResourceIds.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"
#include "ScreenSelect.h"
#include "StoredPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using DemoGameTest::DemoGame;
using namespace Tesk;

constexpr int kCanvas = 200;
constexpr std::uint32_t kNight = 0xFF101830u;
const std::string kFlameShots = std::string(TESK_TEST_OUTPUT_DIR) + "/demo-game-fire";

struct FlameDrawn
{
    std::vector<std::uint32_t> pixels;
    Rect place;
};

// The garden's torch fire made an EFFECT_FIRE (the kind the name rules give that name), drawn at
// the canvas centre at scene time t over a night-blue canvas.
FlameDrawn DrawFire(KivFile& scene, SceneObject& fire, float t)
{
    MemoryImage canvas;
    canvas.Create(kCanvas, kCanvas);
    std::fill(canvas.GetBits(), canvas.GetBits() + kCanvas * kCanvas, kNight);
    canvas.NotifyBitsChanged();
    Graphics g(&canvas);
    scene.mOriginX = 0;
    scene.mOriginY = 0;
    scene.mTime = t;
    fire.mKind = KIND_FIRE;
    fire.mX = kCanvas / 2;
    fire.mY = kCanvas / 2;
    fire.mScale = 100;
    fire.mAlpha = 255;
    fire.mHidden = 0;
    scene.DrawObjectEffect(&g, &fire, 1, 0);
    const int w = scene.GetFrameWidth(fire.mFrame);
    const int h = scene.GetFrameHeight(fire.mFrame);
    const std::uint32_t* bits = canvas.GetBits();
    return {std::vector<std::uint32_t>(bits, bits + kCanvas * kCanvas),
            Rect(kCanvas / 2 - w / 2, kCanvas / 2 - h / 2 + h / 10, w, h)};
}

int Red(std::uint32_t c)
{
    return static_cast<int>(c >> 16 & 0xFF);
}
int Green(std::uint32_t c)
{
    return static_cast<int>(c >> 8 & 0xFF);
}
int Blue(std::uint32_t c)
{
    return static_cast<int>(c & 0xFF);
}

TEST(DemoGameFlame, TheFlamePictureIsAStripOf33FramesOf60By120)
{
    DemoGame game;
    ASSERT_NE(IMAGE_FLAME, nullptr);
    EXPECT_EQ(IMAGE_FLAME->GetWidth(), 33 * 60);
    EXPECT_EQ(IMAGE_FLAME->GetHeight(), 120);
}

TEST(DemoGameFlame, AnEffectFireDrawsAMovingFlameAndNothingElse)
{
    DemoGame game;
    ASSERT_NE(IMAGE_FLAME, nullptr);
    KivFile& scene = *game.Screen("GARDEN").mScene;
    SceneObject* fire = scene.FindObject("STATIC_TORCH_FIRE");
    ASSERT_NE(fire, nullptr);
    const FlameDrawn first = DrawFire(scene, *fire, 0);
    std::filesystem::create_directories(kFlameShots);
    EXPECT_TRUE(TeskTest::WritePngFile(kFlameShots + "/effect-fire.png", first.pixels, kCanvas, kCanvas));
    const Rect& r = first.place;
    ASSERT_GT(r.mWidth, 20);
    ASSERT_GT(r.mHeight, 20);
    ASSERT_TRUE(r.mX >= 0 && r.mY >= 0 && r.mX + r.mWidth <= kCanvas && r.mY + r.mHeight <= kCanvas);

    int lit = 0;
    int warm = 0;
    int hot = 0;
    int brightest = 0;
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x)
        {
            const std::uint32_t c = first.pixels[static_cast<std::size_t>(y * kCanvas + x)];
            if (c == kNight)
                continue;
            const bool inside = x >= r.mX && x < r.mX + r.mWidth && y >= r.mY && y < r.mY + r.mHeight;
            ASSERT_TRUE(inside) << "drawn outside the flame's place at " << x << "," << y;
            // Faint edge pixels are mostly the night still.
            if (std::abs(Red(c) - Red(kNight)) + std::abs(Green(c) - Green(kNight)) < 48)
                continue;
            ++lit;
            // Red to yellow, the core pale.
            warm += Red(c) > Blue(c) && Red(c) >= Green(c) ? 1 : 0;
            hot += Red(c) > Blue(c) + 40 ? 1 : 0;
            brightest = std::max(brightest, Green(c));
        }
    const int area = r.mWidth * r.mHeight;
    // A flame's body, not an empty or a filled box.
    EXPECT_GT(lit, area / 5);
    EXPECT_LT(lit, area * 3 / 4);
    EXPECT_GT(warm, lit * 19 / 20);
    EXPECT_GT(hot, lit * 3 / 4);
    EXPECT_GT(brightest, 150) << "no pale core";
    for (const auto& [x, y] :
         {std::pair{r.mX, r.mY}, std::pair{r.mX + r.mWidth - 1, r.mY}, std::pair{r.mX, r.mY + r.mHeight - 1},
          std::pair{r.mX + r.mWidth - 1, r.mY + r.mHeight - 1}})
        EXPECT_EQ(first.pixels[static_cast<std::size_t>(y * kCanvas + x)], kNight) << x << "," << y;

    // A third of a second later the flame has moved on to other frames.
    const FlameDrawn later = DrawFire(scene, *fire, 0.33f);
    int changed = 0;
    for (std::size_t i = 0; i < first.pixels.size(); ++i)
        changed += first.pixels[i] != later.pixels[i] ? 1 : 0;
    EXPECT_GT(changed, lit / 10);
}

} // namespace
