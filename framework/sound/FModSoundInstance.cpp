/*
 * Starts the instance's stream through the shared MusicSamples, ignoring both play flags.
 */
#include "FModSoundInstance.h"

#include "MusicSamples.h"

namespace Tesk
{

bool FModSoundInstance::Play(bool, bool)
{
    if (!mStream)
        return false;
    Platform::MusicSamples::Instance().PlayStream(mStream);
    return true;
}

} // namespace Tesk
