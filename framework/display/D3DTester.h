#pragma once

#include <string>

#include "DirectDraw.h"

namespace Tesk
{

// The 3D capability test the display runs once, on the first set-up that asks for it.
class D3DTester
{
public:
    virtual ~D3DTester() = default;

    virtual void SetVidMemoryConstraints(int minimumMB, int recommendedMB) = 0;
    virtual void Run(HWND window, Platform::DirectDraw* device) = 0;

    std::string mFailureReason;
    std::string mWarning;
    bool mResultsChanged = false;
};

// Makes the tester; null while no 3D back end is built in, so no test runs.
using D3DTesterFactory = D3DTester* (*)();
extern D3DTesterFactory gMakeD3DTester;

} // namespace Tesk
