/*
 * Checks how ParticleEmitter::Draw paints particles with a scene object as the sprite. For each
 * particle drawn, the sprite takes on its position, colour, rotation and scale and is then drawn
 * itself; afterwards only its alpha is put back. The tests therefore look at both the fields left
 * in the sprite and the pixels on a black 96 x 96 canvas. They cover fade, pulse, growing in,
 * layer offset and owner, and the cases in which the sprite must not be touched at all.
 */
#include "Graphics.h"
#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"
#include "ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

using namespace Tesk;

namespace
{

// A scene whose one object SPRITE shows a white 20 x 20 frame of the sheet.
std::unique_ptr<KivFile> SpriteScene()
{
    KivFileWriter writer;
    int frame = writer.AddFrameRect({0, 0, 20, 20});
    SceneObjectRecord record;
    record.nameId = static_cast<std::uint16_t>(writer.AddName("SPRITE", {frame}));
    writer.AddObject(record);
    auto scene = std::make_unique<KivFile>(nullptr, "emitters-sprite", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    // The scene has no application and was loaded from bytes, so the sheet is made by hand. It is
    // exactly as large as the frame, 20 x 20 = 400 pixels.
    auto sheet = std::make_unique<MemoryImage>();
    sheet->Create(20, 20);
    std::uint32_t* bits = sheet->GetBits();
    for (int i = 0; i < 400; ++i)
        bits[i] = 0xFFFFFFFFu;
    sheet->NotifyBitsChanged();
    // The scene takes over the sheet, so bits must not be used through this function's pointer
    // once the scene is gone.
    scene->mSheet = std::move(sheet);
    return scene;
}

struct SpriteCanvas
{
    std::unique_ptr<MemoryImage> image;
    // Declared after the image it draws on, so it is destroyed first.
    std::unique_ptr<Graphics> g;

    explicit SpriteCanvas(bool in3D)
    {
        image = std::make_unique<MemoryImage>();
        image->Create(96, 96);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < 96 * 96; ++i)
            bits[i] = 0xFF000000u;
        image->NotifyBitsChanged();
        g = std::make_unique<Graphics>(image.get());
        g->mIs3D = in3D;
    }
    // The row length 96 is written out here and in Row, so it has to change together with the size
    // given to Create.
    std::uint32_t SpriteAt(int x, int y) { return image->GetBits()[y * 96 + x]; }
    int Red(int x, int y) { return static_cast<int>((SpriteAt(x, y) >> 16) & 0xFF); }
    bool Lit(int x, int y) { return (SpriteAt(x, y) & 0x00FFFFFFu) != 0; }
    // Lit columns of row y, from its first to its last lit pixel; {-1, -1} when none.
    std::pair<int, int> Row(int y)
    {
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < 96; ++x)
            if (Lit(x, y))
            {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
            }
        return span;
    }
};

// Life 50 is a lifetime of 1 second, so in these tests an age is also the fraction of the life
// that has passed.
ParticleEmitter MakeSpriteEmitter(bool pulse, bool fade)
{
    ParticleEmitter emitter;
    emitter.Init(0, 0, 0, 0, 0, 50, 0, pulse, 0, fade, 255, 0, 0);
    return emitter;
}

Particle SpriteAt(float x, float y, float age)
{
    Particle p;
    p.mX = x;
    p.mY = y;
    p.mAge = age;
    p.mLayer = -1;
    return p;
}

} // namespace

TEST(SpriteParticleDrawTest, SpriteTakesTheParticleAndGetsItsAlphaBack)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    // An alpha other than 255 shows two things: it is multiplied into the particle's alpha, and it
    // comes back after drawing.
    sprite.mAlpha = 128;
    ParticleEmitter emitter = MakeSpriteEmitter(false, true);
    Particle p = SpriteAt(48, 40, 0.5f);
    p.mRed = 200;
    p.mGreen = 100;
    p.mBlue = 50;
    p.mRotation = 30;
    emitter.AddParticle(p);
    SpriteCanvas canvas(false);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
    // Only the alpha is restored. The sprite keeps the other values of the last particle, so code
    // that draws it later must set them again.
    EXPECT_EQ(sprite.mAlpha, 128);
    EXPECT_EQ(sprite.mRed, 200);
    EXPECT_EQ(sprite.mGreen, 100);
    EXPECT_EQ(sprite.mBlue, 50);
    EXPECT_EQ(sprite.mX, 48);
    EXPECT_EQ(sprite.mY, 40);
    EXPECT_EQ(sprite.mRotation, 30);
    EXPECT_EQ(sprite.mScale, 100);
    // Drawn plainly in 2D: red = 200 x alpha, alpha = (255 - 0.5 x 255) x 128 / 255 = 63.75,
    // then x 255 / 256 for the scene alpha.
    EXPECT_NEAR(canvas.Red(48, 40), 200 * 63 / 255, 3);
    // Exactly 20 columns, from 48 - 10 = 38 to 57, show that the rotation of 30 is stored in the
    // sprite but not applied in 2D; a turned square would cover a wider stretch of this row.
    EXPECT_EQ(canvas.Row(40), (std::pair{38, 57}));
}

