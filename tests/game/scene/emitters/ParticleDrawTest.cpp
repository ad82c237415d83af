/*
 * Checks how ParticleEmitter::Draw paints particles when it is given a plain picture instead of a
 * sprite object. The tests put particles of a chosen age straight into an emitter, draw once onto
 * a black 64 x 64 canvas and read the pixels back, so neither spawning nor movement plays a part.
 * Position, owner, lifetime, pulse, fade and tint come first, followed by swaying particles, which
 * are squashed in 2D but tumble or step through the frames of a strip in 3D. The last tests cover
 * pictures, emitters and arguments that must leave the canvas black.
 */
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tesk;

namespace
{

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The pixels are written directly through GetBits, row after row with no gap, so NotifyBitsChanged
// has to follow to tell the image about them.
std::unique_ptr<MemoryImage> Solid(int w, int h, std::uint32_t argb)
{
    auto image = std::make_unique<MemoryImage>();
    image->Create(w, h);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < w * h; ++i)
        bits[i] = argb;
    image->NotifyBitsChanged();
    return image;
}

// A strip of square frames of side h, frame i filled with colours[i].
std::unique_ptr<MemoryImage> Strip(int h, const std::vector<std::uint32_t>& colours)
{
    const int w = h * static_cast<int>(colours.size());
    auto image = Solid(w, h, 0);
    std::uint32_t* bits = image->GetBits();
    // x / h is the number of the frame: with h = 8, the columns 8 to 15 belong to frame 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = colours[static_cast<std::size_t>(x / h)];
    image->NotifyBitsChanged();
    return image;
}

// A black canvas with a Graphics over it.
struct Canvas
{
    // The image must be declared before g, because members are initialised in the order of
    // declaration and g is built on the image.
    std::unique_ptr<MemoryImage> image = Solid(64, 64, kBlack);
    Graphics g{image.get()};

    std::uint32_t At(int x, int y) { return image->GetBits()[y * image->GetWidth() + x]; }
    int Red(int x, int y) { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    int Green(int x, int y) { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
    int Blue(int x, int y) { return static_cast<int>(At(x, y) & 0xFF); }
    // Looks at the colour only. The black canvas is opaque, so its alpha would otherwise make
    // every pixel count as lit.
    bool Lit(int x, int y) { return (At(x, y) & 0x00FFFFFFu) != 0; }
    int LitCount()
    {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                n += Lit(x, y) ? 1 : 0;
        return n;
    }
    // The bounding box of the lit pixels as x0, y0, x1, y1 (inclusive); all -1 when none.
    std::vector<int> LitBox()
    {
        // The rows are scanned from top to bottom, so the first lit row gives y0 and the latest
        // one y1. Within a row x starts again at 0, which is why x0 and x1 need a minimum and a
        // maximum.
        std::vector<int> box = {-1, -1, -1, -1};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (Lit(x, y))
                {
                    if (box[0] < 0 || x < box[0])
                        box[0] = x;
                    if (box[1] < 0)
                        box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = y;
                }
        return box;
    }
};

// An emitter of lifetime 1 second (life 50) that fades or pulses as asked, alpha 255.
ParticleEmitter MakeEmitter(bool pulse, bool fade)
{
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 50, 0, pulse, 0, fade, 255, 0, 0);
    return emitter;
}

// The layer -1 means no layer offset, so that a test which wants one has to set the layer itself.
Particle At(float x, float y, float age)
{
    Particle p;
    p.mX = x;
    p.mY = y;
    p.mAge = age;
    p.mLayer = -1;
    return p;
}

using Box = std::vector<int>;

// Equal but for the rounding of the tint (a few steps per channel).
bool SameColour(std::uint32_t a, std::uint32_t b)
{
    // The shifts 0, 8 and 16 cover blue, green and red; the alpha is not compared.
    for (int shift = 0; shift < 24; shift += 8)
    {
        int ca = static_cast<int>((a >> shift) & 0xFF);
        int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > 3)
            return false;
    }
    return true;
}

} // namespace

