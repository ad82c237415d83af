#pragma once

#include "Particle.h"

#include <cstdint>
#include <vector>

namespace Tesk
{

class Graphics;
class Image;
class KivFile;
class SceneObject;

// The small particle system of the scenes: particles that move, age and expire, spawned by hand
// or by the emitter's own timer.
class ParticleEmitter
{
public:
    std::int32_t mRed = 255;
    std::int32_t mGreen = 255;
    std::int32_t mBlue = 255;
    float mSpread = 0.5f;
    std::uint8_t mFadeOut = 0;
    float mAlpha = 0;
    float mSpeed = 0;
    float mSpawnTimer = 0;
    float mSpawnInterval = 0;
    std::int32_t mLayer = -1;
    float mX = 0;
    float mY = 0;
    float mVX = 0;
    float mVY = 0;
    float mLifetime = 0;
    float mJitterX = 0;
    float mJitterY = 0;
    float mScale = 100;
    std::uint8_t mPulse = 0;
    // Newest first.
    std::vector<Particle> mParticles;

    // life is in fiftieths of a second; extra has no effect.
    ParticleEmitter* Init(float x, float y, float vx, float vy, float speed, float life, float interval,
                          bool pulse, float extra, bool fadeOut, float alpha, float jitterX, float jitterY);
    // One particle from the emitter's settings; none while the lifetime is 0 or less.
    void Spawn();
    void AddParticle(const Particle& particle);
    void Update(float seconds);
    // Draws the live particles whose owner is owner: with a sprite, its frame; else the picture.
    void Draw(Graphics* g, SceneObject* sprite, Image* picture, KivFile* scene, SceneObject* owner);
};

} // namespace Tesk
