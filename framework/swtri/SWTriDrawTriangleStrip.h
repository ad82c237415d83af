#pragma once

#include "Color.h"
#include "Rect.h"
#include "TriVertex.h"

namespace Tesk
{

class MemoryImage;

// The rasteriser's entry for image drawing: count - 2 strip triangles, textured from texture
// (null: untextured, then only vertex colours draw), tinted by color, clipped to clip (which must
// lie inside the destination) into destBits with destPitch bytes per row. destFormat 0x888, 0x565
// or 0x555 names a display surface; anything else (0x8888) a memory image's ARGB pixels.
// drawMode is accepted and ignored. Not for two threads on the same destination at once.
void SWTriDrawTriangleStrip(const TriVertex* vertices, int count, MemoryImage* texture, const Color* color,
                            int drawMode, const Rect* clip, void* destBits, int destPitch, int destFormat,
                            bool bilinear, bool vertexColors);

} // namespace Tesk
