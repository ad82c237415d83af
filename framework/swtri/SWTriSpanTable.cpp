/*
 * Chooses and calls the triangle routine that matches a set of drawing flags and a destination
 * format. The table holds 32 flag combinations for each of four format groups and is filled once
 * from the per-format arrays. Registration and dispatch build the index the same way, so a routine
 * is found under the flags it was registered with.
 */
#include "SWTriSpanTable.h"

#include "SWTriSpans.h"

#include <mutex>

namespace Tesk
{

SWTriSpanFunc gSWTriSpanTable[SWTRI_SPAN_COUNT] = {};

namespace
{

// Must stay in the order of the SWTRI_FORMAT_ values, because i >> 5 picks both the code here and
// the array in FillOnce.
constexpr int kFormatCodes[4] = {0x8888, 0x888, 0x565, 0x555};

int FlagsIndex(bool textured, bool blended, bool vertexColors, bool modulated, bool bilinear)
{
    return (textured ? SWTRI_TEXTURED : 0) | (blended ? SWTRI_BLENDED : 0) |
           (vertexColors ? SWTRI_VERTEX_COLORS : 0) | (modulated ? SWTRI_MODULATED : 0) |
           (bilinear ? SWTRI_BILINEAR : 0);
}

void FillOnce()
{
    const SWTriSpanGroup* groups[4] = {&kSWTriSpansArgb, &kSWTriSpans888, &kSWTriSpans565, &kSWTriSpans555};
    // Entry 50, for example, is group 1 with flags 18 (textured and modulated), so it receives
    // kSWTriSpans888[18].
    for (int i = 0; i < SWTRI_SPAN_COUNT; ++i)
    {
        const int flags = i & 31;
        SWTriRegisterSpanFunc(flags & SWTRI_TEXTURED, flags & SWTRI_BLENDED, flags & SWTRI_VERTEX_COLORS,
                              flags & SWTRI_MODULATED, kFormatCodes[i >> 5], flags & SWTRI_BILINEAR,
                              (*groups[i >> 5])[flags]);
    }
}

} // namespace

int SWTriFormatGroup(int destFormat)
{
    switch (destFormat)
    {
    case 0x888:
        return SWTRI_FORMAT_888;
    case 0x565:
        return SWTRI_FORMAT_565;
    case 0x555:
        return SWTRI_FORMAT_555;
    default:
        return SWTRI_FORMAT_ARGB8888;
    }
}

void SWTriFillSpanTable()
{
    static std::once_flag once;
    std::call_once(once, FillOnce);
}

// Replaces whatever the slot held. Register overrides after SWTriFillSpanTable, since the fill
// writes all 128 entries. FillOnce calls this inside call_once, so calling SWTriFillSpanTable from
// here would deadlock.
void SWTriRegisterSpanFunc(bool textured, bool blended, bool vertexColors, bool modulated, int destFormat,
                           bool bilinear, SWTriSpanFunc routine)
{
    gSWTriSpanTable[(SWTriFormatGroup(destFormat) << 5) |
                    FlagsIndex(textured, blended, vertexColors, modulated, bilinear)] = routine;
}

void SWTriDispatchTriangle(bool textured, bool blended, bool vertexColors, bool modulated,
                           SWTriFixedVertex* vertices, void* destBits, int destPitch,
                           const SWTriTextureInfo* texture, const int* color, int destFormat, bool bilinear)
{
    SWTriFillSpanTable();
    const SWTriSpanFunc routine =
        gSWTriSpanTable[(SWTriFormatGroup(destFormat) << 5) |
                        FlagsIndex(textured, blended, vertexColors, modulated, bilinear)];
    if (routine != nullptr)
        routine(vertices, destBits, destPitch, texture, color);
}

} // namespace Tesk
