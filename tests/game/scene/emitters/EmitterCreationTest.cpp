/*
 * Checks which particle emitters a scene holds once it is loaded, and their starting values, given
 * the names and flags of its objects. SceneOf writes the objects with KivFileWriter and loads the
 * resulting bytes into a KivFile, so the tests need no files on disk. A table of rows drives the
 * main test: InSlot finds the emitter, ExpectEmitter compares its fields, and slots that a row
 * leaves out must be null. The other tests cover rain that already has particles after loading,
 * emitters shared by the scene against those owned by one object, a negative height, and the two
 * emitters present even for an object without a rule.
 */
#include "ClassicRandom.h"
#include "KivFile.h"
#include "KivFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tesk;

namespace
{

// Only the name has to be given; a short initialiser such as {"DOOR"} places the object at (200,
// 300) with no flags.
struct Placed
{
    std::string name;
    std::int16_t x = 200;
    std::int16_t y = 300;
    std::uint8_t flags = 0;
};

// Every object shows one frame 40 wide and 101 high (an odd height, so that integer and
// fractional halves differ).
std::unique_ptr<KivFile> SceneOf(const std::vector<Placed>& objects)
{
    KivFileWriter writer;
    // All objects share this one frame, so the height of 101 behind the expected lifetimes and
    // offsets is the same for each of them.
    int frame = writer.AddFrameRect({0, 0, 40, 101});
    for (const Placed& placed : objects)
    {
        int name = writer.AddName(placed.name, {frame});
        SceneObjectRecord record;
        record.x = placed.x;
        record.y = placed.y;
        record.nameId = static_cast<std::uint16_t>(name);
        record.flags = placed.flags;
        writer.AddObject(record);
    }
    auto scene = std::make_unique<KivFile>(nullptr, "emitters-made", false);
    // The bytes are taken after the last AddObject, so that they cover every object. They stay in
    // named vectors because the loader is given raw pointers into them.
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // A record refers to its name by number only, so the tables are loaded before the objects that
    // use them.
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    return scene;
}

// STEAM, SMOKE and LEAF are emitters held by the scene, while OBJECT and SPLASH are held by its
// first object. SLOT_COUNT must stay last, because it sizes the table of expected slots and ends
// the loop over them.
enum Slot
{
    STEAM,
    SMOKE,
    LEAF,
    OBJECT,
    SPLASH,
    SLOT_COUNT
};

// Reads mObjects[0] without a check for the object slots, so the scene must hold at least one
// object. The scene keeps ownership of the emitter, and null means that the slot is empty.
const ParticleEmitter* InSlot(const KivFile& scene, Slot slot)
{
    switch (slot)
    {
    case STEAM:
        return scene.mSteamEmitter.get();
    case SMOKE:
        return scene.mSmokeEmitter.get();
    case LEAF:
        return scene.mLeafEmitter.get();
    case OBJECT:
        return scene.mObjects[0]->mEmitter.get();
    case SPLASH:
        return scene.mObjects[0]->mSplashEmitter.get();
    default:
        return nullptr;
    }
}

// The rows fill this by position, so changing the order of the fields silently changes the meaning
// of every row. One interval stands for both the spawn timer and the spawn interval, as a new
// emitter starts with a full timer.
struct Expected
{
    Slot slot;
    float x, y, vx, vy, speed, lifetime, interval;
    bool pulse, fade;
    float alpha, spread;
    int red, green, blue;
    float jitterX, jitterY;
    int layer;
};

struct Row
{
    std::string name;
    std::uint8_t flags;
    std::vector<Expected> emitters;
};

// The slot in the expectation is not looked at; callers find the emitter themselves. The scale has
// no field in Expected, because every emitter checked here must start at 100.
void ExpectEmitter(const ParticleEmitter& e, const Expected& x, const std::string& what)
{
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(e.mX, x.x);
    EXPECT_FLOAT_EQ(e.mY, x.y);
    EXPECT_FLOAT_EQ(e.mVX, x.vx);
    EXPECT_FLOAT_EQ(e.mVY, x.vy);
    EXPECT_FLOAT_EQ(e.mSpeed, x.speed);
    EXPECT_FLOAT_EQ(e.mLifetime, x.lifetime);
    EXPECT_FLOAT_EQ(e.mSpawnTimer, x.interval);
    EXPECT_FLOAT_EQ(e.mSpawnInterval, x.interval);
    EXPECT_EQ(e.mPulse, x.pulse);
    EXPECT_EQ(e.mFadeOut, x.fade);
    EXPECT_FLOAT_EQ(e.mAlpha, x.alpha);
    EXPECT_FLOAT_EQ(e.mSpread, x.spread);
    EXPECT_EQ(e.mRed, x.red);
    EXPECT_EQ(e.mGreen, x.green);
    EXPECT_EQ(e.mBlue, x.blue);
    EXPECT_FLOAT_EQ(e.mJitterX, x.jitterX);
    EXPECT_FLOAT_EQ(e.mJitterY, x.jitterY);
    EXPECT_EQ(e.mLayer, x.layer);
    EXPECT_FLOAT_EQ(e.mScale, 100);
}

} // namespace

