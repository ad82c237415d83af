#pragma once

#include "DisplayResult.h"
#include "NativeDisplay.h"
#include "PlatformThreads.h"

#include <string>

namespace Tesk
{

class D3DInterface;
class MemoryImage;
class TeskAppBase;

// The display interface as the image and application code use it; the display back end
// implements the texture work.
class DDInterface : public NativeDisplay
{
public:
    TeskAppBase* mApp;
    // The display lock: held around surface, texture and present work, and around the
    // application's image set and shared-image map.
    Platform::RecursiveLock mCritSect;
    D3DInterface* mD3DInterface = nullptr;
    bool mIs3D = false;

    explicit DDInterface(TeskAppBase* app) : mApp(app) {}
    DDInterface(const DDInterface&) = delete;
    DDInterface& operator=(const DDInterface&) = delete;

    // Drops the image's 3D texture record, if any, under the display lock.
    virtual void DeleteImageTexture(MemoryImage* image) = 0;

    static std::string ResultToString(int result);
};

} // namespace Tesk
