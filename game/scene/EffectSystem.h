#pragma once

#include "EffectSystemRecords.h"
#include "Image.h"
#include "KeptStretch.h"
#include "SceneVideo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tesk
{

class Graphics;
class TeskAppBase;

// The weather and ambient effects a screen shares with the scene it shows: rain streaks and
// clouds over the whole screen, and fixed pools that scene objects feed while they are drawn
// (glints, drips, dust motes, snow dust) plus the aurora video. Main thread only. Times are
// update ticks of 10 ms; keys are the owning objects' indexes.
class EffectSystem
{
public:
    static constexpr int kGlints = 100;
    static constexpr int kDustMotes = 200;
    static constexpr int kSnowFlakes = 1000;
    static constexpr int kCloudPuffs = 20;
    static constexpr int kRainStreaks = 200;

    std::unique_ptr<SceneVideo> mAurora;
    std::unique_ptr<Image> mSmokeImage;
    std::unique_ptr<Image> mCloudImage;
    std::unique_ptr<Image> mDustImage;
    std::unique_ptr<Image> mSnowImage;
    std::unique_ptr<Image> mRaindropImages[6];
    std::unique_ptr<Image> mDropImage;
    std::unique_ptr<Image> mDropStartImage;
    std::unique_ptr<Image> mDropSplashImage;
    std::unique_ptr<Image> mStuccoImage;
    std::unique_ptr<Image> mWaterImage;
    std::unique_ptr<Image> mSmokeSmallImage;
    std::vector<CloudPuff> mCloudPuffs;
    std::vector<RainStreak> mRainStreaks;
    std::vector<Glint> mGlints;
    std::vector<DripSource> mDrips;
    std::vector<EffectMote> mDustMotes;
    std::vector<EffectMote> mSnowDust;
    std::int32_t mFreeGlints = kGlints;
    std::int32_t mFreeSnowDust = kSnowFlakes;
    std::int32_t mFreeDust = kDustMotes;

    // Loads the pictures through the application and fills the pools; the screen size and the
    // 3D switch are read from the application whenever they are needed.
    explicit EffectSystem(TeskAppBase& app);
    ~EffectSystem();
    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    void Update(float dt, bool outdoor);
    // amount 0 to 1; time is the owner's clock in seconds.
    void DrawRain(Graphics* g, float scrollX, float amount, float time, bool clouds);

    void SpawnGlint(int x, int y, int key, std::uint32_t colour);
    // rain is not used.
    void DrawGlints(Graphics* g, int key, const float* layerOffsets, float zParam, float rain);
    // Adds a source only when the key has none.
    void AddDripSource(int key, int x, int yTop, int yBottom, int layer);
    void DrawDrips(Graphics* g, int key, const float* layerOffsets);
    void ClearDrips();
    void SpawnDust(int x, int y, int key, int red, int green, int blue, int alpha);
    void DrawDust(Graphics* g, int key, int layer, const float* layerOffsets);
    void SpawnSnowDust(int x, int y, int red, int green, int blue, int weight);

    // Starts the aurora video on first use and takes its due frame; the picture holding the older
    // of its two latest frames (or its only one), null before the first frame.
    Image* UpdateAurora();
    // The newest frame, null while the video keeps one picture.
    Image* GetAuroraFrame();
    float GetAuroraBlend();

private:
    TeskAppBase& mApp;
    // Set once the factory was asked, so that a video that cannot be made is not asked for again
    // every frame.
    bool mAuroraAsked = false;
    // The 2D cloud band's two copies and each glint's picture, kept stretched between frames.
    KeptStretch mCloudCopies[2];
    KeptStretch mGlintCopies[kGlints];

    bool Is3D() const;
    int ScreenWidth() const;
    int ScreenHeight() const;
    void UpdateMotes(float dt);
    void UpdateWeather(float dt);
    void UpdateDrips(float dt, bool outdoor);
    void DrawStreaks(Graphics& g, float scrollX, float amount);
    void DrawPuffs(Graphics& g, float scrollX, float amount);
    void DrawCloudBand(Graphics& g, float scrollX, float amount, float time);
};

} // namespace Tesk