TEST(EmitterCreationTest, EveryObjectKindMakesExactlyTheEmittersOfItsRule)
{
    // The lifetimes depend on the square root of the object's height: 3 x 10.05 / 50 is about
    // 0.603 s for rain and 8 x 10.05 / 50 about 1.608 s for area smoke.
    const float rainLife = 3 * std::sqrt(101.0f) / 50;
    const float smokeLife = 8 * std::sqrt(101.0f) / 50;
    // The y values show where the halves of 101 differ. Rain starts at 300 - 50.5 = 249.5 and area
    // smoke at 300 + 50.5 = 350.5, but the splash uses the integer half, 300 + 50 = 350. The digit
    // after # becomes the layer, and names without it give -1. PALM appears twice because only its
    // flag 0x02 makes the leaf emitter.
    const std::vector<Row> rows = {
        {"EFFECT_STEAM_1",
         0,
         {{STEAM, 200, 300, -150, 0, 0, 2, 0.1f, false, true, 255, 0.5f, 255, 255, 255, 0, 0, -1}}},
        {"SPARKLE",
         0,
         {{STEAM, 200, 300, 0, 0, 200, 1, 0.1f, false, true, 255, 0.5f, 255, 255, 255, 0, 0, -1}}},
        {"#2EFFECT_SMOKE",
         0,
         {{SMOKE, 200, 300, 0, -100, 0, 2, 0.1f, false, true, 255, 0.5f, 255, 255, 255, 0, 0, 2}}},
        {"EFFECT_RAINFALL",
         0,
         {{OBJECT, 200, 249.5f, 0, 200, 300, rainLife, 0.01f, false, true, 100, 0.2f, 255, 255, 255, 0, 0,
           -1},
          {SPLASH, 200, 350, 0, -100, 200, 1, 0.01f, false, true, 32, 0.5f, 100, 100, 130, 40, 5, -1}}},
        {"EFFECT_AREASMOKE",
         0,
         {{OBJECT, 200, 350.5f, 0, -100, 0, smokeLife, 0.01f, false, true, 100, 0.5f, 255, 255, 255, 0, 0,
           -1}}},
        {"EFFECT_RLEAF", 0, {{LEAF, 0, 0, 0, 0, 0, 8, 0, false, true, 255, 0.5f, 255, 255, 255, 0, 0, -1}}},
        {"EFFECT_LEAF", 0, {{LEAF, 0, 0, 0, 0, 0, 20, 0, false, true, 255, 0.5f, 255, 255, 255, 0, 0, -1}}},
        {"PALM", 0x02, {{LEAF, 0, 0, 0, 0, 0, 20, 0, false, true, 255, 0.5f, 255, 255, 255, 0, 0, -1}}},
        {"PALM", 0, {}},
        {"EFFECT_FOG", 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto scene = SceneOf({{row.name, 200, 300, row.flags}});
        ASSERT_EQ(scene->mObjects.size(), 1u);
        std::vector<bool> expected(SLOT_COUNT, false);
        for (const Expected& e : row.emitters)
        {
            expected[e.slot] = true;
            const ParticleEmitter* emitter = InSlot(*scene, e.slot);
            // Must be an ASSERT, since the next line dereferences the pointer.
            ASSERT_NE(emitter, nullptr);
            ExpectEmitter(*emitter, e, "slot " + std::to_string(e.slot));
        }
        // Visits all slots, not just those in the row, so that an emitter made by mistake fails
        // the test as well.
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            EXPECT_EQ(InSlot(*scene, static_cast<Slot>(slot)) != nullptr, expected[slot]) << "slot " << slot;
    }
}

TEST(EmitterCreationTest, EveryRainIsPrewarmedByTenUpdates)
{
    // Seeded before the scene is built, because the rain already spawns its particles during
    // loading.
    SeedClassicRand(11);
    auto scene = SceneOf({{"EFFECT_RAINFALL"}});
    const ParticleEmitter& rain = *scene->mObjects[0]->mEmitter;
    // One particle per update; those of the last updates are younger than the lifetime of
    // about 0.6 s.
    ASSERT_GE(rain.mParticles.size(), 5u);
    // With a lifetime of about 0.603 s, particles spaced 0.1 s apart can be alive at ages 0.1 to
    // 0.6, which makes six at most.
    ASSERT_LE(rain.mParticles.size(), 6u);
    EXPECT_NEAR(rain.mParticles.front().mAge, 0.1f, 1e-4);
    for (const Particle& p : rain.mParticles)
    {
        EXPECT_LT(p.mAge, rain.mLifetime);
        EXPECT_EQ(p.mAlpha, 100);
        // Falling: spread 0.2 leaves the horizontal speed within 0.1 x 200.
        EXPECT_LE(std::fabs(p.mVX), 20.0f);
        // The y axis points down, so a greater y shows that the drop has already fallen from the
        // emitter.
        EXPECT_GT(p.mY, rain.mY);
    }
    // Only the rain itself is run ahead; its splash starts without particles.
    EXPECT_TRUE(scene->mObjects[0]->mSplashEmitter->mParticles.empty());
}

TEST(EmitterCreationTest, SharedEmittersComeFromTheFirstObjectOnly)
{
    // Each shared slot has several candidates with different positions or values, so the checks
    // can tell whose rule was applied.
    auto scene = SceneOf({{"EFFECT_STEAM_A", 10, 20},
                          {"EFFECT_STEAM_B", 30, 40},
                          {"SPARKLE", 50, 60},
                          {"#1EFFECT_SMOKE_A", 70, 80},
                          {"#3EFFECT_SMOKE_B", 90, 100},
                          {"EFFECT_RLEAF", 1, 1},
                          {"EFFECT_LEAF", 2, 2}});
    ASSERT_NE(scene->mSteamEmitter, nullptr);
    EXPECT_EQ(scene->mSteamEmitter->mX, 10);
    EXPECT_EQ(scene->mSteamEmitter->mY, 20);
    // The steam rule gives -150, whereas SPARKLE, which uses the same slot, would give 0.
    EXPECT_EQ(scene->mSteamEmitter->mVX, -150);
    ASSERT_NE(scene->mSmokeEmitter, nullptr);
    EXPECT_EQ(scene->mSmokeEmitter->mX, 70);
    EXPECT_EQ(scene->mSmokeEmitter->mLayer, 1);
    ASSERT_NE(scene->mLeafEmitter, nullptr);
    // A lifetime of 8 belongs to EFFECT_RLEAF; the later EFFECT_LEAF would have given 20.
    EXPECT_FLOAT_EQ(scene->mLeafEmitter->mLifetime, 8);
}

TEST(EmitterCreationTest, EachRainAndAreaSmokeObjectOwnsItsEmitters)
{
    auto scene = SceneOf(
        {{"EFFECT_RAINFALL_1", 100, 100}, {"EFFECT_RAINFALL_2", 300, 100}, {"EFFECT_AREASMOKE", 500, 100}});
    ASSERT_EQ(scene->mObjects.size(), 3u);
    for (int i = 0; i < 2; ++i)
    {
        const SceneObject& rain = *scene->mObjects[i];
        ASSERT_NE(rain.mEmitter, nullptr);
        ASSERT_NE(rain.mSplashEmitter, nullptr);
        // Comparing with the object's own x shows that the second rain did not reuse the emitters
        // of the first.
        EXPECT_EQ(rain.mEmitter->mX, rain.mX);
        EXPECT_EQ(rain.mSplashEmitter->mX, rain.mX);
    }
    ASSERT_NE(scene->mObjects[2]->mEmitter, nullptr);
    EXPECT_EQ(scene->mObjects[2]->mEmitter->mX, 500);
    EXPECT_EQ(scene->mObjects[2]->mSplashEmitter, nullptr);
}

TEST(EmitterCreationTest, RainOfANegativeHeightNeverSpawns)
{
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, 40, 101});
    SceneObjectRecord record;
    // SceneOf has no field for the scale, hence the scene built by hand. A scale of -100 makes the
    // height negative, and the square root in the lifetime rule has no real value for that.
    record.scale = -100;
    record.nameId = static_cast<std::uint16_t>(writer.AddName("EFFECT_RAINFALL", {frame}));
    writer.AddObject(record);
    auto scene = std::make_unique<KivFile>(nullptr, "emitters-made", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    const ParticleEmitter& rain = *scene->mObjects[0]->mEmitter;
    // The lifetime has to be 0 rather than NaN, and running the rain ahead must leave no particle.
    EXPECT_EQ(rain.mLifetime, 0);
    EXPECT_TRUE(rain.mParticles.empty());
}

TEST(EmitterCreationTest, EverySceneHasItsSceneAndOverlayEmitters)
{
    // DOOR matches no emitter rule, so what is found here does not depend on the objects.
    auto scene = SceneOf({{"DOOR"}});
    for (const ParticleEmitter* emitter : {scene->mEmitter.get(), scene->mOverlayEmitter.get()})
    {
        ASSERT_NE(emitter, nullptr);
        // STEAM is only a filler for the first field, which ExpectEmitter does not read.
        ExpectEmitter(*emitter, {STEAM, 0, 0, 0, 0, 0, 1, 0, true, false, 150, 0.5f, 255, 255, 255, 0, 0, -1},
                      "scene emitter");
        EXPECT_TRUE(emitter->mParticles.empty());
    }
    EXPECT_NE(scene->mEmitter.get(), scene->mOverlayEmitter.get());
    EXPECT_EQ(scene->mSteamEmitter, nullptr);
    EXPECT_EQ(scene->mSmokeEmitter, nullptr);
    EXPECT_EQ(scene->mLeafEmitter, nullptr);
}
