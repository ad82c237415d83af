#pragma once

#include <string>

namespace Tesk
{

// How scenes play the game's named sounds (fixed volume, no loop); the game registers its sound
// table here once it exists.
class SceneSoundPlayer
{
public:
    virtual ~SceneSoundPlayer() = default;
    // False when the sound cannot be played.
    virtual bool PlaySound(const std::string& name) = 0;
};

void SetSceneSoundPlayer(SceneSoundPlayer* player);
// False without a registered player.
bool PlaySceneSound(const std::string& name);

} // namespace Tesk