TEST(SpriteParticleDrawTest, PulseScalesTheSpriteBySineOfAge)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    ParticleEmitter emitter = MakeSpriteEmitter(true, false);
    // Scale 52.5: 10 pixels wide, centred on 48.
    emitter.AddParticle(SpriteAt(48, 48, std::asin(0.525f) / std::numbers::pi_v<float>));
    SpriteCanvas canvas(true);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
    // With a plain picture the emitter's own scale is checked; here the scale goes to the sprite.
    EXPECT_NEAR(sprite.mScale, 52.5f, 0.01f);
    // 20 x 0.525 = 10.5, of which 10 columns are lit, from 43 to 52.
    EXPECT_EQ(canvas.Row(48), (std::pair{43, 52}));
}

TEST(SpriteParticleDrawTest, FadingParticlesGrowInDuringTheirFirstTenthOfASecond)
{
    struct Case
    {
        float age;
        float scale;
    };
    // Below 0.1 s the scale is age / 0.1 x 100, so 0.025 gives 25. From 0.1 s on it stays at 100.
    for (Case c : {Case{0.05f, 50}, Case{0.025f, 25}, Case{0.1f, 100}, Case{0.5f, 100}})
    {
        // Each case needs a fresh scene, because Draw leaves its scale behind in the sprite.
        auto scene = SpriteScene();
        SceneObject& sprite = *scene->mObjects[0];
        ParticleEmitter emitter = MakeSpriteEmitter(false, true);
        emitter.AddParticle(SpriteAt(48, 48, c.age));
        SpriteCanvas canvas(true);
        emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
        EXPECT_NEAR(sprite.mScale, c.scale, 0.01f) << "age " << c.age;
    }
    // Without fading nothing grows in.
    auto scene = SpriteScene();
    ParticleEmitter emitter = MakeSpriteEmitter(false, false);
    emitter.AddParticle(SpriteAt(48, 48, 0.05f));
    SpriteCanvas canvas(true);
    emitter.Draw(canvas.g.get(), scene->mObjects[0].get(), nullptr, scene.get(), nullptr);
    // The age 0.05 would give 50 with fading, so 100 shows that growing in belongs to fading
    // alone.
    EXPECT_EQ(scene->mObjects[0]->mScale, 100);
}

TEST(SpriteParticleDrawTest, ParticleLayerOffsetMovesTheSprite)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    // The sprite's layer differs from that of the particle, so the result shows whose offset is
    // used.
    sprite.mLayer = 0;
    scene->mLayerOffsets[2] = 9;
    ParticleEmitter emitter = MakeSpriteEmitter(false, false);
    Particle p = SpriteAt(40, 48, 0.5f);
    p.mLayer = 2;
    emitter.AddParticle(p);
    SpriteCanvas canvas(false);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
    // 40 + 9 = 49: the offset is already part of the sprite's x, and the lit row runs from 49 - 10
    // = 39 to 58, so it is not added a second time.
    EXPECT_EQ(sprite.mX, 49);
    EXPECT_EQ(canvas.Row(48), (std::pair{39, 58}));
}

TEST(SpriteParticleDrawTest, SpriteDrawsOnlyTheOwnersParticles)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    ParticleEmitter emitter = MakeSpriteEmitter(false, false);
    Particle mine = SpriteAt(20, 20, 0.5f);
    // The sprite serves as its own owner here; the particle only stores the pointer for
    // comparison.
    mine.mOwner = &sprite;
    emitter.AddParticle(mine);
    emitter.AddParticle(SpriteAt(70, 70, 0.5f));
    SpriteCanvas canvas(false);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), &sprite);
    EXPECT_TRUE(canvas.Lit(20, 20));
    EXPECT_FALSE(canvas.Lit(70, 70));
    // The particle at 70 was added last, so 20 shows that it was skipped before its position
    // reached the sprite.
    EXPECT_EQ(sprite.mX, 20);
}

TEST(SpriteParticleDrawTest, AlphaZeroLeavesTheSpriteAlone)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    // A position that no particle has, so that any write to the sprite would show.
    sprite.mX = 5;
    ParticleEmitter emitter = MakeSpriteEmitter(false, false);
    emitter.mAlpha = 0;
    emitter.AddParticle(SpriteAt(48, 48, 0.5f));
    SpriteCanvas canvas(false);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
    EXPECT_EQ(sprite.mX, 5);
    EXPECT_FALSE(canvas.Lit(48, 48));
}

TEST(SpriteParticleDrawTest, EmitterWithoutLifetimeLeavesTheSpriteAlone)
{
    auto scene = SpriteScene();
    SceneObject& sprite = *scene->mObjects[0];
    ParticleEmitter emitter;
    // Both pulse and fade are on, and each divides by the lifetime, which is 0 here.
    emitter.Init(0, 0, 0, 0, 0, 0, 0, true, 0, true, 255, 0, 0);
    emitter.AddParticle(SpriteAt(48, 48, 0));
    SpriteCanvas canvas(true);
    emitter.Draw(canvas.g.get(), &sprite, nullptr, scene.get(), nullptr);
    // The sprite must keep its alpha and scale; 0 / 0 would otherwise leave NaN in the scale.
    EXPECT_EQ(sprite.mAlpha, 255);
    EXPECT_EQ(sprite.mScale, 100);
    EXPECT_FALSE(canvas.Lit(48, 48));
}
