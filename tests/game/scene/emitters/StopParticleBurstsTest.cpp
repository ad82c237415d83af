/*
 * Checks what stopping the particle bursts does to a scene that has three bursting objects and
 * particles in both emitters. A shared builder makes that scene, and the two tests differ only in
 * whether the overlay emitter still exists when StopParticleBursts runs.
 */
#include "KivFile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tesk;

namespace
{

std::unique_ptr<KivFile> BurstingScene()
{
    auto scene = std::make_unique<KivFile>(nullptr, "emitters-bursts", false);
    for (int i = 0; i < 3; ++i)
    {
        scene->mObjects.push_back(std::make_unique<SceneObject>(scene.get()));
        scene->mObjects.back()->mParticleBurst = 1;
    }
    Particle p;
    scene->mOverlayEmitter->AddParticle(p);
    scene->mOverlayEmitter->AddParticle(p);
    scene->mEmitter->AddParticle(p);
    return scene;
}

} // namespace

TEST(StopParticleBurstsTest, EndsEveryBurstAndEmptiesOnlyTheOverlay)
{
    auto scene = BurstingScene();
    scene->StopParticleBursts();
    for (const auto& object : scene->mObjects)
        EXPECT_EQ(object->mParticleBurst, 0);
    EXPECT_TRUE(scene->mOverlayEmitter->mParticles.empty());
    EXPECT_EQ(scene->mEmitter->mParticles.size(), 1u);
}

TEST(StopParticleBurstsTest, WithoutAnOverlayEmitterNothingChanges)
{
    auto scene = BurstingScene();
    // The whole call depends on this emitter: without it the objects keep their burst of 1 too.
    scene->mOverlayEmitter.reset();
    scene->StopParticleBursts();
    for (const auto& object : scene->mObjects)
        EXPECT_EQ(object->mParticleBurst, 1);
    EXPECT_EQ(scene->mEmitter->mParticles.size(), 1u);
}
