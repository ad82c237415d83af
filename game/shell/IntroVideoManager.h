#pragma once

#include "VideoManager.h"

namespace Tesk
{

// The one video manager of the program, made by the first cut-scene that opens a video and kept
// until the program ends (its worker is joined then). Null before.
Platform::VideoManager* GetIntroVideoManager();
Platform::VideoManager& EnsureIntroVideoManager();

} // namespace Tesk
