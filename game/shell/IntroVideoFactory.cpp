/*
 * Gives each caller a new passive Intro, which the caller owns.
 */
#include "IntroVideoFactory.h"

#include "Intro.h"

namespace Tesk
{

std::unique_ptr<SceneVideo> IntroVideoFactory::CreateVideo(const std::string& name)
{
    return std::make_unique<Intro>(mApp, name, 0, 1, 0.0f, true);
}

} // namespace Tesk
