#pragma once

#include <memory>
#include <string>

namespace Tesk
{

class Graphics;
class Image;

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
    // A null g only takes the frame that is due into the pictures below, drawing nothing.
    virtual void Draw(Graphics*) {}
    // The pictures the frames are decoded into, owned by the video; null before the first frame.
    // which 0: the picture the next frame goes into, which holds the older of the two latest
    // frames while the video keeps two (or the only picture); which 1: the other one, holding the
    // newest frame, null while the video keeps one picture.
    virtual Image* GetFramePicture(int /*which*/) { return nullptr; }
    // How far the cross-fade from the older to the newest frame has gone, 0 to 1: 0 just after
    // a new frame came; 0 for a video without cross-fade.
    virtual float GetCrossFade() { return 0.0f; }
};

// Makes the passive, silent videos that scene objects and the aurora effect play; the cut-scene
// player registers one.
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
