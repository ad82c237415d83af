/*
 * Declares the routine arrays for the four destination formats and the named routines behind the
 * 32-bit ARGB one. Every routine shares the SWTriSpanFunc signature, so the arrays can hold plain
 * function pointers and the span table can copy them.
 */
#pragma once

#include "SWTriTypes.h"

#include <array>

namespace Tesk
{

// Routines of every format group, in flag order (index & 31).
using SWTriSpanGroup = std::array<SWTriSpanFunc, 32>;
// A const object at namespace scope has internal linkage unless declared extern, so the defining
// files need these declarations in view for the arrays to link.
extern const SWTriSpanGroup kSWTriSpansArgb;
extern const SWTriSpanGroup kSWTriSpans888;
extern const SWTriSpanGroup kSWTriSpans565;
extern const SWTriSpanGroup kSWTriSpans555;

// The routines of 32-bit ARGB destinations by name; the empty one serves every format.
#define SWTRI_SPAN_DECL(name)                                                                                \
    void name(SWTriFixedVertex* vertices, void* destBits, int destPitch, const SWTriTextureInfo* texture,    \
              const int* color)
SWTRI_SPAN_DECL(SWTriSpanEmpty);
// The untextured routines have no blended or bilinear variants; the ARGB array gives those flag
// combinations the same two functions.
SWTRI_SPAN_DECL(SWTriSpanGouraud);
SWTRI_SPAN_DECL(SWTriSpanGouraudModulated);
SWTRI_SPAN_DECL(SWTriSpanTextured);
SWTRI_SPAN_DECL(SWTriSpanTexturedBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedModulated);
SWTRI_SPAN_DECL(SWTriSpanTexturedModulatedBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedGouraud);
SWTRI_SPAN_DECL(SWTriSpanTexturedGouraudBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedGouraudModulated);
SWTRI_SPAN_DECL(SWTriSpanTexturedGouraudModulatedBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlended);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedModulated);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedModulatedBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedGouraud);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedGouraudBilinear);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedGouraudModulated);
SWTRI_SPAN_DECL(SWTriSpanTexturedBlendedGouraudModulatedBilinear);
#undef SWTRI_SPAN_DECL

} // namespace Tesk
