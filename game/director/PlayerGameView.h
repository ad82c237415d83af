#pragma once

#include "RunningGameView.h"

namespace Tesk
{

class Player;

// What the music manager reads of a running game, answered from the player's game screen and
// its cut-scene.
class PlayerGameView : public RunningGameView
{
public:
    explicit PlayerGameView(Player& player);

    bool IsFadeStepActive() override;
    float GetRainAmount() override;
    int GetRainType() override;
    bool IsTalkBoxUp() override;
    bool HasCutScene() override;
    bool IsCutScenePassive() override;
    int GetCutSceneMusicId() override;
    int& CutSceneMusicStarted() override;

private:
    Player& mPlayer;
    // Answers CutSceneMusicStarted while no cut-scene plays.
    int mNoCutSceneMusic = 0;
};

} // namespace Tesk
