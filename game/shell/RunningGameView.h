#pragma once

namespace Tesk
{

// What the music and ambience manager reads of a running game: the game screen's fade step,
// rain and talk box, the active location's rain type and the player's overlay cut-scene. The
// director's player answers it; tests use a double.
class RunningGameView
{
public:
    virtual ~RunningGameView() = default;

    // A script fade step is running.
    virtual bool IsFadeStepActive() = 0;
    // 0..1
    virtual float GetRainAmount() = 0;
    // 0, 1 or 2
    virtual int GetRainType() = 0;
    // The game screen's talk is pending and its box is up.
    virtual bool IsTalkBoxUp() = 0;
    // The overlay cut-scene, when there is one: whether it is passive, its song id (-1 none) and
    // how often its song was started.
    virtual bool HasCutScene() = 0;
    virtual bool IsCutScenePassive() = 0;
    virtual int GetCutSceneMusicId() = 0;
    virtual int& CutSceneMusicStarted() = 0;
};

} // namespace Tesk
