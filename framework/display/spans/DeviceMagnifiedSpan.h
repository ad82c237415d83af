#pragma once
// The premultiplied spans of triangles whose texels are magnified so much that a group of pixels
// crosses at most one texel edge each way: every group reads the block of two by two texels at its
// least lane, with no gather and no clamping, bit for bit as the one-pixel walk.

#include "DeviceSpanSetup.h"
#include "SimdForms.h"

namespace Tesk
{

// One level's choice of form for premultiplied spans with this blend and steps dqdx: null for steps
// it cannot take.
using DeviceMagnifiedSpanChoice = DeviceSpanFunc (*)(bool addAlpha, const std::uint32_t* dqdx);

// The choices by level (the AVX2 form beats wider gathers: the AVX-512 level takes it too).
Platform::SimdForms<DeviceMagnifiedSpanChoice> DeviceMagnifiedSpanForms();

// The form the active SIMD level takes for the spans of a triangle with steps dqdx from
// premultiplied texels, or null for other steps or without premultiplied texels. The form draws a
// span inside the texels' border, of a group of pixels or more, and returns n; it returns 0 for any
// other span.
DeviceSpanFunc DeviceMagnifiedSpanForm(const DeviceSpanSetup& setup, const std::uint32_t* dqdx);

// The forms themselves, taking spans as DeviceMagnifiedSpanForm's do: one pixel a step (the
// reference, for steps of the SSE2 form); on SSE2 four where steps magnify more than three times,
// eight (two registers from one block) where they magnify more than seven, 0 for other steps; eight
// on AVX2 (at the AVX2 level or above) where they magnify more than seven times, 0 for other steps.
int DeviceMagnifiedSpanPlain(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                             const std::uint32_t* dqdx);
int DeviceMagnifiedSpanSse2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx);
int DeviceMagnifiedSpanAvx2(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                            const std::uint32_t* dqdx);

// Whether steps magnify the texels enough for groups of `lanes` pixels: more than lanes - 1 times
// along both axes.
bool DeviceMagnifiedSteps(const std::uint32_t* dqdx, int lanes);

} // namespace Tesk
