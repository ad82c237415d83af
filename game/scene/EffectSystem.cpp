/*
 * Keeps the state of the ambient effects and advances it by dt ticks. The constructor loads the
 * pictures and fills the pools; the spawn methods claim a free record, and UpdateMotes ages it
 * until it is free again. A free record is marked by an exact value, age 1 for motes and life 0
 * for glints, and a counter per pool has to agree with those marks. Cloud puffs and rain streaks
 * live on and wrap round, while drip sources form a list with at most one entry per key.
 */
#include "EffectSystem.h"

#include "ClassicRandom.h"
#include "DDImage.h"
#include "EffectSystemWrap.h"
#include "SceneSounds.h"
#include "TeskAppBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Tesk
{

namespace
{

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// rand % 255 / 255 as the effects draw their random fractions.
float RandomFraction()
{
    // Gives 0 to 254/255, so 1 is not reached.
    return static_cast<float>(ClassicRand() % 255) / 255;
}

float RandomPercent()
{
    return static_cast<float>(ClassicRand() % 100) / 100;
}

// The first free record of a pool, counted as taken; null when the counter says none is free.
EffectMote* TakeFreeMote(std::vector<EffectMote>& pool, std::int32_t& freeCount)
{
    if (freeCount <= 0)
        return nullptr;
    auto free = std::find_if(pool.begin(), pool.end(), [](const EffectMote& m) { return m.mAge == 1; });
    if (free == pool.end())
        return nullptr;
    // The record still reads as free here; the caller has to overwrite it with an age below 1, or
    // the next call would hand it out again.
    --freeCount;
    return &*free;
}

std::unique_ptr<Image> LoadPicture(TeskAppBase& app, const std::string& path)
{
    // The raw pointer from the application is owned from here on.
    return std::unique_ptr<Image>(app.LoadImageFile(path, true));
}

} // namespace

EffectSystem::EffectSystem(TeskAppBase& app) : mApp(app)
{
    mSmokeImage = LoadPicture(app, "Data/Images/smoke");
    mCloudImage = LoadPicture(app, "Data/Images/cloud");
    mDustImage = LoadPicture(app, "Data/Images/dust");
    mSnowImage = LoadPicture(app, "Data/Images/snow");
    for (int i = 0; i < 6; ++i)
        mRaindropImages[i] = LoadPicture(app, "Data/Images/raindrop/raindrop_" + std::to_string(i + 1));
    mDropImage = LoadPicture(app, "Data/Images/droplet/drop");
    mDropStartImage = LoadPicture(app, "Data/Images/droplet/drop_start");
    mDropSplashImage = LoadPicture(app, "Data/Images/droplet/drops_animation");
    mStuccoImage = LoadPicture(app, "Data/Images/stucco");
    mWaterImage = LoadPicture(app, "Data/Images/water");
    mSmokeSmallImage = LoadPicture(app, "Data/Images/smoke_small");

    mGlints.assign(kGlints, Glint{0, 0, 0, 0, 0});
    EffectMote freeMote{};
    // A zeroed mote would count as alive. The free counters start at the full pool size, so the
    // records must start free too, or ageing them out would push the counters past it.
    freeMote.mAge = 1;
    mDustMotes.assign(kDustMotes, freeMote);
    mSnowDust.assign(kSnowFlakes, freeMote);

    mCloudPuffs.resize(kCloudPuffs);
    // Start positions are spread over fixed ranges whatever the screen size; UpdateWeather wraps
    // them to the real one.
    for (CloudPuff& puff : mCloudPuffs)
    {
        puff.mY = static_cast<float>(ClassicRand() % 250);
        puff.mRotation = static_cast<float>(ClassicRand() % 360);
        puff.mSpin = static_cast<float>(ClassicRand() % 100 - 50);
        puff.mX = static_cast<float>(ClassicRand() % 2000);
        puff.mSize = 500;
    }
    mRainStreaks.resize(kRainStreaks);
    for (RainStreak& streak : mRainStreaks)
    {
        streak.mX = static_cast<float>(ClassicRand() % 1280);
        streak.mY = static_cast<float>(ClassicRand() % 800);
        streak.mSpeed = RandomPercent() * 0.5f + 0.5f;
        streak.mShade = RandomPercent() * 0.5f + 0.5f;
    }
}

EffectSystem::~EffectSystem() = default;

bool EffectSystem::Is3D() const
{
    return mApp.Is3D();
}

int EffectSystem::ScreenWidth() const
{
    return mApp.mWidth;
}

int EffectSystem::ScreenHeight() const
{
    return mApp.mHeight;
}

void EffectSystem::Update(float dt, bool outdoor)
{
    // Null until UpdateAurora has made the video.
    if (mAurora != nullptr)
        mAurora->Update(dt);
    UpdateMotes(dt);
    UpdateWeather(dt);
    UpdateDrips(dt, outdoor);
}

void EffectSystem::UpdateMotes(float dt)
{
    for (EffectMote& mote : mDustMotes)
    {
        if (mote.mAge >= 1)
            continue;
        // With a speed from 0.5 to just under 1, a mote lives between 1000 and about 500 ticks, 10
        // to 5 seconds.
        mote.mAge += mote.mSpeed * dt * 0.002f;
        if (mote.mAge >= 1)
        {
            // Set to exactly 1 because TakeFreeMote tests for equality; an overshoot such as 1.001
            // would not be found again.
            mote.mAge = 1;
            ++mFreeDust;
            continue;
        }
        // A new random direction per update, approached by about 1% a tick, makes the mote wander
        // smoothly.
        float a = RandomFraction() * kTwoPi;
        mote.mVX += (std::sin(a) - mote.mVX) * dt * 0.01f;
        mote.mVY += (std::cos(a) - mote.mVY) * dt * 0.01f;
        mote.mX += mote.mVX * dt * mote.mSpeed;
        mote.mY += mote.mVY * dt * mote.mSpeed;
    }
    for (EffectMote& flake : mSnowDust)
    {
        if (flake.mAge >= 1)
            continue;
        // A flake is free again after about 100 ticks, one second.
        flake.mAge += dt * 0.01f;
        if (flake.mAge >= 1)
        {
            flake.mAge = 1;
            ++mFreeSnowDust;
            continue;
        }
        flake.mVX += dt * 0.01f;
        flake.mX += flake.mVX * dt * 0.02f * static_cast<float>(flake.mStrength);
        // Per update, not scaled by dt.
        flake.mY += flake.mAge * std::sin(flake.mAge);
    }
    // Every glint ages, also those past the half that 2D draws: none stays taken for good.
    for (Glint& glint : mGlints)
    {
        if (glint.mLife <= 0)
            continue;
        // A glint starts at 1 and lasts about 20 ticks; the 0 set below is the exact value
        // SpawnGlint looks for.
        glint.mLife -= dt * 0.05f;
        if (glint.mLife <= 0)
        {
            glint.mLife = 0;
            ++mFreeGlints;
        }
    }
}

// Positions are kept wrapped to the bands the drawing shows, so that they never grow large
// enough for a step to vanish in the float's precision.
void EffectSystem::UpdateWeather(float dt)
{
    const float w = static_cast<float>(ScreenWidth());
    const float h = static_cast<float>(ScreenHeight());
    // 2D moves just the first 10 of the 20 puffs.
    const int puffs = Is3D() ? kCloudPuffs : kCloudPuffs / 2;
    for (int i = 0; i < puffs; ++i)
    {
        CloudPuff& puff = mCloudPuffs[i];
        // A puff of size 500 moves 0.5 pixels a tick; on a screen 1280 wide its band is 1280 + 2 *
        // 500 = 2280.
        puff.mX = EffectWrap(puff.mX + puff.mSize * dt * 0.001f, w + 2 * puff.mSize);
        puff.mRotation = EffectWrap(puff.mRotation - puff.mSpin * dt * 0.01f, 360);
    }
    for (RainStreak& streak : mRainStreaks)
    {
        // The fixed ratio of 4 to 14 gives the streaks one slant whatever their speed.
        streak.mX = EffectWrap(streak.mX + streak.mSpeed * dt * 4, w + 100);
        streak.mY = EffectWrap(streak.mY + streak.mSpeed * dt * 14, h + 100);
    }
}

void EffectSystem::UpdateDrips(float dt, bool outdoor)
{
    for (std::size_t i = 0; i < mDrips.size(); ++i)
    {
        DripSource& drip = mDrips[i];
        if (drip.mTimer > 0)
        {
            // The starting value of 2 to 4 lasts as many seconds indoors and half as long
            // outdoors.
            drip.mTimer -= dt * (outdoor ? 0.02f : 0.01f);
            if (drip.mTimer < 0)
            {
                // The sources behind it wait for the next update.
                mDrips.erase(mDrips.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
        // Three stages, told apart by mY and mPhase: the drop hangs while mPhase grows past 1,
        // about 50 ticks; then mPhase is its falling speed; once mY has reached mBottom, mPhase
        // counts up again and stops at 0.99.
        if (drip.mY < drip.mBottom && drip.mPhase <= 1)
            drip.mPhase += dt * 0.02f;
        else if (drip.mY < drip.mBottom)
        {
            drip.mPhase += dt * 0.098f;
            drip.mY += drip.mPhase;
            if (drip.mY >= drip.mBottom)
            {
                drip.mY = drip.mBottom;
                // The count after landing starts from 0. With mY at mBottom the falling branch is
                // not entered again, so the sound plays at most once per source.
                drip.mPhase = 0;
                if (!outdoor)
                    PlaySceneSound("DRIP");
            }
        }
        else
            drip.mPhase = std::min(drip.mPhase + dt * 0.03f, 0.99f);
    }
}

void EffectSystem::SpawnGlint(int x, int y, int key, std::uint32_t colour)
{
    if (mFreeGlints <= 0)
        return;
    auto free = std::find_if(mGlints.begin(), mGlints.end(), [](const Glint& g) { return g.mLife == 0; });
    if (free == mGlints.end())
        return;
    *free = Glint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(key), 1, colour};
    --mFreeGlints;
}

void EffectSystem::SpawnDust(int x, int y, int key, int red, int green, int blue, int alpha)
{
    EffectMote* mote = TakeFreeMote(mDustMotes, mFreeDust);
    if (mote == nullptr)
        return;
    *mote =
        EffectMote{key, static_cast<float>(x), static_cast<float>(y), 0, 0, 0, 0, red, green, blue, alpha};
    mote->mSpeed = RandomFraction() * 0.5f + 0.5f;
}

void EffectSystem::SpawnSnowDust(int x, int y, int red, int green, int blue, int weight)
{
    // mKey, mVY and mSpeed are carried over from the record below; the snow loop in UpdateMotes
    // reads none of them.
    EffectMote* flake = TakeFreeMote(mSnowDust, mFreeSnowDust);
    if (flake == nullptr)
        return;
    *flake = EffectMote{flake->mKey,
                        static_cast<float>(x),
                        static_cast<float>(y),
                        static_cast<float>(weight) * 0.1f,
                        flake->mVY,
                        0,
                        flake->mSpeed,
                        red,
                        green,
                        blue,
                        weight};
}

void EffectSystem::AddDripSource(int key, int x, int yTop, int yBottom, int layer)
{
    for (const DripSource& drip : mDrips)
        if (drip.mKey == key)
            return;
    // Reached just for a new key, so repeated calls while a source lives neither restart nor
    // extend it.
    float timer = RandomFraction() * 2 + 2;
    mDrips.push_back(
        DripSource{x, layer, 0, static_cast<float>(yTop), static_cast<float>(yBottom), key, timer});
}

void EffectSystem::ClearDrips()
{
    mDrips.clear();
}

} // namespace Tesk
