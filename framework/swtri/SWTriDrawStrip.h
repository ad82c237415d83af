#pragma once

#include "Rect.h"
#include "SWTriTypes.h"
#include "TriVertex.h"

namespace Tesk
{

// Everything of one strip draw that the entry decides once, in the rasteriser's own terms.
struct SWTriStripParams
{
    const SWTriTextureInfo* texture = nullptr; // null: untextured
    bool blended = false;
    bool modulated = false;
    bool bilinear = false;
    bool vertexColors = false;
    const int* color = nullptr; // alpha, red, green, blue, 0 to 255 each
    Rect clip;                  // inside the destination
    void* destBits = nullptr;
    int destPitch = 0;  // bytes
    int destFormat = 0; // 0x888, 0x565, 0x555, anything else 32-bit ARGB
};

// Draws count - 2 strip triangles (odd ones as i, i + 2, i + 1): each is clipped, converted to
// 16.16 and filled as a fan, every fan triangle with fresh copies of its vertices. Triangles
// with a non-finite x or y are skipped; a non-finite u or v counts as 0. Writes only inside the
// clip rectangle, its last column and row included.
void SWTriDrawStripToBits(const TriVertex* vertices, int count, const SWTriStripParams& params);

} // namespace Tesk
