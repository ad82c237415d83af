#pragma once

#include "SceneVideo.h"

namespace Tesk
{

class TeskAppBase;

// Makes the cut-scenes of VIDEO_ objects and of the aurora effect: passive, music id 0.
class IntroVideoFactory : public SceneVideoFactory
{
public:
    explicit IntroVideoFactory(TeskAppBase* app) : mApp(app) {}
    std::unique_ptr<SceneVideo> CreateVideo(const std::string& name) override;

private:
    TeskAppBase* mApp;
};

} // namespace Tesk
