#pragma once

#include "Direct3DDevice.h"

namespace Tesk
{

// The 3D layer of the software display: a device that draws with the project's rasteriser
// into display surfaces. Stands where the display object would be asked for its 3D interface.
HRESULT CreateSoftwareDirect3D(Platform::DirectDraw* display, Platform::Direct3D7** out);

} // namespace Tesk
