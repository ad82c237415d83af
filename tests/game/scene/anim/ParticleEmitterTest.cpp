/*
 * Drives a ParticleEmitter directly, without a scene, and reads its particle list after Init,
 * AddParticle, Spawn and Update. Particles arrive by hand through AddParticle, or through Spawn
 * and the interval timer; Update then ages, moves and removes them. The tests that check random
 * values seed ClassicRand first, because the emitter draws from that shared sequence.
 */
#include "ParticleEmitter.h"
#include "ClassicRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tesk;

TEST(ParticleEmitterTest, InitSetsEveryField)
{
    ParticleEmitter emitter;
    // A leftover particle, layer and colour make the emitter dirty, so the checks below also show
    // that Init resets a reused emitter.
    emitter.mParticles.emplace_back();
    emitter.mLayer = 3;
    emitter.mRed = 1;
    ParticleEmitter* self = emitter.Init(1, 2, 3, 4, 5, 100, 0.25f, true, 99, true, 150, 6, 7);
    EXPECT_EQ(self, &emitter);
    EXPECT_TRUE(emitter.mParticles.empty());
    EXPECT_EQ(emitter.mRed, 255);
    EXPECT_EQ(emitter.mLayer, -1);
    EXPECT_FLOAT_EQ(emitter.mSpread, 0.5f);
    EXPECT_FLOAT_EQ(emitter.mScale, 100);
    // The lifetime is the size argument divided by 50, so 100 gives 2 seconds. The later tests
    // choose their sizes by this rule.
    EXPECT_FLOAT_EQ(emitter.mLifetime, 2);
    EXPECT_FLOAT_EQ(emitter.mSpawnTimer, 0.25f);
    EXPECT_FLOAT_EQ(emitter.mSpawnInterval, 0.25f);
    EXPECT_FLOAT_EQ(emitter.mAlpha, 150);
    EXPECT_FLOAT_EQ(emitter.mJitterY, 7);
    EXPECT_TRUE(emitter.mPulse);
    EXPECT_TRUE(emitter.mFadeOut);
}

TEST(ParticleEmitterTest, ParticleIsRemovedInTheUpdateItsAgeReachesTheLifetime)
{
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 100, 0, false, 0, false, 255, 0, 0);
    emitter.AddParticle(Particle{});
    // Three steps of 0.5 reach age 1.5, short of the lifetime of 2. The fourth reaches 2 exactly,
    // and equality is enough to remove the particle.
    for (int i = 0; i < 3; ++i)
        emitter.Update(0.5f);
    ASSERT_EQ(emitter.mParticles.size(), 1u);
    EXPECT_FLOAT_EQ(emitter.mParticles[0].mAge, 1.5f);
    emitter.Update(0.5f);
    EXPECT_TRUE(emitter.mParticles.empty());
}

TEST(ParticleEmitterTest, RemovalKeepsTheOrderOfTheOthers)
{
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 50, 0, false, 0, false, 255, 0, 0);
    for (int i = 0; i < 5; ++i)
    {
        Particle p;
        // Size 50 gives a lifetime of 1 second. The odd particles go from 0.95 to 1.05 and expire,
        // while the even ones only reach 0.1.
        p.mAge = (i % 2) ? 0.95f : 0.0f;
        p.mSize = i;
        emitter.AddParticle(p);
    }
    emitter.Update(0.1f);
    ASSERT_EQ(emitter.mParticles.size(), 3u);
    // AddParticle puts the newest particle in front, so the sizes are stored as 4, 3, 2, 1, 0 and
    // removal must leave 4, 2, 0. Filling a gap with the last particle would break this order.
    EXPECT_EQ(emitter.mParticles[0].mSize, 4);
    EXPECT_EQ(emitter.mParticles[1].mSize, 2);
    EXPECT_EQ(emitter.mParticles[2].mSize, 0);
}

