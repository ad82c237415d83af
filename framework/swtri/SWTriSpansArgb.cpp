/*
 * Defines the named routines for 32-bit ARGB destinations and lists them by flag value. Each named
 * function forwards its arguments to one SWTriSpan instantiation, with its flags fixed as a
 * template argument. The array at the end is written by hand, so a routine's position there has to
 * agree with the flags it was defined with.
 */
#include "SWTriSpanKinds.h"
#include "SWTriSpans.h"

namespace Tesk
{

// Gives the flag values with neither texture nor vertex colours a real function to call, so their
// slots need no null entry.
void SWTriSpanEmpty(SWTriFixedVertex*, void*, int, const SWTriTextureInfo*, const int*)
{
    // Neither a texture nor vertex colours: nothing to draw.
}

// The flags must be a constant expression because they become a template argument; they are not
// looked at again when the function is called.
#define SWTRI_SPAN_DEF(name, flags)                                                                          \
    void name(SWTriFixedVertex* vertices, void* destBits, int destPitch, const SWTriTextureInfo* texture,    \
              const int* color)                                                                              \
    {                                                                                                        \
        SWTriSpan<SWTriDestArgb, (flags)>(vertices, destBits, destPitch, texture, color);                    \
    }

// These short names keep the definitions below readable. Their sum is also the array position: T |
// B | L is 16 + 8 + 1 = 25, where SWTriSpanTexturedBlendedBilinear stands.
constexpr int T = SWTRI_TEXTURED;
constexpr int B = SWTRI_BLENDED;
constexpr int V = SWTRI_VERTEX_COLORS;
constexpr int M = SWTRI_MODULATED;
constexpr int L = SWTRI_BILINEAR;

// Without a texture the array disregards the blended and bilinear bits, so this routine fills
// slots 4, 5, 12 and 13 and the modulated one fills 6, 7, 14 and 15. With a texture every flag
// combination has its own routine.
SWTRI_SPAN_DEF(SWTriSpanGouraud, V)
SWTRI_SPAN_DEF(SWTriSpanGouraudModulated, V | M)
SWTRI_SPAN_DEF(SWTriSpanTextured, T)
SWTRI_SPAN_DEF(SWTriSpanTexturedBilinear, T | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedModulated, T | M)
SWTRI_SPAN_DEF(SWTriSpanTexturedModulatedBilinear, T | M | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedGouraud, T | V)
SWTRI_SPAN_DEF(SWTriSpanTexturedGouraudBilinear, T | V | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedGouraudModulated, T | V | M)
SWTRI_SPAN_DEF(SWTriSpanTexturedGouraudModulatedBilinear, T | V | M | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlended, T | B)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedBilinear, T | B | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedModulated, T | B | M)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedModulatedBilinear, T | B | M | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedGouraud, T | B | V)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedGouraudBilinear, T | B | V | L)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedGouraudModulated, T | B | V | M)
SWTRI_SPAN_DEF(SWTriSpanTexturedBlendedGouraudModulatedBilinear, T | B | V | M | L)
#undef SWTRI_SPAN_DEF

const SWTriSpanGroup kSWTriSpansArgb = {
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanGouraud,
    SWTriSpanGouraud,
    SWTriSpanGouraudModulated,
    SWTriSpanGouraudModulated,
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanEmpty,
    SWTriSpanGouraud,
    SWTriSpanGouraud,
    SWTriSpanGouraudModulated,
    SWTriSpanGouraudModulated,
    SWTriSpanTextured,
    SWTriSpanTexturedBilinear,
    SWTriSpanTexturedModulated,
    SWTriSpanTexturedModulatedBilinear,
    SWTriSpanTexturedGouraud,
    SWTriSpanTexturedGouraudBilinear,
    SWTriSpanTexturedGouraudModulated,
    SWTriSpanTexturedGouraudModulatedBilinear,
    SWTriSpanTexturedBlended,
    SWTriSpanTexturedBlendedBilinear,
    SWTriSpanTexturedBlendedModulated,
    SWTriSpanTexturedBlendedModulatedBilinear,
    SWTriSpanTexturedBlendedGouraud,
    SWTriSpanTexturedBlendedGouraudBilinear,
    SWTriSpanTexturedBlendedGouraudModulated,
    SWTriSpanTexturedBlendedGouraudModulatedBilinear,
};

} // namespace Tesk
