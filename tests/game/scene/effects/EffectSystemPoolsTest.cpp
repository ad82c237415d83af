/*
 * Checks the effect system's own records without a scene: cloud puffs, rain streaks, glints,
 * drips, dust motes and snow flakes. Tests spawn records directly, advance them with Update and
 * draw them into a recording canvas by key. A glint is free when its life is down to 0, a mote or
 * flake when its age is up to 1, and the free counters have to follow. Drip sources are kept in a
 * list that grows and shrinks instead.
 */
#include "ClassicRandom.h"
#include "EffectFixtures.h"
#include "EffectSystemFixtures.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <array>

using namespace Tesk;
using EffectTest::EffectRig;
using EffectTest::FillImage;
using EffectTest::Picture;
using EffectTest::RecordingImage;
using EffectTest::RecordingSounds;
using EffectTest::SameColour;

namespace
{

const float kNoOffsets[4] = {0, 0, 0, 0};

TEST(EffectSystemConstruction, DrawsPuffsThenStreaksInOrderWithEveryRecordFree)
{
    SeedClassicRand(11);
    EffectRig rig(true);
    const EffectSystem& effects = *rig.effects;
    // The same seed replays the numbers the constructor used. Each check below takes the next one,
    // so the order of these lines is the order in which the fields must be filled; moving one
    // breaks those after it.
    SeedClassicRand(11);
    ASSERT_EQ(effects.mCloudPuffs.size(), 20u);
    for (const CloudPuff& puff : effects.mCloudPuffs)
    {
        EXPECT_EQ(puff.mY, static_cast<float>(ClassicRand() % 250));
        EXPECT_EQ(puff.mRotation, static_cast<float>(ClassicRand() % 360));
        EXPECT_EQ(puff.mSpin, static_cast<float>(ClassicRand() % 100 - 50));
        EXPECT_EQ(puff.mX, static_cast<float>(ClassicRand() % 2000));
        EXPECT_EQ(puff.mSize, 500);
    }
    ASSERT_EQ(effects.mRainStreaks.size(), 200u);
    for (const RainStreak& streak : effects.mRainStreaks)
    {
        EXPECT_EQ(streak.mX, static_cast<float>(ClassicRand() % 1280));
        EXPECT_EQ(streak.mY, static_cast<float>(ClassicRand() % 800));
        // The range is 0.5 to 0.995, in steps of 0.005.
        EXPECT_FLOAT_EQ(streak.mSpeed, static_cast<float>(ClassicRand() % 100) / 100 * 0.5f + 0.5f);
        EXPECT_FLOAT_EQ(streak.mShade, static_cast<float>(ClassicRand() % 100) / 100 * 0.5f + 0.5f);
    }
    ASSERT_EQ(effects.mGlints.size(), 100u);
    ASSERT_EQ(effects.mDustMotes.size(), 200u);
    ASSERT_EQ(effects.mSnowDust.size(), 1000u);
    for (const Glint& glint : effects.mGlints)
        EXPECT_EQ(glint.mLife, 0);
    for (const EffectMote& mote : effects.mDustMotes)
        EXPECT_EQ(mote.mAge, 1);
    for (const EffectMote& flake : effects.mSnowDust)
        EXPECT_EQ(flake.mAge, 1);
    EXPECT_EQ(effects.mFreeGlints, 100);
    EXPECT_EQ(effects.mFreeDust, 200);
    EXPECT_EQ(effects.mFreeSnowDust, 1000);
    EXPECT_TRUE(effects.mDrips.empty());
    EXPECT_EQ(effects.mAurora, nullptr);
}

struct GlintRig
{
    EffectRig rig;
    RecordingImage canvas{1280, 800};
    Graphics g{&canvas};