TEST(ParticleEmitterTest, SpawnTimerIntervals)
{
    struct Case
    {
        float interval;
        float step;
        int updates;
        std::size_t expected;
    } cases[] = {
        {0, 0.05f, 40, 0},     // interval 0 never spawns by itself
        {0.1f, 0.05f, 20, 10}, // one per 0.1 s
        {0.1f, 0.5f, 3, 3},    // at most one per update
    };
    for (const Case& c : cases)
    {
        ParticleEmitter emitter;
        // Size 1000 gives a lifetime of 20 seconds, far above the 2 seconds simulated at most, so
        // no spawned particle is lost to age before the count.
        emitter.Init(10, 20, 0, -100, 0, 1000, c.interval, false, 150, true, 255, 0, 0);
        for (int i = 0; i < c.updates; ++i)
            emitter.Update(c.step);
        EXPECT_EQ(emitter.mParticles.size(), c.expected) << c.interval << " " << c.step;
    }
}

TEST(ParticleEmitterTest, SpreadJittersEachAxisInProportionToTheOther)
{
    SeedClassicRand(7);
    ParticleEmitter emitter;
    emitter.Init(0, 0, -150, 0, 0, 100, 0, false, 150, true, 255, 0, 0);
    for (int i = 0; i < 200; ++i)
        emitter.Spawn();
    ASSERT_EQ(emitter.mParticles.size(), 200u);
    float widest = 0;
    for (const Particle& p : emitter.mParticles)
    {
        EXPECT_FLOAT_EQ(p.mVX, -150);
        // The jitter on y scales with the speed on x: at most a quarter of 150, which is 37.5. The
        // base speed on y is 0, so x gets no jitter and stays at -150.
        EXPECT_LE(std::fabs(p.mVY), 37.5f);
        widest = std::max(widest, std::fabs(p.mVY));
        EXPECT_EQ(p.mAY, 0);
    }
    // Without a lower bound on the widest jitter, an emitter that ignored its spread would pass
    // too.
    EXPECT_GT(widest, 30);
}

TEST(ParticleEmitterTest, ZeroVelocityEmitterSpawnsInARandomDirection)
{
    SeedClassicRand(3);
    ParticleEmitter emitter;
    emitter.Init(5, 6, 0, 0, 200, 50, 0.1f, false, 150, true, 255, 0, 0);
    for (int i = 0; i < 50; ++i)
        emitter.Update(0.1f);
    ASSERT_FALSE(emitter.mParticles.empty());
    const Particle& p = emitter.mParticles[0];
    EXPECT_NEAR(std::hypot(p.mVX, p.mVY), 20, 1e-3);
    // The acceleration of 200 given to Init is dropped when the direction is random.
    EXPECT_EQ(p.mAX, 0);
    EXPECT_EQ(p.mAY, 0);
}

// The draws run rotation, the two jitters of the base velocity, the direction, then the position,
// whether or not the base velocity is zero.
TEST(ParticleEmitterTest, RandomDirectionFollowsTheVelocityDraws)
{
    const unsigned seed = 19;
    SeedClassicRand(seed);
    ParticleEmitter emitter;
    emitter.Init(50, 60, 0, 0, 200, 50, 0.1f, false, 150, true, 255, 8, 4);
    emitter.Spawn();
    ASSERT_EQ(emitter.mParticles.size(), 1u);
    const Particle& p = emitter.mParticles[0];

    // Reseeding replays the sequence that Spawn consumed. Draws 1 and 2 jitter a base velocity of
    // 0 and leave no trace in the particle, but they still have to be taken to reach the direction
    // at 3 and 4. One draw more or less in Spawn shifts the values after it.
    SeedClassicRand(seed);
    int draws[7];
    for (int& d : draws)
        d = ClassicRand() % 255;
    float dx = static_cast<float>(draws[3]) / 255 - 0.5f;
    float dy = static_cast<float>(draws[4]) / 255 - 0.5f;
    float length = std::hypot(dx, dy);
    EXPECT_NEAR(p.mRotation, static_cast<float>(draws[0]) * 360 / 255, 1e-3);
    EXPECT_NEAR(p.mVX, dx / length * 20, 1e-3);
    EXPECT_NEAR(p.mVY, dy / length * 20, 1e-3);
    // A draw of 0 to 254 maps to -1 up to about 0.984, so x runs from 42 to just under 58.
    EXPECT_NEAR(p.mX, (static_cast<float>(draws[5]) / 128 - 1) * 8 + 50, 1e-3);
    EXPECT_NEAR(p.mY, (static_cast<float>(draws[6]) / 128 - 1) * 4 + 60, 1e-3);
    EXPECT_EQ(p.mAY, 0);
}

