#pragma once

#include "SWTriTypes.h"

namespace Tesk
{

// Index = format group << 5 | flags. Empty until SWTriFillSpanTable has run.
extern SWTriSpanFunc gSWTriSpanTable[SWTRI_SPAN_COUNT];

// Format group of a destination format code: 0x888, 0x565, 0x555, anything else 32-bit ARGB.
int SWTriFormatGroup(int destFormat);

// Fills every entry once; safe to call from any thread, any number of times.
void SWTriFillSpanTable();

void SWTriRegisterSpanFunc(bool textured, bool blended, bool vertexColors, bool modulated, int destFormat,
                           bool bilinear, SWTriSpanFunc routine);

// Picks the routine for the flags and format and draws one fixed-point triangle; the routine may
// change the three records.
void SWTriDispatchTriangle(bool textured, bool blended, bool vertexColors, bool modulated,
                           SWTriFixedVertex* vertices, void* destBits, int destPitch,
                           const SWTriTextureInfo* texture, const int* color, int destFormat, bool bilinear);

} // namespace Tesk