TEST(ParticleDrawTest, PlainPictureIsCentredOnTheParticleWithItsLayerOffset)
{
    KivFile scene(nullptr, "emitters-draw", false);
    // Only the x position is moved: the centre is 20 + 5 = 25, so a picture 4 wide covers 23 to
    // 26, while y stays at 30 and covers 28 to 31.
    scene.mLayerOffsets[2] = 5;
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    Particle p = At(20, 30, 0.5f);
    p.mLayer = 2;
    emitter.AddParticle(p);
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), &scene, nullptr);
    EXPECT_EQ(canvas.LitBox(), (Box{23, 28, 26, 31}));
    // Tinting is a state of the Graphics, and Draw must not leave it switched on for whatever is
    // drawn next.
    EXPECT_FALSE(canvas.g.GetTintImages());
}

TEST(ParticleDrawTest, NoSceneOrNoLayerMeansNoOffset)
{
    // Every layer gets an offset, so a particle of layer -1 that picked up any of them would be
    // moved by 7.
    KivFile scene(nullptr, "emitters-draw", false);
    for (float& offset : scene.mLayerOffsets)
        offset = 7;
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    emitter.AddParticle(At(20, 30, 0.5f));
    Canvas withScene;
    emitter.Draw(&withScene.g, nullptr, picture.get(), &scene, nullptr);
    EXPECT_EQ(withScene.LitBox(), (Box{18, 28, 21, 31}));

    // Now the particle has a layer, but no scene is there to supply the offset.
    emitter.mParticles[0].mLayer = 0;
    Canvas withoutScene;
    emitter.Draw(&withoutScene.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(withoutScene.LitBox(), (Box{18, 28, 21, 31}));
}

TEST(ParticleDrawTest, AlphaZeroDrawsNothing)
{
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    emitter.AddParticle(At(20, 30, 0.5f));
    // The alpha is cleared after the particle was added, so the particle is there and only the
    // emitter's alpha keeps it from being drawn.
    emitter.mAlpha = 0;
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(canvas.LitCount(), 0);
}

TEST(ParticleDrawTest, OnlyParticlesOfTheGivenOwnerAreDrawn)
{
    KivFile scene(nullptr, "emitters-draw", false);
    SceneObject owner(&scene);
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    Particle unowned = At(10, 10, 0.5f);
    Particle owned = At(40, 40, 0.5f);
    owned.mOwner = &owner;
    Particle leafTag = At(10, 40, 0.5f);
    // An owner may be a small number instead of an address. It may be compared, but never
    // dereferenced.
    leafTag.mOwner = reinterpret_cast<const void*>(std::intptr_t{3});
    emitter.AddParticle(unowned);
    emitter.AddParticle(owned);
    emitter.AddParticle(leafTag);

    Canvas nullOwner;
    // A null owner does not mean every particle: it picks those without an owner and passes over
    // both others.
    emitter.Draw(&nullOwner.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(nullOwner.LitBox(), (Box{8, 8, 11, 11}));

    Canvas objectOwner;
    emitter.Draw(&objectOwner.g, nullptr, picture.get(), nullptr, &owner);
    EXPECT_EQ(objectOwner.LitBox(), (Box{38, 38, 41, 41}));
}

TEST(ParticleDrawTest, ParticlesOlderThanTheLifetimeAreNotDrawn)
{
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    emitter.AddParticle(At(10, 10, 1.5f));
    // An age equal to the lifetime still counts as alive; only a greater one, such as 1.5, is left
    // out.
    emitter.AddParticle(At(40, 40, 1.0f));
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(canvas.LitBox(), (Box{38, 38, 41, 41}));
}

TEST(ParticleDrawTest, PulseStretchesThePictureBySineOfAge)
{
    auto picture = Solid(20, 20, kWhite);
    // With a lifetime of 1 the scale is 100 x sin(pi x age), so the arc sine gives the age at
    // which it is exactly 52.5.
    ParticleEmitter emitter = MakeEmitter(true, false);
    // Scale 52.5: 10.5 wide and high from 32 - 5.25, truncated.
    emitter.AddParticle(At(32, 32, std::asin(0.525f) / std::numbers::pi_v<float>));
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    // 32 - 5.25 = 26.75 becomes 26 and 10.5 becomes 10 pixels, which gives 26 to 35.
    EXPECT_EQ(canvas.LitBox(), (Box{26, 26, 35, 35}));
    // Draw leaves the scale of the drawn particle in the emitter.
    EXPECT_NEAR(emitter.mScale, 52.5, 0.01);
}

TEST(ParticleDrawTest, WithoutPulseTheScaleIsReset)
{
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    // A leftover from an earlier pulse must not shrink the picture; Draw has to put back 100
    // first.
    emitter.mScale = 30;
    emitter.AddParticle(At(32, 32, 0.2f));
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(emitter.mScale, 100);
    EXPECT_EQ(canvas.LitBox(), (Box{30, 30, 33, 33}));
}

TEST(ParticleDrawTest, FadeKeepsTheEmitterAlphaForHalfTheLifeThenFallsToZero)
{
    auto picture = Solid(4, 4, kWhite);
    struct Case
    {
        float age;
        int grey;
    };
    // White on black makes the grey equal to the alpha. In the second half it is 255 x 2 x (1 -
    // age), so the age 0.75 gives 127.5, and 0 is reached exactly at the end of life.
    for (Case c : {Case{0.25f, 255}, Case{0.5f, 255}, Case{0.75f, 127}, Case{1.0f, 0}})
    {
        ParticleEmitter emitter = MakeEmitter(false, true);
        emitter.AddParticle(At(32, 32, c.age));
        Canvas canvas;
        emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
        EXPECT_NEAR(canvas.Red(32, 32), c.grey, 2) << "age " << c.age;
    }
}

TEST(ParticleDrawTest, ParticleColourTintsThePicture)
{
    // A white picture takes on the tint unchanged, so the pixel can be compared with the
    // particle's colour directly.
    auto picture = Solid(4, 4, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    Particle p = At(32, 32, 0.1f);
    p.mRed = 255;
    p.mGreen = 0;
    p.mBlue = 128;
    emitter.AddParticle(p);
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_NEAR(canvas.Red(32, 32), 255, 3);
    EXPECT_NEAR(canvas.Green(32, 32), 0, 3);
    EXPECT_NEAR(canvas.Blue(32, 32), 128, 3);
}

TEST(ParticleDrawTest, SwayingParticleIn2DIsSquashedVertically)
{
    auto picture = Solid(16, 16, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    // |sin(5 x age)| = 0.525: 16 wide, 8.4 high from 32 - 4.2, truncated.
    Particle p = At(32, 32, std::asin(0.525f) / 5);
    p.mSway = 1;
    emitter.AddParticle(p);
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    // The top is 32 - 4.2 = 27.8, cut to 27, and 8.4 is cut to 8 rows, so the rows are 27 to 34.
    // The width keeps its full 16 pixels.
    EXPECT_EQ(canvas.LitBox(), (Box{24, 27, 39, 34}));
}

TEST(ParticleDrawTest, SwayingSquareParticleIn3DTumblesAsADiamondWithItsBrightness)
{
    KivFile scene(nullptr, "emitters-draw", false);
    // The spin depends on x, so x has to stay 0; the layer offset brings the drawing back to the
    // middle of the canvas.
    scene.mLayerOffsets[0] = 32;
    auto picture = Solid(16, 16, kWhite);
    ParticleEmitter emitter = MakeEmitter(false, false);
    // x = 0: no spin, corners on the axes; tumble = vy x age x 0.05 = pi / 3: half height,
    // brightness (0.5 x 0.3 + 0.7) x 255 = 216.
    Particle p = At(0, 32, 0.1f);
    // Age 0.1 x 0.05 = 0.005, so dividing by it leaves pi / 3 as the tumble, whose cosine is 0.5.
    p.mVY = std::numbers::pi_v<float> / 3 / 0.005f;
    p.mLayer = 0;
    p.mSway = 1;
    emitter.AddParticle(p);
    Canvas canvas;
    canvas.g.mIs3D = true;
    emitter.Draw(&canvas.g, nullptr, picture.get(), &scene, nullptr);
    Box box = canvas.LitBox();
    ASSERT_NE(box[0], -1);
    // The corners lie 16 from the centre along x and, halved by the tumble, 8 along y: 32 - 16 =
    // 16, 32 + 16 = 48, 32 - 8 = 24 and 32 + 8 = 40.
    EXPECT_NEAR(box[0], 16, 1);
    EXPECT_NEAR(box[2], 48, 1);
    EXPECT_NEAR(box[1], 24, 1);
    EXPECT_NEAR(box[3], 40, 1);
    // A diamond: the centre is lit, the corners of its box are not.
    EXPECT_NEAR(canvas.Red(32, 32), 216, 3);
    EXPECT_NEAR(canvas.Green(32, 32), 216, 3);
    // Inside the box but outside the diamond: the point is 14 of 16 away along x and 6 of 8 along
    // y, and 0.875 + 0.75 is more than 1.
    EXPECT_FALSE(canvas.Lit(18, 26));
    EXPECT_FALSE(canvas.Lit(46, 38));
}

TEST(ParticleDrawTest, StripFrameFollowsAgeAndRunsBackwardsWhenFlipped)
{
    const std::uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
    // The picture is 24 x 8, and width / height = 3 gives the number of frames.
    auto picture = Strip(8, {red, green, blue});
    struct Case
    {
        float age;
        bool flip;
        std::uint32_t colour;
    };
    // frame = (int)(age x 20) mod 3.
    for (Case c : {Case{0.01f, false, red}, Case{0.075f, false, green}, Case{0.125f, false, blue},
                   Case{0.175f, false, red}, Case{0.01f, true, blue}, Case{0.075f, true, green},
                   Case{0.125f, true, red}})
    {
        ParticleEmitter emitter = MakeEmitter(false, false);
        Particle p = At(32, 32, c.age);
        p.mSway = 1;
        p.mFlip = c.flip;
        emitter.AddParticle(p);
        Canvas canvas;
        canvas.g.mIs3D = true;
        emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
        EXPECT_TRUE(SameColour(canvas.At(32, 32), c.colour)) << "age " << c.age << " flip " << c.flip;
        // A box 8 pixels wide shows that a single frame is drawn and not the whole strip of 24.
        EXPECT_EQ(canvas.LitBox(), (Box{28, 28, 35, 35})) << "age " << c.age;
    }
}

TEST(ParticleDrawTest, StripFrameSizeFollowsTheParticleSize)
{
    auto picture = Strip(8, {kWhite, kWhite});
    ParticleEmitter emitter = MakeEmitter(false, false);
    Particle p = At(32, 32, 0.01f);
    p.mSway = 1;
    // The size is a percentage: 8 x 50 / 100 = 4 pixels, from 30 to 33.
    p.mSize = 50;
    emitter.AddParticle(p);
    Canvas canvas;
    canvas.g.mIs3D = true;
    emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
    EXPECT_EQ(canvas.LitBox(), (Box{30, 30, 33, 33}));
}

TEST(ParticleDrawTest, PicturesWithoutAStripFrameDrawNothingIn3D)
{
    // 3 x 8 holds 3 / 8 = 0 frames, and no remainder can be taken by 0. In the other two the
    // height is 0, by which the width cannot be divided.
    for (auto size : {std::pair{3, 8}, std::pair{8, 0}, std::pair{0, 0}})
    {
        auto picture = Solid(size.first, size.second, kWhite);
        ParticleEmitter emitter = MakeEmitter(false, false);
        Particle p = At(32, 32, 0.3f);
        p.mSway = 1;
        emitter.AddParticle(p);
        Canvas canvas;
        canvas.g.mIs3D = true;
        emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
        EXPECT_EQ(canvas.LitCount(), 0) << size.first << " x " << size.second;
    }
}

TEST(ParticleDrawTest, NothingToDrawWithoutSpriteOrPicture)
{
    ParticleEmitter emitter = MakeEmitter(false, false);
    emitter.AddParticle(At(32, 32, 0.3f));
    Canvas canvas;
    emitter.Draw(&canvas.g, nullptr, nullptr, nullptr, nullptr);
    // Here even the Graphics is null, so Draw must return before it uses it.
    emitter.Draw(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(canvas.LitCount(), 0);
    EXPECT_FALSE(canvas.g.GetTintImages());
}

TEST(ParticleDrawTest, EmitterWithoutLifetimeDrawsNothing)
{
    auto picture = Solid(4, 4, kWhite);
    for (bool pulse : {false, true})
    {
        ParticleEmitter emitter;
        emitter.Init(0, 0, 0, 0, 0, 0, 0, pulse, 0, true, 255, 0, 0);
        // At age 0 the particle is not older than the lifetime of 0, so the age test alone would
        // let it through, and age / lifetime would be 0 / 0.
        emitter.AddParticle(At(32, 32, 0));
        Canvas canvas;
        emitter.Draw(&canvas.g, nullptr, picture.get(), nullptr, nullptr);
        EXPECT_EQ(canvas.LitCount(), 0);
        // Even a pulsing emitter must keep its scale, since no sine can be worked out without a
        // lifetime.
        EXPECT_EQ(emitter.mScale, 100);
    }
}
