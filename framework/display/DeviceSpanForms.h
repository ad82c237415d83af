#pragma once
// Picks the form of a set of wide blit rows (AVX2, AVX-512) that a row asks for.

#include <cstdint>

namespace Tesk
{

using DeviceBlitRowFunc = int (*)(const std::uint32_t*, std::uint32_t*, int, std::uint32_t, bool);

// Forms::kBlitRow<AddAlpha> draws the row.
template <typename Forms>
int DeviceDrawBlitRowForm(const std::uint32_t* texels, std::uint32_t* p, int n, std::uint32_t color,
                          bool modulateAlpha, bool addAlpha)
{
    return (addAlpha ? Forms::template kBlitRow<true> : Forms::template kBlitRow<false>)(texels, p, n, color,
                                                                                         modulateAlpha);
}

} // namespace Tesk
