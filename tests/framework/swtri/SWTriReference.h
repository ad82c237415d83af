#pragma once

// A slow per-pixel model of every span-table member, written channel by channel from the
// rasteriser's formulas; the tests hold the real routines against it bit for bit.

#include "SWTriTypes.h"

namespace SWTriRef
{

// Draws one triangle as table entry index would (same contract as a span routine).
void DrawTriangle(int index, Tesk::SWTriFixedVertex* vertices, void* destBits, int destPitch,
                  const Tesk::SWTriTextureInfo* texture, const int* color);

} // namespace SWTriRef