TEST(ParticleEmitterTest, SpawnedParticleTakesTheEmitterSettings)
{
    SeedClassicRand(11);
    ParticleEmitter emitter;
    emitter.Init(100, 200, 0, -100, 30, 100, 0, false, 150, true, 128.7f, 40, 5);
    emitter.mRed = 100;
    emitter.mLayer = 2;
    emitter.Spawn();
    ASSERT_EQ(emitter.mParticles.size(), 1u);
    const Particle& p = emitter.mParticles[0];
    EXPECT_EQ(p.mRed, 100);
    // The alpha of 128.7 is truncated, not rounded.
    EXPECT_EQ(p.mAlpha, 128);
    EXPECT_EQ(p.mLayer, 2);
    EXPECT_EQ(p.mSize, 100);
    // The base velocity is not zero here, so the acceleration is kept.
    EXPECT_FLOAT_EQ(p.mAY, 30);
    EXPECT_GE(p.mX, 60);
    EXPECT_LT(p.mX, 140);
    EXPECT_GE(p.mY, 195);
    EXPECT_LT(p.mY, 205);
    EXPECT_GE(p.mRotation, 0);
    EXPECT_LT(p.mRotation, 360);
}

TEST(ParticleEmitterTest, NoLifetimeSpawnsNothing)
{
    for (float life : {0.0f, -50.0f})
    {
        ParticleEmitter emitter;
        // A size of zero or less must stop both the direct Spawn and the timer, which would
        // otherwise fire at its interval of 0.1.
        emitter.Init(0, 0, 0, 0, 200, life, 0.1f, false, 150, true, 255, 0, 0);
        emitter.Spawn();
        for (int i = 0; i < 5; ++i)
            emitter.Update(0.1f);
        EXPECT_TRUE(emitter.mParticles.empty()) << life;
    }
}

TEST(ParticleEmitterTest, MotionAndWobble)
{
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 500, 0, false, 0, false, 255, 0, 0);
    Particle p;
    p.mVX = 10;
    p.mAY = 20;
    emitter.AddParticle(p);
    emitter.Update(0.5f);
    const Particle& moved = emitter.mParticles[0];
    // Velocity changes before position: vy becomes 20 x 0.5 = 10, then y moves by 10 x 0.5 = 5.
    // The other order would leave y at 0.
    EXPECT_FLOAT_EQ(moved.mVY, 10);
    EXPECT_FLOAT_EQ(moved.mX, 5);
    EXPECT_FLOAT_EQ(moved.mY, 5);
    EXPECT_FLOAT_EQ(moved.mRotation, 50);

    Particle wobbly;
    wobbly.mWobble = 1;
    wobbly.mSize = 50;
    // The new particle goes in front, so index 0 is now the wobbling one. The reference taken
    // above is not used after this, since an insertion can invalidate it.
    emitter.AddParticle(wobbly);
    emitter.Update(0.1f);
    // At age 0: ax -= 50 x sin 0 x 0.1 = 0, ay -= 50 x cos 0 x 0.1 = 5.
    EXPECT_FLOAT_EQ(emitter.mParticles[0].mAY, -5);
    EXPECT_FLOAT_EQ(emitter.mParticles[0].mAX, 0);
}

TEST(ParticleEmitterTest, SwayingLeafDriftsOneWay)
{
    SeedClassicRand(5);
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 1000, 0, false, 0, false, 255, 0, 0);
    Particle leaf;
    leaf.mSway = 1;
    leaf.mAge = 4; // sin(4) < 0: the speed is still positive
    emitter.AddParticle(leaf);
    emitter.Update(0.01f);
    float vx = emitter.mParticles[0].mVX;
    // The speed is 50 to 99 times |sin 4|, about 0.757, which gives roughly 37.8 to 74.9.
    EXPECT_GE(vx, 50 * std::fabs(std::sin(4.0f)) - 1e-3);
    EXPECT_LE(vx, 99 * std::fabs(std::sin(4.0f)) + 1e-3);
}
