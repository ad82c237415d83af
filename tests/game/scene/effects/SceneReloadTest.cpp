/*
 * Loads objects into the same scene more than once and checks that nothing tied to the old objects
 * survives. Insects and particles point to their owner, so any that stayed would refer to a
 * destroyed object at the next update. Each test first fills these lists, then reloads, and then
 * checks both what has gone and what is created afresh.
 */
#include "EffectFixtures.h"
#include "KivFile.h"
#include "KivFileWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace Tesk;
using EffectTest::Canvas;

namespace
{

// A scene whose tables hold one 2 x 2 frame and the given names; objects come from DatOf.
struct ReloadScene
{
    KivFileWriter tables;
    std::unique_ptr<KivFile> scene = std::make_unique<KivFile>(nullptr, "reload", false);

    explicit ReloadScene(std::initializer_list<const char*> names)
    {
        tables.AddFrameRect({0, 0, 2, 2});
        // Each name refers to frame 0, the only rectangle in the tables.
        for (const char* name : names)
            tables.AddName(name, {0});
        std::vector<std::uint8_t> scr = tables.ScrBytes();
        // The tables are loaded once, ahead of any Load call, because the objects refer to their
        // names by position in them.
        scene->LoadTablesFromBytes(scr.data(), scr.size());
    }

    // Loads one object of each given name id, at (300, 200).
    void Load(std::initializer_list<std::uint16_t> nameIds)
    {
        // Works on a copy, so objects from one call do not pile up in the next.
        KivFileWriter writer = tables;
        for (std::uint16_t id : nameIds)
            writer.AddObject({.x = 300, .y = 200, .nameId = id});
        std::vector<std::uint8_t> dat = writer.DatBytes();
        scene->LoadObjectsFromBytes(dat.data(), dat.size());
    }
};

} // namespace

TEST(SceneReload, InsectsOfTheOldObjectsGoWithThem)
{
    ReloadScene s({"EFFECT_FLY"});
    s.Load({0});
    KivFile& scene = *s.scene;
    Canvas canvas(16, 16);
    // The insects are created by drawing the effect, not by loading the object.
    scene.DrawObjectEffect(canvas.g.get(), scene.mObjects[0].get(), 1, 0);
    ASSERT_EQ(scene.mInsects.size(), 16u);

    s.Load({0});
    EXPECT_TRUE(scene.mInsects.empty());
    // A second of updates makes every insect pick a new target round its owner.
    scene.Update(100);
    SceneObject* fly = scene.mObjects[0].get();
    scene.DrawObjectEffect(canvas.g.get(), fly, 1, 0);
    ASSERT_EQ(scene.mInsects.size(), 16u);
    for (const Insect& insect : scene.mInsects)
        EXPECT_EQ(insect.mOwner, fly);
    // Moves the insects again, now around the new owner, which must still be alive.
    scene.Update(100);
}

TEST(SceneReload, EmittersAndParticlesOfTheOldObjectsGoWithThem)
{
    ReloadScene s({"EFFECT_RLEAF", "EFFECT_SMOKE", "EFFECT_STEAM", "plain"});
    // Ids follow the order of the names above: 0 is the leaf, 1 the smoke, 2 the steam and 3 the
    // plain object.
    s.Load({0, 1, 2, 3});
    KivFile& scene = *s.scene;
    ASSERT_NE(scene.mLeafEmitter, nullptr);
    ASSERT_NE(scene.mSmokeEmitter, nullptr);
    ASSERT_NE(scene.mSteamEmitter, nullptr);
    // Points to an object that the next load replaces.
    Particle owned;
    owned.mOwner = scene.mObjects[0].get();
    for (ParticleEmitter* emitter : {scene.mLeafEmitter.get(), scene.mSmokeEmitter.get(),
                                     scene.mSteamEmitter.get(), scene.mEmitter.get()})
        emitter->AddParticle(owned);
    // The overlay emitter is filled by the update that follows, from this burst, and not by hand
    // like the others.
    scene.mObjects[3]->mParticleBurst = 1;
    scene.Update(1);
    ASSERT_FALSE(scene.mOverlayEmitter->mParticles.empty());

    // Only the plain object is left, so the three effect emitters go, while the two general ones
    // stay and are emptied.
    s.Load({3});
    EXPECT_EQ(scene.mLeafEmitter, nullptr);
    EXPECT_EQ(scene.mSmokeEmitter, nullptr);
    EXPECT_EQ(scene.mSteamEmitter, nullptr);
    EXPECT_TRUE(scene.mEmitter->mParticles.empty());
    EXPECT_TRUE(scene.mOverlayEmitter->mParticles.empty());

    s.Load({0, 1});
    ASSERT_NE(scene.mLeafEmitter, nullptr);
    ASSERT_NE(scene.mSmokeEmitter, nullptr);
    EXPECT_TRUE(scene.mLeafEmitter->mParticles.empty());
    EXPECT_TRUE(scene.mSmokeEmitter->mParticles.empty());
    // No steam object was loaded this time, so its emitter is not created again.
    EXPECT_EQ(scene.mSteamEmitter, nullptr);
}
