/*
 * Draws single smoke, steam and leaf objects through the scene's DrawObjectEffect and reads pixels
 * back to see which particles appeared and with which picture. Each test gives the scene a
 * hand-made emitter, or none, sets the object's kind and draws once. Smoke and steam put the
 * object's own picture at particles without owner, while leaves are matched by a tag made from the
 * object's index and need a 3D Graphics.
 */
#include "EffectFixtures.h"
#include "ResourceIds.h"
#include "SceneObjectKind.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Tesk;
using EffectTest::Canvas;
using EffectTest::MakeImage;
using EffectTest::MakeScene;

namespace
{

constexpr std::uint32_t kPuff = 0xFF808080;
constexpr std::uint32_t kLeafGreen = 0xFF00C000;

// An emitter that draws its particles plainly: full alpha, no pulse, no fading.
std::unique_ptr<ParticleEmitter> PlainEmitter()
{
    auto emitter = std::make_unique<ParticleEmitter>();
    emitter->mAlpha = 255;
    emitter->mLifetime = 10;
    emitter->mPulse = 0;
    emitter->mFadeOut = 0;
    return emitter;
}

Particle At(float x, float y, const void* owner)
{
    Particle particle;
    particle.mX = x;
    particle.mY = y;
    particle.mOwner = owner;
    particle.mLayer = -1;
    return particle;
}

// Carries the index in the pointer's value, so the result must not be dereferenced. On common
// platforms index 0 gives a null pointer, the same value as no owner.
const void* IndexTag(int index)
{
    return reinterpret_cast<const void*>(static_cast<std::intptr_t>(index));
}

TEST(SmokeAndSteam, TheObjectIsDrawnAsEachParticleWithoutOwner)
{
    for (int kind : {KIND_SMOKE, KIND_STEAM})
    {
        SCOPED_TRACE(kind);
        auto scene = MakeScene({{"puff", {0, 0, 4, 4}, 100, 100}}, nullptr);
        scene->mSheet = MakeImage(4, 4, kPuff);
        SceneObject& puff = *scene->mObjects[0];
        puff.mKind = kind;
        // Filled before it is handed to the scene, since the move leaves this pointer null.
        auto emitter = PlainEmitter();
        emitter->AddParticle(At(30, 20, nullptr));
        emitter->AddParticle(At(10, 40, &puff));
        (kind == KIND_SMOKE ? scene->mSmokeEmitter : scene->mSteamEmitter) = std::move(emitter);
        Canvas canvas(64, 64);
        scene->DrawObjectEffect(canvas.g.get(), &puff, 1, 0);
        EXPECT_TRUE(puff.mHidden);
        // The 4 x 4 picture is centred on (30, 20), so it covers x 28 to 31 and y 18 to 21, and x
        // = 27 is just outside.
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(28, 18), kPuff));
        EXPECT_TRUE(EffectTest::SameColour(canvas.At(31, 21), kPuff));
        EXPECT_EQ(canvas.At(27, 18), 0u);
        // Only particles without owner.
        EXPECT_EQ(canvas.At(10, 40), 0u);
        // Nothing at the object's own place.
        EXPECT_EQ(canvas.At(10, 10), 0u);
    }
}

TEST(SmokeAndSteam, SteamTakesTheObjectsAlpha)
{
    auto scene = MakeScene({{"puff", {0, 0, 4, 4}, 100, 100}}, nullptr);
    SceneObject& puff = *scene->mObjects[0];
    puff.mKind = KIND_STEAM;
    puff.mAlpha = 140;
    scene->mSteamEmitter = PlainEmitter();
    Canvas canvas(16, 16);
    scene->DrawObjectEffect(canvas.g.get(), &puff, 1, 0);
    // The emitter started at 255, so 140 comes from the object, and it is copied even with no
    // particles to draw.
    EXPECT_EQ(scene->mSteamEmitter->mAlpha, 140);
    EXPECT_TRUE(puff.mHidden);
}