    explicit GlintRig(bool is3D) : rig(is3D)
    {
        // Each raindrop picture gets its own colour and its own address, so a recorded blit tells
        // which one was shown.
        for (int i = 0; i < 6; ++i)
            rig.effects->mRaindropImages[i] = Picture(8, 6, 0xFF000010u * static_cast<std::uint32_t>(i + 1));
    }
    // Pictures are counted from 1 here, as in the test tables, but stored from 0.
    Image* Raindrop(int n) { return rig.effects->mRaindropImages[n - 1].get(); }
};

TEST(EffectSystemGlints, PictureFollowsTheLifeAndTheRecordIsFreeAfterTwentyTicks)
{
    GlintRig r(true);
    EffectSystem& effects = *r.rig.effects;
    effects.SpawnGlint(100, 384, 7, 0xFFFFFFFF);
    EXPECT_EQ(effects.mFreeGlints, 99);
    // Ticks already run -> the picture shown.
    const std::array<std::pair<int, int>, 5> table = {{{0, 1}, {2, 2}, {6, 3}, {10, 4}, {19, 6}}};
    // The tick count carries over from row to row: going from 2 to 6 runs four more updates, not
    // six.
    int ticks = 0;
    for (auto [at, picture] : table)
    {
        for (; ticks < at; ++ticks)
            effects.Update(1, false);
        r.canvas.stretches.clear();
        effects.DrawGlints(&r.g, 7, kNoOffsets, 1, 1);
        ASSERT_EQ(r.canvas.stretches.size(), 1u) << at;
        EXPECT_EQ(r.canvas.stretches[0].picture, r.Raindrop(picture)) << at;
        // The 8 x 6 picture is centred on (100, 384): 100 - 4 = 96 and 384 - 3 = 381.
        EXPECT_EQ(r.canvas.stretches[0].dest, Rect(96, 381, 8, 6)) << at;
    }
    // This is the twentieth tick, which returns the record to the pool.
    effects.Update(1, false);
    EXPECT_EQ(effects.mFreeGlints, 100);
    EXPECT_EQ(effects.mGlints[0].mLife, 0);
    r.canvas.stretches.clear();
    effects.DrawGlints(&r.g, 7, kNoOffsets, 1, 1);
    EXPECT_TRUE(r.canvas.stretches.empty());
}

TEST(EffectSystemGlints, FarFromTheMiddleLineTheyGrowAndShiftTowardTheFrontLayer)
{
    GlintRig r(true);
    EffectSystem& effects = *r.rig.effects;
    const float offsets[4] = {30, 0, 0, 10};
    effects.SpawnGlint(200, 0, 1, 0xFFFFFFFF);
    effects.SpawnGlint(200, 384, 2, 0xFFFFFFFF);
    // No draw asks for key 3, so this glint must not appear among the two blits.
    effects.SpawnGlint(200, 384, 3, 0xFFFFFFFF);
    effects.DrawGlints(&r.g, 1, offsets, 1, 0);
    effects.DrawGlints(&r.g, 2, offsets, 0.5f, 0);
    ASSERT_EQ(r.canvas.stretches.size(), 2u);
    // y 0: 1.5 times the size, moved by the front layer's offset.
    EXPECT_EQ(r.canvas.stretches[0].dest, Rect(224, -4, 12, 9));
    // The middle line: the picture's size at the far layer's offset.
    EXPECT_EQ(r.canvas.stretches[1].dest, Rect(206, 381, 8, 6));
}

TEST(EffectSystemGlints, TheGlintColourTintsThePicture)
{
    GlintRig r(true);
    // A white picture leaves the tint as the only source of colour.
    r.rig.effects->mRaindropImages[0] = Picture(8, 6, 0xFFFFFFFF);
    r.rig.effects->SpawnGlint(100, 100, 0, 0x80C06020);
    r.rig.effects->DrawGlints(&r.g, 0, kNoOffsets, 1, 0);
    ASSERT_EQ(r.canvas.stretches.size(), 1u);
    EXPECT_EQ(r.canvas.stretches[0].color, Color(0xC0, 0x60, 0x20, 0x80));
    // The draw turns tinting on for its blits and must leave it off for later users of the
    // context.
    EXPECT_FALSE(r.g.GetTintImages());
}

TEST(EffectSystemGlints, In2DOnlyHalfAreDrawnButEveryGlintFreesAgain)
{
    GlintRig r(false);
    EffectSystem& effects = *r.rig.effects;
    for (int i = 0; i < 60; ++i)
        effects.SpawnGlint(i * 10, 300, 4, 0xFFFFFFFF);
    EXPECT_EQ(effects.mFreeGlints, 40);
    effects.DrawGlints(&r.g, 4, kNoOffsets, 1, 0);
    // The limit is half of the pool's 100 records, not half of the 60 live glints.
    EXPECT_EQ(r.canvas.stretches.size(), 50u);
    // Ageing happens in Update, so the ten glints that were not drawn are freed as well.
    for (int tick = 0; tick < 20; ++tick)
        effects.Update(1, false);
    EXPECT_EQ(effects.mFreeGlints, 100);
    for (const Glint& glint : effects.mGlints)
        EXPECT_EQ(glint.mLife, 0);
}

TEST(EffectSystemGlints, AFullPoolIgnoresTheSpawn)
{
    EffectRig rig(true);
    // The last of the 101 spawns finds no free record. The counter stays at 0 and record 99 keeps
    // its x of 99 rather than taking 100.
    for (int i = 0; i < 101; ++i)
        rig.effects->SpawnGlint(i, 0, 9, 0xFFFFFFFF);
    EXPECT_EQ(rig.effects->mFreeGlints, 0);
    EXPECT_EQ(rig.effects->mGlints[99].mX, 99);
}

TEST(EffectSystemDrips, ADropFormsFallsAndSplashesWithOneDripSoundIndoors)
{
    for (bool outdoor : {false, true})
    {
        RecordingSounds sounds;
        EffectRig rig(true);
        EffectSystem& effects = *rig.effects;
        effects.AddDripSource(3, 50, 100, 200, 0);
        ASSERT_EQ(effects.mDrips.size(), 1u);
        const DripSource& drip = effects.mDrips[0];
        // A long timer keeps the source from expiring while the drop is followed. It also keeps
        // the reference above valid, as the list does not change.
        effects.mDrips[0].mTimer = 100;
        // The phase grows by 0.02 a tick, so 50 ticks bring it to 1, give or take float rounding;
        // the drop stays at its start meanwhile.
        for (int tick = 0; tick < 50; ++tick)
            effects.Update(1, outdoor);
        EXPECT_NEAR(drip.mPhase, 1, 1e-5) << outdoor;
        EXPECT_EQ(drip.mY, 100);
        // The next update lets it go; it falls from the speed it formed with, 0.098 faster each
        // tick: 100 pixels take 36 ticks.
        effects.Update(1, outdoor);
        int falling = 0;
        // The limit of 1000 ends the loop if the drop should fail to land.
        while (drip.mY < drip.mBottom && falling < 1000)
        {
            effects.Update(1, outdoor);
            ++falling;
        }
        EXPECT_EQ(falling, 36) << outdoor;
        // From a speed of about 1 the fall adds up to 96.7 after 35 ticks and 101.3 after 36; the
        // overshoot is cut off at the bottom.
        EXPECT_EQ(drip.mY, 200);
        EXPECT_EQ(drip.mPhase, 0);
        EXPECT_EQ(sounds.played, outdoor ? std::vector<std::string>{} : std::vector<std::string>{"DRIP"});
        // The splash gains 0.03 a tick, reaching 0.99 after 33. One more would give 1.02, so the
        // phase is held at exactly 0.99.
        for (int tick = 0; tick < 33; ++tick)
            effects.Update(1, outdoor);
        EXPECT_NEAR(drip.mPhase, 0.99f, 1e-5) << outdoor;
        effects.Update(1, outdoor);
        EXPECT_EQ(drip.mPhase, 0.99f) << outdoor;
        EXPECT_EQ(sounds.played.size(), outdoor ? 0u : 1u);
    }
}

TEST(EffectSystemDrips, ASourceLastsTwoToFourSecondsIndoorsAndHalfThatOutdoors)
{
    for (bool outdoor : {false, true})
    {
        EffectRig rig(true);
        SeedClassicRand(3);
        rig.effects->AddDripSource(1, 0, 0, 10, 0);
        const float timer = rig.effects->mDrips[0].mTimer;
        EXPECT_GE(timer, 2);
        EXPECT_LT(timer, 4);
        // A tick takes 0.01 off the timer indoors and 0.02 outdoors: a timer of 3 lasts 300 or 150
        // ticks.
        const int ticks = static_cast<int>(timer * (outdoor ? 50 : 100));
        // Stopping one tick early and then updating by 2 leaves a tick of room on either side for
        // rounding.
        for (int tick = 0; tick < ticks - 1; ++tick)
            rig.effects->Update(1, outdoor);
        EXPECT_EQ(rig.effects->mDrips.size(), 1u) << outdoor;
        rig.effects->Update(2, outdoor);
        EXPECT_TRUE(rig.effects->mDrips.empty()) << outdoor;
    }
}

TEST(EffectSystemDrips, AnExpiredSourceEndsThatUpdate)
{
    EffectRig rig(true);
    EffectSystem& effects = *rig.effects;
    effects.AddDripSource(1, 0, 0, 100, 0);
    effects.AddDripSource(2, 0, 0, 100, 0);
    // The first source expires on the next update, while the second has plenty of time left.
    effects.mDrips[0].mTimer = 0.001f;
    effects.mDrips[1].mTimer = 3;
    effects.Update(1, false);
    ASSERT_EQ(effects.mDrips.size(), 1u);
    EXPECT_EQ(effects.mDrips[0].mKey, 2);
    // Removing the first source ended the update, so the second, now at index 0, was not advanced;
    // it gains its first 0.02 one update later.
    EXPECT_EQ(effects.mDrips[0].mPhase, 0);
    effects.Update(1, false);
    EXPECT_FLOAT_EQ(effects.mDrips[0].mPhase, 0.02f);
}

TEST(EffectSystemDrips, ASecondSourceWithTheSameKeyChangesNothing)
{
    EffectRig rig(true);
    EffectSystem& effects = *rig.effects;
    effects.AddDripSource(1, 10, 0, 50, 0);
    // A copy, not a reference, so that it still holds the old values after the second call.
    const DripSource before = effects.mDrips[0];
    SeedClassicRand(21);
    // The number noted here must still be next after the repeated call, which shows that a known
    // key draws none for a new timer.
    const int next = ClassicRand();
    SeedClassicRand(21);
    effects.AddDripSource(1, 99, 5, 60, 2);
    ASSERT_EQ(effects.mDrips.size(), 1u);
    const DripSource& after = effects.mDrips[0];
    EXPECT_EQ(after.mX, before.mX);
    EXPECT_EQ(after.mY, before.mY);
    EXPECT_EQ(after.mBottom, before.mBottom);
    EXPECT_EQ(after.mLayer, before.mLayer);
    EXPECT_EQ(after.mTimer, before.mTimer);
    EXPECT_EQ(ClassicRand(), next);
    effects.ClearDrips();
    EXPECT_TRUE(effects.mDrips.empty());
}

struct DripDrawRig
{
    EffectRig rig{true};
    RecordingImage canvas{320, 240};
    Graphics g{&canvas};
    Image* start;
    Image* drop;
    Image* splash;

