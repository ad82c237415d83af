/*
 * Forwards sound names to one registered player, which must outlive its registration; null
 * unregisters it.
 */
#include "SceneSounds.h"

namespace Tesk
{

namespace
{

SceneSoundPlayer* gSceneSoundPlayer = nullptr;

} // namespace

void SetSceneSoundPlayer(SceneSoundPlayer* player)
{
    gSceneSoundPlayer = player;
}

bool PlaySceneSound(const std::string& name)
{
    return gSceneSoundPlayer != nullptr && gSceneSoundPlayer->PlaySound(name);
}

} // namespace Tesk