TEST(SmokeAndSteam, WithoutAnEmitterTheSpriteIsStillReplaced)
{
    for (int kind : {KIND_SMOKE, KIND_STEAM})
    {
        auto scene = MakeScene({{"puff", {0, 0, 4, 4}, 100, 100}}, nullptr);
        SceneObject& puff = *scene->mObjects[0];
        puff.mKind = kind;
        // Hiding the object must not depend on an emitter being there, or its still picture would
        // show instead.
        scene->mSmokeEmitter.reset();
        scene->mSteamEmitter.reset();
        Canvas canvas(16, 16);
        scene->DrawObjectEffect(canvas.g.get(), &puff, 1, 0);
        EXPECT_TRUE(puff.mHidden) << kind;
    }
}

// Leaf objects at index 1 of their scene; the leaf picture is 6 x 6.
struct LeafStage
{
    std::unique_ptr<KivFile> scene =
        MakeScene({{"branch", {0, 0, 4, 4}, 0, 0}, {"leafy", {0, 0, 4, 4}, 100, 100}}, nullptr);
    Canvas canvas{64, 64};

    // Gives each of the two objects one leaf, so a test can tell the leafy object's leaf at (40,
    // 30) from the branch's at (12, 12).
    explicit LeafStage(int kind)
    {
        scene->mLeafEmitter = PlainEmitter();
        scene->mLeafEmitter->AddParticle(At(40, 30, IndexTag(1)));
        scene->mLeafEmitter->AddParticle(At(12, 12, IndexTag(0)));
        Obj().mKind = kind;
    }
    SceneObject& Obj() { return *scene->mObjects[1]; }
};

TEST(Leaves, In3DTheObjectsOwnLeavesAreDrawnWithTheScenesLeafPicture)
{
    for (int kind : {KIND_LEAF, KIND_RLEAF})
    {
        SCOPED_TRACE(kind);
        LeafStage stage(kind);
        stage.scene->mLeafImage = MakeImage(6, 6, kLeafGreen);
        stage.canvas.g->mIs3D = true;
        stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
        // A 6 x 6 leaf centred on (40, 30) covers x 37 to 42 and y 27 to 32.
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(37, 27), kLeafGreen));
        EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(42, 32), kLeafGreen));
        EXPECT_EQ(stage.canvas.At(36, 27), 0u);
        EXPECT_EQ(stage.canvas.At(12, 12), 0u);
        // KIND_RLEAF hides the object behind its leaves' effect, while KIND_LEAF keeps the
        // object's sprite showing too.
        EXPECT_EQ(stage.Obj().mHidden != 0, kind == KIND_RLEAF);
    }
}

TEST(Leaves, WithoutASceneLeafPictureTheResourceLeafIsUsed)
{
    auto leaf = MakeImage(2, 2, kLeafGreen);
    // The global is a plain pointer that does not own the picture, so leaf has to outlive the
    // draw.
    IMAGE_LEAF = leaf.get();
    LeafStage stage(KIND_LEAF);
    stage.canvas.g->mIs3D = true;
    stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
    // Cleared so that no later test finds a pointer to a destroyed picture, and because the bare
    // stage below needs it null.
    IMAGE_LEAF = nullptr;
    // A 2 x 2 picture at (40, 30) covers x 39 to 40 and y 29 to 30.
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(39, 29), kLeafGreen));
    EXPECT_TRUE(EffectTest::SameColour(stage.canvas.At(40, 30), kLeafGreen));
    EXPECT_EQ(stage.canvas.At(41, 30), 0u);

    // Without any leaf picture nothing is drawn.
    LeafStage bare(KIND_LEAF);
    bare.canvas.g->mIs3D = true;
    bare.scene->DrawObjectEffect(bare.canvas.g.get(), &bare.Obj(), 1, 0);
    EXPECT_EQ(bare.canvas.At(40, 30), 0u);
}

TEST(Leaves, In2DNoLeavesAreDrawn)
{
    for (int kind : {KIND_LEAF, KIND_RLEAF})
    {
        LeafStage stage(kind);
        stage.scene->mLeafImage = MakeImage(6, 6, kLeafGreen);
        // Picture and particle are both present, and (40, 30) would be green in 3D. The difference
        // is that mIs3D is not switched on here.
        stage.scene->DrawObjectEffect(stage.canvas.g.get(), &stage.Obj(), 1, 0);
        EXPECT_EQ(stage.canvas.At(40, 30), 0u) << kind;
    }
}

} // namespace
