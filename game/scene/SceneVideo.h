#pragma once

#include <memory>
#include <string>

namespace Tesk
{

class Graphics;

// A video playing inside a scene object; the game's cut-scene player implements it.
class SceneVideo
{
public:
    virtual ~SceneVideo() = default;
    // dt in update ticks of 10 ms.
    virtual void Update(float dt) = 0;
    // Drawing is optional: a video that only keeps its clock shows nothing.
    // Top-left corner on the screen where the next draw puts the picture.
    virtual void SetPlacement(int, int) {}
    // 0..255, scales the video's own fade.
    virtual void SetOpacity(float) {}
    virtual void Draw(Graphics*) {}
};

// Makes the passive, silent videos that scene objects play; the cut-scene player registers one.
class SceneVideoFactory
{
public:
    virtual ~SceneVideoFactory() = default;
    // Null when the video cannot be made.
    virtual std::unique_ptr<SceneVideo> CreateVideo(const std::string& name) = 0;
};

void SetSceneVideoFactory(SceneVideoFactory* factory);
// Null without a registered factory.
std::unique_ptr<SceneVideo> CreateSceneVideo(const std::string& name);

} // namespace Tesk
