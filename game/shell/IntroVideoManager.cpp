/*
 * Holds the video manager in a file-level pointer: the getter may return null, while the ensuring
 * call creates it when absent.
 */
#include "IntroVideoManager.h"

#include <memory>

namespace Tesk
{

namespace
{

std::unique_ptr<Platform::VideoManager> gVideoManager;

} // namespace

Platform::VideoManager* GetIntroVideoManager()
{
    return gVideoManager.get();
}

Platform::VideoManager& EnsureIntroVideoManager()
{
    if (gVideoManager == nullptr)
        gVideoManager = std::make_unique<Platform::VideoManager>();
    return *gVideoManager;
}

} // namespace Tesk
