/*
 * Checks what each kind of effect object does once a scene has an effect system: which picture it
 * blits, where and in what colour, and which pooled records it spawns. KindRig joins scene, system
 * and recording canvas; a test sets the pictures it needs, calls Draw or PostDraw for an object,
 * and reads the recorded calls or the pools. RandomNumbersDrawn measures how many random numbers a
 * draw uses, which matters because the generator is shared.
 */
#include "ClassicRandom.h"
#include "EffectFixtures.h"
#include "EffectSystemFixtures.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tesk;
using EffectTest::EffectRig;
using EffectTest::FakeVideoFactory;
using EffectTest::FillImage;
using EffectTest::MakeImage;
using EffectTest::MakeScene;
using EffectTest::ObjectSpec;
using EffectTest::Picture;
using EffectTest::RecordingImage;

namespace
{

// A scene lent an effect system, drawn into a recording canvas.
struct KindRig
{
    // Member order matters: the scene points into the rig and g points at the canvas, so each is
    // declared after what it uses and destroyed before it.
    EffectRig rig;
    std::unique_ptr<KivFile> scene;
    RecordingImage canvas{320, 240};
    Graphics g{&canvas};

    explicit KindRig(const std::vector<ObjectSpec>& objects, bool is3D = true)
        : rig(is3D, 320, 240), scene(MakeScene(objects, rig.app.get()))
    {
        // MakeScene sets the application but no effect system, so the scene is lent one here; the
        // rig keeps ownership.
        scene->mEffects = rig.effects.get();
        g.mIs3D = is3D;
    }
    EffectSystem& Effects() { return *rig.effects; }
    SceneObject& Object(std::size_t i) { return *scene->mObjects[i]; }
    void Draw(std::size_t i) { scene->DrawObjectEffect(&g, &Object(i), 1, 0); }
    void PostDraw(std::size_t i) { scene->PostDrawObject(&g, &Object(i), 1, nullptr); }
    // Counts the pixels that are not 0, relying on a canvas that starts out transparent black.
    int DrawnPixels()
    {
        int count = 0;
        const std::uint32_t* bits = canvas.GetBits();
        for (int i = 0; i < canvas.GetWidth() * canvas.GetHeight(); ++i)
            count += bits[i] != 0;
        return count;
    }
};

// The random numbers a call draws: how far the generator moved.
template <typename Call> int RandomNumbersDrawn(Call call)
{
    // The call runs from a known seed and the number after it is noted; the sequence is then
    // replayed until that number turns up. A call that draws three leaves the fourth number next,
    // and the replay meets it when drawn is 3.
    SeedClassicRand(99);
    call();
    const int next = ClassicRand();
    SeedClassicRand(99);
    for (int drawn = 0; drawn < 100; ++drawn)
        if (ClassicRand() == next)
            return drawn;
    // The number did not turn up among the first 100, so the count is unknown.
    return -1;
}

TEST(EffectSystemObjectKinds, StuccoShowsTheFrameOfItsStageAndNothingOnceFallen)
{
    KindRig r({{"EFFECT_STUCCO", {0, 0, 20, 40}, 100, 80}});
    // 858 x 450 holds eleven frames of 78 across and two rows of 225.
    r.Effects().mStuccoImage = Picture(858, 450, 0xFFFFFFFF);
    r.scene->mOriginX = 5;
    r.scene->mOriginY = 7;
    SceneObject& stucco = r.Object(0);
    ASSERT_EQ(stucco.mKind, KIND_STUCCO);
    // The origin and the layer offset differ from 0 so that the destination check below covers
    // both.
    r.scene->mLayerOffsets[stucco.mLayer] = 3;
    // Stage -> source rectangle of the 22 frames in two rows of eleven.
    const std::array<std::pair<float, Rect>, 5> table = {{{0.0f, Rect(0, 0, 78, 225)},
                                                          {0.3f, Rect(468, 0, 78, 225)},
                                                          {0.5f, Rect(0, 225, 78, 225)},
                                                          {0.75f, Rect(390, 225, 78, 225)},
                                                          {0.99f, Rect(780, 225, 78, 225)}}};
    // The frame is the whole part of stage * 22: 0.3 gives 6, so x is 6 * 78 = 468; 0.75 gives 16,
    // the sixth frame of the second row, so x is 5 * 78 = 390.
    for (auto [stage, source] : table)
    {
        stucco.mEffectParam = stage;
        r.canvas.stretches.clear();
        r.Draw(0);
        EXPECT_TRUE(stucco.mHidden);
        ASSERT_EQ(r.canvas.stretches.size(), 1u) << stage;
        EXPECT_EQ(r.canvas.stretches[0].source, source) << stage;
        // A width of 40 centred on x 100 starts at 80; origin 5 and layer offset 3 make it 88. The
        // top is 80 - 20 + 7 = 67.
        EXPECT_EQ(r.canvas.stretches[0].dest, Rect(88, 67, 40, 40)) << stage;
        // Stage 0 still makes one blit, with alpha 0; stage 0.5 gives alpha 127.
        EXPECT_EQ(r.canvas.stretches[0].color, Color(255, 255, 200, static_cast<int>(255 * stage))) << stage;
        // Showing the sprite again lets the next round prove that Draw hides it.
        r.PostDraw(0);
        EXPECT_FALSE(stucco.mHidden);
    }
    // At stage 1 the frame would be number 22, one past the last, so nothing is blitted from there
    // on.
    for (float stage : {1.0f, 1.5f})
    {
        stucco.mEffectParam = stage;
        r.canvas.stretches.clear();
        r.Draw(0);
        EXPECT_TRUE(stucco.mHidden);
        EXPECT_TRUE(r.canvas.stretches.empty()) << stage;
    }
}

TEST(EffectSystemObjectKinds, RainfallParticlesAreDrawnOnlyIn3D)
{
    for (bool is3D : {false, true})
    {
        KindRig r({{"EFFECT_RAINFALL", {0, 0, 8, 40}, 100, 100}}, is3D);
        r.Effects().mWaterImage = Picture(4, 4, 0xFFFFFFFF);
        r.Effects().mDustImage = Picture(4, 4, 0xFFFFFFFF);
        SceneObject& rain = r.Object(0);
        ASSERT_EQ(rain.mKind, KIND_RAINFALL);
        ASSERT_NE(rain.mEmitter, nullptr);
        // No Update has run, so the emitter is already filled at this point. The empty 2D canvas
        // below is therefore down to the drawing, not to a lack of particles.
        ASSERT_FALSE(rain.mEmitter->mParticles.empty());
        r.Draw(0);
        EXPECT_TRUE(rain.mHidden);
        if (is3D)
            EXPECT_GT(r.DrawnPixels(), 0);
        else
            EXPECT_EQ(r.DrawnPixels(), 0);
    }
}

TEST(EffectSystemObjectKinds, AreaSmokeDrawsItsParticlesWithTheSmallSmokePicture)
{
    for (bool withSystem : {false, true})
    {
        // The rig is 2D on purpose: unlike rainfall, area smoke is drawn there too.
        KindRig r({{"EFFECT_AREASMOKE", {0, 0, 30, 20}, 100, 100}}, false);
        r.Effects().mSmokeSmallImage = Picture(6, 6, 0xFFFFFFFF);
        // The system itself lives on in the rig; the scene merely stops pointing to it. The
        // particles still exist, but there is no picture to draw them with.
        if (!withSystem)
            r.scene->mEffects = nullptr;
        SceneObject& smoke = r.Object(0);
        ASSERT_EQ(smoke.mKind, KIND_AREASMOKE);
        ASSERT_NE(smoke.mEmitter, nullptr);
        // Twenty steps of 0.02 run the emitter for 0.4 in total, so that it has particles to draw.
        for (int i = 0; i < 20; ++i)
            smoke.mEmitter->Update(0.02f);
        ASSERT_FALSE(smoke.mEmitter->mParticles.empty());
        r.Draw(0);
        EXPECT_TRUE(smoke.mHidden);
        if (withSystem)
            EXPECT_GT(r.DrawnPixels(), 0);
        else
            EXPECT_EQ(r.DrawnPixels(), 0);
    }
}

struct AuroraRig : KindRig
{
    // The factory is registered after the scene and the system are built, which is early enough
    // because the video is asked for on the first draw. It is destroyed before them.
    FakeVideoFactory factory;

