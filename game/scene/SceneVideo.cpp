/*
 * Keeps the one registered video factory, which it does not own, and makes scene videos through it
 * by name.
 */
#include "SceneVideo.h"

namespace Tesk
{

namespace
{

SceneVideoFactory* gSceneVideoFactory = nullptr;

} // namespace

void SetSceneVideoFactory(SceneVideoFactory* factory)
{
    gSceneVideoFactory = factory;
}

std::unique_ptr<SceneVideo> CreateSceneVideo(const std::string& name)
{
    if (gSceneVideoFactory == nullptr)
        return nullptr;
    return gSceneVideoFactory->CreateVideo(name);
}

} // namespace Tesk