    DripDrawRig()
    {
        // The start picture holds three frames of 10 x 12 side by side, and the splash picture
        // frames of 10 x 10.
        rig.effects->mDropStartImage = Picture(30, 12, 0xFF0000FF);
        rig.effects->mDropImage = Picture(2, 2, 0xFF00FF00);
        rig.effects->mDropSplashImage = Picture(120, 10, 0xFFFF0000);
        start = rig.effects->mDropStartImage.get();
        drop = rig.effects->mDropImage.get();
        splash = rig.effects->mDropSplashImage.get();
        rig.effects->AddDripSource(5, 100, 50, 150, 1);
    }
    // Puts the source into the given state and draws it alone. The returned reference points into
    // the recorded list, which the next Draw clears, so a result has to be checked before calling
    // again.
    const EffectTest::RecordingImage::Stretch& Draw(float phase, float y)
    {
        rig.effects->mDrips[0].mPhase = phase;
        rig.effects->mDrips[0].mY = y;
        const float offsets[4] = {0, 20, 0, 0};
        canvas.stretches.clear();
        rig.effects->DrawDrips(&g, 5, offsets);
        EXPECT_EQ(canvas.stretches.size(), 1u);
        return canvas.stretches.back();
    }
};

TEST(EffectSystemDrips, EachStageDrawsItsPictureAtTheSourcesLayer)
{
    DripDrawRig r;
    // At its starting height the drop is forming: 0.5 * 3 is cut to frame 1, so the source x is
    // 10. The destination is centred on x 100 + 20, the offset of layer 1.
    const auto& forming = r.Draw(0.5f, 50);
    EXPECT_EQ(forming.picture, r.start);
    EXPECT_EQ(forming.source, Rect(10, 0, 10, 12));
    EXPECT_EQ(forming.dest, Rect(115, 44, 10, 12));
    // Between start and bottom it is falling, and the 2 x 2 picture is stretched to 4 x 8 around
    // (120, 80).
    const auto& falling = r.Draw(1.5f, 80);
    EXPECT_EQ(falling.picture, r.drop);
    EXPECT_EQ(falling.dest, Rect(118, 76, 4, 8));
    // The same phase of 0.5 now selects the splash, because y equals the bottom. The 10 x 10 frame
    // is drawn at 1.5 times its size.
    const auto& landed = r.Draw(0.5f, 150);
    EXPECT_EQ(landed.picture, r.splash);
    EXPECT_EQ(landed.source, Rect(50, 0, 10, 10));
    EXPECT_EQ(landed.dest, Rect(112, 142, 15, 15));
    EXPECT_EQ(landed.color.mAlpha, 128);
}

TEST(EffectSystemDrips, ADropAtPhaseOneShowsTheLastOfItsThreeFrames)
{
    DripDrawRig r;
    // 1.0 * 3 would be frame 3, past the end, so it is held at frame 2; 0.99 * 3 is cut to 2
    // anyway.
    EXPECT_EQ(r.Draw(1.0f, 50).source, Rect(20, 0, 10, 12));
    EXPECT_EQ(r.Draw(0.99f, 50).source, Rect(20, 0, 10, 12));
}

TEST(EffectSystemDust, AMoteFadesInOverTheFirstFifthAndOutOverTheRestInOneBatch)
{
    EffectRig rig(true);
    EffectSystem& effects = *rig.effects;
    effects.mSmokeImage = Picture(8, 8, 0xFFFFFFFF);
    RecordingImage canvas(320, 240);
    Graphics g(&canvas);
    // A colour left by an earlier draw does not tint the motes.
    g.SetColor(Color(10, 20, 30, 3));
    effects.SpawnDust(100, 80, 6, 250, 200, 150, 201);
    effects.SpawnDust(40, 40, 6, 250, 200, 150, 201);
    // This mote has another key and must stay out of the batch for key 6.
    effects.SpawnDust(40, 40, 7, 250, 200, 150, 201);
    EXPECT_EQ(effects.mFreeDust, 197);
    const float offsets[4] = {0, 0, 12, 0};
    // Age -> alpha of a mote of strength 201.
    const std::array<std::pair<float, int>, 4> table = {{{0.1f, 100}, {0.3f, 175}, {0.5f, 125}, {0.9f, 25}}};
    for (auto [age, alpha] : table)
    {
        effects.mDustMotes[0].mAge = age;
        effects.mDustMotes[1].mAge = 0.15f;
        canvas.triangleCalls.clear();
        effects.DrawDust(&g, 6, 2, offsets);
        ASSERT_EQ(canvas.triangleCalls.size(), 1u) << age;
        const auto& vertices = canvas.triangleCalls[0].vertices;
        // Each mote is one triangle, so the two motes with key 6 make six vertices.
        ASSERT_EQ(vertices.size(), 6u) << age;
        EXPECT_EQ(canvas.triangleCalls[0].picture, effects.mSmokeImage.get());
        EXPECT_EQ(vertices[0].color, static_cast<std::uint32_t>(alpha) << 24 | 0xFAC896u) << age;
        // The x is 100 plus 12 from offsets[2], the layer passed in. The triangle spans 4 to each
        // side of it, with its tip at the top.
        EXPECT_EQ(vertices[0].x, 112);
        EXPECT_EQ(vertices[0].y, 76);
        EXPECT_EQ(vertices[1].x, 116);
        EXPECT_EQ(vertices[2].x, 108);
        EXPECT_EQ(vertices[2].y, 84);
    }
    // What shows: the smoke picture in the mote's colour at its alpha.
    FillImage(canvas, 0, 0, 320, 240, 0xFF000000);
    // Age 0.2 is the peak of the fade, where the mote has its full alpha of 201.
    effects.mDustMotes[0].mAge = 0.2f;
    effects.DrawDust(&g, 6, 2, offsets);
    // This is the mote's place without the layer offset, which must stay black.
    EXPECT_TRUE(SameColour(canvas.GetBits()[81 * 320 + 100], 0xFF000000u));
    const std::uint32_t centre = canvas.GetBits()[81 * 320 + 112];
    // Red would come to about 250 * 201 / 255 = 197 over black; the limits leave room for
    // filtering.
    EXPECT_GT(centre >> 16 & 0xFF, 150u);
    EXPECT_GT(centre >> 8 & 0xFF, 120u);
    EXPECT_GT(centre & 0xFF, 90u);
}

TEST(EffectSystemDust, MotesLiveFiveHundredToAThousandTicksAndAreNotDrawnIn2D)
{
    EffectRig rig(false);
    EffectSystem& effects = *rig.effects;
    effects.mSmokeImage = Picture(8, 8, 0xFFFFFFFF);
    effects.SpawnDust(10, 10, 1, 255, 255, 255, 255);
    const float speed = effects.mDustMotes[0].mSpeed;
    EXPECT_GE(speed, 0.5f);
    EXPECT_LT(speed, 1.0f);
    RecordingImage canvas(64, 64);
    Graphics g(&canvas);
    effects.Update(1, false);
    effects.DrawDust(&g, 1, 0, kNoOffsets);
    EXPECT_TRUE(canvas.triangleCalls.empty());
    // Counting starts at 1 because one update ran before the draw.
    int ticks = 1;
    while (effects.mDustMotes[0].mAge < 1 && ticks < 2000)
    {
        effects.Update(1, false);
        ++ticks;
    }
    // The age grows by speed / 500 a tick, so speed 0.5 lasts 1000 ticks. The tolerance covers
    // rounding in the sum.
    EXPECT_NEAR(ticks, 500 / speed, 2);
    EXPECT_EQ(effects.mFreeDust, 200);
}

TEST(EffectSystemSnowDust, FlakesAgeForAHundredTicksAndDriftWithTheirWeight)
{
    EffectRig rig(true);
    EffectSystem& effects = *rig.effects;
    effects.SpawnSnowDust(100, 200, 1, 2, 3, 50);
    EXPECT_EQ(effects.mFreeSnowDust, 999);
    const EffectMote& flake = effects.mSnowDust[0];
    EXPECT_FLOAT_EQ(flake.mVX, 5);
    effects.Update(1, false);
    EXPECT_FLOAT_EQ(flake.mVX, 5.01f);
    // The velocity is raised before the move, so the step uses 5.01 and not 5: 5.01 * 0.02 * 50 =
    // 5.01, which puts x at 105.01.
    EXPECT_FLOAT_EQ(flake.mX, 100 + 5.01f * 0.02f * 50);
    int ticks = 1;
    while (flake.mAge < 1 && ticks < 1000)
    {
        effects.Update(1, false);
        ++ticks;
    }
    // A flake gains about 0.01 of age per tick whatever its position, and its record is then
    // counted free again.
    EXPECT_NEAR(ticks, 100, 1);
    EXPECT_EQ(effects.mFreeSnowDust, 1000);
}

} // namespace
