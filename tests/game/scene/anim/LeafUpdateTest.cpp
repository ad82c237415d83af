/*
 * Checks how leaf objects shed particles and animate, for leaves that fall in a light wind
 * (KIND_LEAF) and leaves torn off by gusts (KIND_RLEAF). LeafScene supplies what a spawn needs, an
 * opaque sheet and a leaf emitter, and single tests take one part away. mSparklePhase counts down
 * to the next leaf, mEffectParam times the gusts and mTime sets the wind for falling leaves, so
 * the tests steer an update through these three.
 */
#include "AnimFixtures.h"
#include "ClassicRandom.h"
#include "MemoryImage.h"
#include "SceneObjectKind.h"
#include "SceneSounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Tesk;
using AnimTest::RecordingSounds;

namespace
{

// A four-frame leaf object on an opaque sheet, with a leaf emitter.
std::unique_ptr<KivFile> LeafScene(int kind)
{
    auto scene = AnimTest::OneObjectScene(4);
    auto sheet = std::make_unique<MemoryImage>();
    // The sheet is large enough for all four frames, which together take up 40 x 20.
    sheet->Create(64, 64);
    std::uint32_t* bits = sheet->GetBits();
    for (int i = 0; i < 64 * 64; ++i)
        bits[i] = 0xFFFFFFFFu;
    sheet->NotifyBitsChanged();
    scene->mSheet = std::move(sheet);
    scene->mLeafEmitter = std::make_unique<ParticleEmitter>();
    scene->mLeafEmitter->Init(0, 0, 0, 0, 0, 1000, 0, false, 30, true, 255, 0, 0);
    SceneObject& leaf = *scene->mObjects[0];
    leaf.mKind = kind;
    // The object really sits at index 0; the 7 makes it recognizable as the owner of a leaf.
    leaf.mIndex = 7;
    leaf.mFlags |= FLAG_ANIMATE;
    return scene;
}

} // namespace

TEST(LeafUpdateTest, LeafFallsFromItsObjectWhenTheWindAllows)
{
    SeedClassicRand(3);
    auto scene = LeafScene(KIND_LEAF);
    scene->mTime = 10; // n = (int)(sin(0.5) x 10) = 4
    scene->Update(1);
    ASSERT_EQ(scene->mLeafEmitter->mParticles.size(), 1u);
    const Particle& leaf = scene->mLeafEmitter->mParticles[0];
    // The owner is the object's index stored as a pointer value, not an address, and must not be
    // dereferenced.
    EXPECT_EQ(leaf.mOwner, reinterpret_cast<const void*>(std::intptr_t{7}));
    EXPECT_TRUE(leaf.mSway);
    EXPECT_EQ(leaf.mY, 50);
    EXPECT_GE(leaf.mVY, 60);
    EXPECT_LT(leaf.mVY, 100);
    // The spawn rearms the countdown with a wait of about four seconds or more.
    EXPECT_GE(scene->mObjects[0]->mSparklePhase, 3.9f);
}

TEST(LeafUpdateTest, NoWindNoLeaves)
{
    auto scene = LeafScene(KIND_LEAF);
    scene->mTime = 0; // n = 0
    scene->Update(1);
    EXPECT_TRUE(scene->mLeafEmitter->mParticles.empty());
    // Without wind the countdown stays expired instead of being rearmed.
    EXPECT_LT(scene->mObjects[0]->mSparklePhase, 0);
}

TEST(LeafUpdateTest, GustPlaysTheWindOncePerGustAndHoldsTheFrames)
{
    SeedClassicRand(5);
    RecordingSounds sounds;
    auto scene = LeafScene(KIND_RLEAF);
    SceneObject& leaf = *scene->mObjects[0];
    // The first update takes the gust timer to 3.05, still calm with the frames held. The second
    // takes it to 2.95, past 3, which starts the gust with its sound, its leaf and the animation.
    leaf.mEffectParam = 3.15f;
    scene->Update(10);
    EXPECT_TRUE(sounds.mPlayed.empty());
    EXPECT_EQ(leaf.mFramePos, 0);
    scene->Update(10);
    EXPECT_EQ(sounds.mPlayed, std::vector<std::string>{"ambient/outdoor/wind/02"});
    EXPECT_FLOAT_EQ(leaf.mFramePos, 1);
    ASSERT_EQ(scene->mLeafEmitter->mParticles.size(), 1u);
    EXPECT_GE(scene->mLeafEmitter->mParticles[0].mAX, 100);
    // During a gust the next leaf follows within 0.8, far sooner than for a falling leaf.
    EXPECT_LT(leaf.mSparklePhase, 0.8f);
    scene->Update(10);
    EXPECT_EQ(sounds.mPlayed.size(), 1u);
}

TEST(LeafUpdateTest, WithoutALeafEmitterLeavesStillAnimate)
{
    auto scene = LeafScene(KIND_RLEAF);
    scene->mLeafEmitter.reset();
    scene->mObjects[0]->mEffectParam = 10;
    scene->Update(10);
    EXPECT_FLOAT_EQ(scene->mObjects[0]->mFramePos, 1);
    // Without an emitter the gust logic is skipped altogether: the timer stands still and does not
    // hold back the frames.
    EXPECT_EQ(scene->mObjects[0]->mEffectParam, 10);
}

TEST(LeafUpdateTest, FramelessLeafSpawnsNothing)
{
    auto scene = LeafScene(KIND_RLEAF);
    // A frame of -1 means there is no picture area to take a leaf from.
    scene->mObjects[0]->mFrame = -1;
    scene->Update(1);
    EXPECT_TRUE(scene->mLeafEmitter->mParticles.empty());
}

TEST(LeafUpdateTest, GustedLeavesFlipLikeFallingOnes)
{
    for (int kind : {KIND_LEAF, KIND_RLEAF})
    {
        SeedClassicRand(9);
        auto scene = LeafScene(kind);
        scene->mTime = 10; // wind for falling leaves: n = 4
        SceneObject& leaf = *scene->mObjects[0];
        int flipped = 0;
        for (int i = 0; i < 40; ++i)
        {
            scene->mLeafEmitter->mParticles.clear();
            // Emptying the list and expiring the countdown makes each round yield exactly one
            // leaf. A gust timer of 2 is already inside the gust.
            leaf.mSparklePhase = 0;
            leaf.mEffectParam = kind == KIND_RLEAF ? 2.0f : 0.0f;
            scene->Update(1);
            ASSERT_EQ(scene->mLeafEmitter->mParticles.size(), 1u) << kind;
            flipped += scene->mLeafEmitter->mParticles[0].mFlip ? 1 : 0;
        }
        // The wide bounds only require that both orientations occur often among the 40 leaves.
        EXPECT_GT(flipped, 5) << kind;
        EXPECT_LT(flipped, 35) << kind;
    }
}
