/*
 * Spawns particles on a timer, moves them and drops them once their age reaches the emitter's
 * lifetime. Init sets the emitter up, and each Update then spawns at most one particle before it
 * moves them all. Particles handed in through AddParticle move and expire by the same rules. Spawn
 * takes its random numbers in a fixed order, so reordering its lines changes the particles.
 */
#include "ParticleEmitter.h"

#include "ClassicRandom.h"

#include <cmath>

namespace Tesk
{

ParticleEmitter* ParticleEmitter::Init(float x, float y, float vx, float vy, float speed, float life,
                                       float interval, bool pulse, float /*extra*/, bool fadeOut, float alpha,
                                       float jitterX, float jitterY)
{
    mParticles.clear();
    mRed = 255;
    mGreen = 255;
    mBlue = 255;
    mLayer = -1;
    mSpread = 0.5f;
    mScale = 100;
    mX = x;
    mY = y;
    mVX = vx;
    mVY = vy;
    mSpeed = speed;
    // A life of 100 becomes 2, compared with ages in seconds.
    mLifetime = life / 50;
    mSpawnTimer = interval;
    mSpawnInterval = interval;
    mPulse = pulse;
    mFadeOut = fadeOut;
    mAlpha = alpha;
    mJitterX = jitterX;
    mJitterY = jitterY;
    return this;
}

void ParticleEmitter::Spawn()
{
    if (!(mLifetime > 0))
        return;
    Particle particle;
    particle.mRed = mRed;
    particle.mGreen = mGreen;
    particle.mBlue = mBlue;
    particle.mAlpha = static_cast<std::int32_t>(mAlpha);
    particle.mRotation = static_cast<float>(ClassicRand() % 255) * 360.0f / 255.0f;
    particle.mLayer = mLayer;
    // The jittered base velocity draws its two numbers even when a random direction replaces it.
    particle.mVX = (ClassicRandUnit() - 0.5f) * mVY * mSpread + mVX;
    // Each axis is jittered by the other axis's velocity: a base of (0, 100) with spread 0.5
    // varies x by up to 25 and leaves y at 100.
    particle.mVY = (ClassicRandUnit() - 0.5f) * mVX * mSpread + mVY;
    particle.mAY = mSpeed;
    if (mVX == 0 && mVY == 0)
    {
        float dx = ClassicRandUnit() - 0.5f;
        float dy = ClassicRandUnit() - 0.5f;
        float squared = dx * dx + dy * dy;
        // A zero direction cannot be normalised, so this particle is dropped.
        if (!(squared > 0))
            return;
        float factor = mLifetime * mSpawnTimer * mSpeed / std::sqrt(squared);
        particle.mVX = dx * factor;
        particle.mVY = dy * factor;
        particle.mAY = 0;
    }
    // The factor runs from -1 to just under 1: a jitter of 64 gives -64 to 63.
    particle.mX = (static_cast<float>(ClassicRand() % 255) * (1.0f / 128) - 1) * mJitterX + mX;
    particle.mY = (static_cast<float>(ClassicRand() % 255) * (1.0f / 128) - 1) * mJitterY + mY;
    AddParticle(particle);
}

void ParticleEmitter::AddParticle(const Particle& particle)
{
    mParticles.insert(mParticles.begin(), particle);
}

void ParticleEmitter::Update(float seconds)
{
    if (mSpawnTimer > 0)
    {
        mSpawnTimer -= seconds;
        if (mSpawnTimer <= 0)
        {
            // The timer is refilled before Spawn, which multiplies by it for random directions.
            // Overshoot is not carried over, so a long step still spawns one particle.
            mSpawnTimer = mSpawnInterval;
            Spawn();
        }
    }
    for (Particle& p : mParticles)
    {
        // Sway replaces the x velocity with a value that is never negative, and only while there
        // is no x acceleration.
        if (p.mSway && p.mAX == 0)
            p.mVX = std::fabs(static_cast<float>(ClassicRand() % 50 + 50) * std::sin(p.mAge));
        if (p.mWobble)
        {
            p.mAX -= static_cast<float>(p.mSize) * std::sin(2 * p.mAge) * 0.1f;
            p.mAY -= static_cast<float>(p.mSize) * std::cos(2 * p.mAge) * 0.1f;
        }
        p.mVX += p.mAX * seconds;
        p.mVY += p.mAY * seconds;
        p.mX += p.mVX * seconds;
        p.mY += p.mVY * seconds;
        p.mAge += seconds;
        p.mRotation += 100 * seconds;
    }
    std::erase_if(mParticles, [this](const Particle& p) { return p.mAge >= mLifetime; });
}

} // namespace Tesk
