#pragma once

namespace Tesk
{

// A video playing inside a scene object; the game's cut-scene player implements it.
class SceneVideo
{
public:
    virtual ~SceneVideo() = default;
    // dt in update ticks of 10 ms.
    virtual void Update(float dt) = 0;
};

} // namespace Tesk
