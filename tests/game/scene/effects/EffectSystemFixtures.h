#pragma once

#include "Color.h"
#include "EffectSystem.h"
#include "MemoryImage.h"
#include "Rect.h"
#include "SceneSounds.h"
#include "SceneVideo.h"
#include "TeskAppBase.h"
#include "TriVertex.h"

#include <memory>
#include <string>
#include <vector>

namespace EffectTest
{

// Remembers every named sound a scene plays while it is registered.
class RecordingSounds : public Tesk::SceneSoundPlayer
{
public:
    std::vector<std::string> played;

    RecordingSounds() { Tesk::SetSceneSoundPlayer(this); }
    ~RecordingSounds() override { Tesk::SetSceneSoundPlayer(nullptr); }
    bool PlaySound(const std::string& name) override
    {
        played.push_back(name);
        return true;
    }
};

// A video whose two frame pictures, picture choice and cross-fade the test sets.
class FakeAuroraVideo : public Tesk::SceneVideo
{
public:
    std::unique_ptr<Tesk::MemoryImage> first;
    std::unique_ptr<Tesk::MemoryImage> second;
    // Whether the next frame goes into the second picture.
    bool useSecond = false;
    float blend = 0;
    float clock = 0;
    int frameTakes = 0;

    void Update(float dt) override { clock += dt; }
    void Draw(Tesk::Graphics* g) override
    {
        if (g == nullptr)
            ++frameTakes;
    }
    Tesk::Image* GetFramePicture(int which) override
    {
        Tesk::MemoryImage* receiving = useSecond ? second.get() : first.get();
        Tesk::MemoryImage* other = useSecond ? first.get() : second.get();
        return which == 0 ? receiving : other;
    }
    float GetCrossFade() override { return blend; }
};

// Hands out one prepared fake video (and records the names asked for) while registered.
class FakeVideoFactory : public Tesk::SceneVideoFactory
{
public:
    std::unique_ptr<FakeAuroraVideo> next = std::make_unique<FakeAuroraVideo>();
    FakeAuroraVideo* made = nullptr;
    std::vector<std::string> asked;

    FakeVideoFactory() { Tesk::SetSceneVideoFactory(this); }
    ~FakeVideoFactory() override { Tesk::SetSceneVideoFactory(nullptr); }
    std::unique_ptr<Tesk::SceneVideo> CreateVideo(const std::string& name) override
    {
        asked.push_back(name);
        made = next.get();
        return std::move(next);
    }
};

// A memory picture that also records the drawing calls the effects make into it.
class RecordingImage : public Tesk::MemoryImage
{
public:
    struct Line
    {
        double x1, y1, x2, y2;
        Tesk::Color color;
    };
    struct Stretch
    {
        Tesk::Image* picture;
        Tesk::Rect dest;
        Tesk::Rect source;
        Tesk::Color color;
    };
    struct Triangles
    {
        Tesk::Image* picture;
        std::vector<Tesk::TriVertex> vertices;
    };
    std::vector<Line> lines;
    std::vector<Stretch> stretches;
    std::vector<Triangles> triangleCalls;

    RecordingImage(int width, int height) { Create(width, height); }
    void DrawLine(double x1, double y1, double x2, double y2, const Tesk::Color* color,
                  int drawMode) override;
    void BlitStretched(Tesk::Image* src, const Tesk::Rect* destRect, const Tesk::Rect* srcRect,
                       const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, bool fast) override;
    void BlitTriangles(Tesk::Image* src, const Tesk::TriVertex (*triangles)[3], int count,
                       const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, float tx, float ty,
                       bool linearFilter) override;
};

// An effect system of an application with the given screen, without picture files (every
// picture missing until a test sets it).
struct EffectRig
{
    std::unique_ptr<Tesk::TeskAppBase> app;
    std::unique_ptr<Tesk::EffectSystem> effects;

    EffectRig(bool is3D, int width = 1280, int height = 800);
};

// A picture of one colour, as the effect system owns its pictures.
std::unique_ptr<Tesk::Image> Picture(int width, int height, std::uint32_t argb);

} // namespace EffectTest