    AuroraRig() : KindRig({{"EFFECT_AURORA", {0, 0, 40, 20}, 100, 60}}) {}
};

TEST(EffectSystemObjectKinds, AuroraDrawsTheNewestFrameUnderTheOlderFadingOne)
{
    AuroraRig r;
    // Pictures are set through next until the first draw. CreateVideo then moves the video out,
    // leaving next null, and made is the way to reach it.
    r.factory.next->first = MakeImage(16, 8, 0xFFFF0000);
    r.factory.next->second = MakeImage(16, 8, 0xFF00FF00);
    r.factory.next->useSecond = true;
    r.factory.next->blend = 0.25f;
    // These addresses stay valid after the move, since ownership of the video changes hands but
    // its pictures do not move.
    Image* first = r.factory.next->first.get();
    Image* second = r.factory.next->second.get();
    r.Draw(0);
    EXPECT_TRUE(r.Object(0).mHidden);
    ASSERT_EQ(r.canvas.stretches.size(), 2u);
    // With useSecond set, the second picture is about to be overwritten and so holds the older
    // frame. The first holds the newest: it goes underneath at full alpha, and the older one goes
    // on top.
    EXPECT_EQ(r.canvas.stretches[0].picture, first);
    EXPECT_EQ(r.canvas.stretches[0].color, Color(100, 100, 255, 255));
    EXPECT_EQ(r.canvas.stretches[1].picture, second);
    // The older frame fades as the cross-fade rises: 0.25 leaves about three quarters of 255.
    EXPECT_EQ(r.canvas.stretches[1].color, Color(100, 100, 255, 192));
    for (const auto& stretch : r.canvas.stretches)
    {
        EXPECT_EQ(stretch.dest, Rect(80, 50, 40, 20));
        EXPECT_EQ(stretch.source, Rect(0, 0, 16, 8));
    }
    // The next frame goes into the first picture: the roles swap.
    r.factory.made->useSecond = false;
    r.canvas.stretches.clear();
    r.Draw(0);
    ASSERT_EQ(r.canvas.stretches.size(), 2u);
    EXPECT_EQ(r.canvas.stretches[0].picture, second);
    EXPECT_EQ(r.canvas.stretches[1].picture, first);
    // Two draws asked for the video once, so it is kept between draws; each draw did take a frame
    // from it.
    EXPECT_EQ(r.factory.asked, std::vector<std::string>{"aurora_borealis"});
    EXPECT_EQ(r.factory.made->frameTakes, 2);
}

TEST(EffectSystemObjectKinds, AuroraWithOnePictureDrawsOnlyThatOne)
{
    AuroraRig r;
    // With second left null, GetFramePicture returns first for 0 and null for 1, so one blit
    // remains.
    r.factory.next->first = MakeImage(16, 8, 0xFFFF0000);
    r.factory.next->blend = 1;
    r.Draw(0);
    ASSERT_EQ(r.canvas.stretches.size(), 1u);
    EXPECT_EQ(r.canvas.stretches[0].picture, r.factory.made->first.get());
    // A cross-fade of 1 brings the alpha to 0, yet the blit is still made.
    EXPECT_EQ(r.canvas.stretches[0].color.mAlpha, 0);
}

TEST(EffectSystemObjectKinds, AuroraBeforeItsFirstFrameOrWithoutAVideoDrawsNothing)
{
    {
        // The inner block ends this rig and with it the factory's registration, which the second
        // half of the test needs gone.
        AuroraRig r;
        r.Draw(0);
        EXPECT_TRUE(r.Object(0).mHidden);
        EXPECT_TRUE(r.canvas.stretches.empty());
        // Once made, its clock runs with every update of the system.
        r.Effects().Update(2, false);
        r.Effects().Update(1.5f, false);
        EXPECT_FLOAT_EQ(r.factory.made->clock, 3.5f);
    }
    // A plain KindRig registers no factory, so no video can be made; drawing twice shows that a
    // repeated attempt is harmless too.
    KindRig r({{"EFFECT_AURORA", {0, 0, 40, 20}, 100, 60}});
    r.Draw(0);
    r.Draw(0);
    EXPECT_TRUE(r.Object(0).mHidden);
    EXPECT_TRUE(r.canvas.stretches.empty());
    EXPECT_EQ(r.Effects().mAurora, nullptr);
}

TEST(EffectSystemObjectKinds, SnowDustMapsItsBrightPixelsOntoTheScreenAndSpawnsOneFlakePerDraw)
{
    KindRig r({{"EFFECT_SNOWDUST", {0, 0, 4, 2}, 50, 50}});
    // The pixels are white but their alpha is only 10, too faint to count as bright, so three
    // draws find and spawn nothing.
    r.scene->mSheet = MakeImage(4, 2, 0x0AFFFFFF);
    SceneObject& snow = r.Object(0);
    ASSERT_EQ(snow.mKind, KIND_SNOWDUST);
    for (int i = 0; i < 3; ++i)
        r.Draw(0);
    EXPECT_TRUE(snow.mHidden);
    EXPECT_TRUE(snow.mBrightPixels.empty());
    EXPECT_EQ(r.Effects().mFreeSnowDust, 1000);

    // One opaque pixel at (2, 1) is painted after those draws. The empty result was not final: the
    // next draws find it.
    FillImage(static_cast<MemoryImage&>(*r.scene->mSheet), 2, 1, 1, 1, 0xFF804020);
    for (int i = 0; i < 3; ++i)
        r.Draw(0);
    ASSERT_EQ(snow.mBrightPixels.size(), 1u);
    const BrightPixel& pixel = snow.mBrightPixels[0];
    // The picture is mapped onto 1280 x 800, not onto the rig's 320 x 240: 2 / 4 * 1280 = 640 and
    // 1 / 2 * 800 = 400.
    EXPECT_EQ(pixel.x, 640);
    EXPECT_EQ(pixel.y, 400);
    EXPECT_EQ(pixel.red, 0x80);
    EXPECT_EQ(pixel.green, 0x40);
    EXPECT_EQ(pixel.blue, 0x20);
    // Alpha 255 is kept as 170, two thirds of it, and becomes the strength of the flake.
    EXPECT_EQ(pixel.alpha, 170);
    // Three draws took three records, though the picture has a single bright pixel.
    EXPECT_EQ(r.Effects().mFreeSnowDust, 997);
    const EffectMote& flake = r.Effects().mSnowDust[0];
    EXPECT_EQ(flake.mX, 640);
    EXPECT_EQ(flake.mY, 400);
    EXPECT_EQ(flake.mStrength, 170);
    // The flakes are kept moving but nothing draws them.
    EXPECT_TRUE(r.canvas.stretches.empty());
    EXPECT_TRUE(r.canvas.triangleCalls.empty());
}

TEST(EffectSystemObjectKinds, ASnowDustPictureWiderThanTheScreenIsScannedOnAScreenSizedGrid)
{
    KindRig r({{"EFFECT_SNOWDUST", {0, 0, 2560, 2}, 1280, 1}});
    r.scene->mSheet = MakeImage(2560, 2, 0xFFFFFFFF);
    r.Draw(0);
    // The 2560 columns are scanned as 1280, so two rows give 2560 entries, stored row by row.
    ASSERT_EQ(r.Object(0).mBrightPixels.size(), 2560u);
    EXPECT_EQ(r.Object(0).mBrightPixels[1].x, 1);
    EXPECT_EQ(r.Object(0).mBrightPixels[1279].x, 1279);
    // Entry 1280 opens the second row, which lies at 1 / 2 * 800 = 400.
    EXPECT_EQ(r.Object(0).mBrightPixels[1280].y, 400);
}

TEST(EffectSystemObjectKinds, AreaDustTakesTheColourOfARandomPointOfItsPicture)
{
    KindRig r({{"EFFECT_AREADUST", {0, 0, 10, 10}, 50, 50}});
    r.scene->mSheet = MakeImage(10, 10, 0xFF906030);
    SceneObject& dust = r.Object(0);
    ASSERT_EQ(dust.mKind, KIND_AREADUST);
    // Two numbers choose the point and the third belongs to the spawned mote, as the transparent
    // case below shows.
    EXPECT_EQ(RandomNumbersDrawn([&] { r.Draw(0); }), 3);
    EXPECT_TRUE(dust.mHidden);
    EXPECT_EQ(r.Effects().mFreeDust, 199);
    const EffectMote& mote = r.Effects().mDustMotes[0];
    EXPECT_EQ(mote.mKey, dust.mIndex);
    // The object is centred on 50 and is 10 wide and high, so points run from 45 up to but not
    // including 55.
    EXPECT_GE(mote.mX, 45);
    EXPECT_LT(mote.mX, 55);
    EXPECT_GE(mote.mY, 45);
    EXPECT_LT(mote.mY, 55);
    EXPECT_EQ(mote.mRed, 0x90);
    EXPECT_EQ(mote.mGreen, 0x60);
    EXPECT_EQ(mote.mBlue, 0x30);
    EXPECT_EQ(mote.mStrength, 170);

    // On a transparent picture the point is still chosen, costing two numbers, but no mote is
    // spawned and the free count stays at 199.
    FillImage(static_cast<MemoryImage&>(*r.scene->mSheet), 0, 0, 10, 10, 0);
    EXPECT_EQ(RandomNumbersDrawn([&] { r.Draw(0); }), 2);
    EXPECT_EQ(r.Effects().mFreeDust, 199);
}

TEST(EffectSystemObjectKinds, ObjectsWithoutAreaSpawnNothingAndDrawNoRandomNumbers)
{
    // One object has no width, one no height and one neither.
    KindRig r({{"EFFECT_AREADUST", {0, 0, 0, 10}, 50, 50},
               {"EFFECT_SNOWDUST", {0, 0, 10, 0}, 50, 50},
               {"ROOF", {0, 0, 0, 0}, 50, 50}});
    r.scene->mSheet = MakeImage(10, 10, 0xFFFFFFFF);
    r.scene->mRain = 1;
    // With full rain this layer would earn the roof its glints, so its missing area is what
    // prevents them.
    r.Object(2).mZLayer = 1;
    EXPECT_EQ(RandomNumbersDrawn([&] {
                  for (std::size_t i = 0; i < 3; ++i)
                  {
                      r.Draw(i);
                      r.PostDraw(i);
                  }
              }),
              0);
    EXPECT_EQ(r.Effects().mFreeDust, 200);
    EXPECT_EQ(r.Effects().mFreeSnowDust, 1000);
    EXPECT_EQ(r.Effects().mFreeGlints, 100);
}

TEST(EffectSystemObjectKinds, ADripObjectKeepsOneSourceFromItsTopToItsBottom)
{
    KindRig r({{"EFFECT_DROP", {0, 0, 6, 30}, 40, 60}});
    r.Effects().mDropStartImage = Picture(30, 12, 0xFFFFFFFF);
    SceneObject& drop = r.Object(0);
    ASSERT_EQ(drop.mKind, KIND_DROP);
    r.Draw(0);
    // The second draw finds the source by its key, the object's index, and adds no other; it only
    // draws again.
    r.Draw(0);
    EXPECT_TRUE(drop.mHidden);
    ASSERT_EQ(r.Effects().mDrips.size(), 1u);
    const DripSource& source = r.Effects().mDrips[0];
    EXPECT_EQ(source.mKey, drop.mIndex);
    EXPECT_EQ(source.mX, 40);
    // The object is 30 high and centred on y 60, so the drop runs from 45 to 75.
    EXPECT_EQ(source.mY, 45);
    EXPECT_EQ(source.mBottom, 75);
    EXPECT_EQ(source.mLayer, drop.mLayer);
    EXPECT_EQ(r.canvas.stretches.size(), 2u);
}

TEST(EffectSystemObjectKinds, RainAboveHalfAddsTwoGlintsPerWetObjectInItsColours)
{
    const std::vector<ObjectSpec> objects = {{"ROOF", {0, 0, 8, 8}, 16, 16},
                                             {"EFFECT_WATER", {0, 0, 8, 8}, 40, 40},
                                             {"WALL", {0, 0, 8, 8}, 60, 60}};
    // Half rain is not yet enough. Above it two of the three objects are wet, the roof through its
    // layer and the water through its kind, so 100 - 2 * 2 = 96 records stay free.
    for (auto [rain, free] : std::array<std::pair<float, int>, 3>{{{0.5f, 100}, {0.51f, 96}, {1.0f, 96}}})
    {
        KindRig r(objects);
        r.scene->mSheet = MakeImage(8, 8, 0xFF804020);
        r.Effects().mRaindropImages[0] = Picture(4, 4, 0xFFFFFFFF);
        r.scene->mRain = rain;
        r.Object(0).mZLayer = 1;
        for (std::size_t i = 0; i < 3; ++i)
            r.PostDraw(i);
        EXPECT_EQ(r.Effects().mFreeGlints, free) << rain;
        // At 0.5 no glint was made, so there is no record to look at.
        if (free == 100)
            continue;
        // The product is cut to a whole number: rain 0.51 gives 97 and rain 1 gives 191.
        const int alpha = static_cast<int>(255 * 0.75f * rain);
        const std::uint32_t colour = static_cast<std::uint32_t>(alpha) << 24 | 0x866638u;
        EXPECT_EQ(r.Effects().mGlints[0].mColour, colour) << rain;
        // Records are taken in order: object 0 has records 0 and 1, so record 2 is the first of
        // object 1.
        EXPECT_EQ(r.Effects().mGlints[2].mKey, 1);
        // Each object drew its own two glints.
        EXPECT_EQ(r.canvas.stretches.size(), 4u) << rain;
    }
}

} // namespace
