#pragma once
// Picks the form of a set of wide spans (AVX2, AVX-512) that a span's setup asks for.

#include "DeviceSpansAvx2.h"

#include <cstdint>

namespace Tesk
{

// Forms::kSpan<Bilinear, Gouraud, AddAlpha> draws the span.
template <typename Forms>
int DeviceDrawSpanForm(const DeviceSpanSetup& setup, std::uint32_t* p, int n, const std::uint32_t* q,
                       const std::uint32_t* dqdx)
{
    // Indexed by bilinear * 4 + gouraud * 2 + addAlpha.
    static constexpr DeviceSpanFunc kForms[8] = {
        Forms::template kSpan<false, false, false>, Forms::template kSpan<false, false, true>,
        Forms::template kSpan<false, true, false>,  Forms::template kSpan<false, true, true>,
        Forms::template kSpan<true, false, false>,  Forms::template kSpan<true, false, true>,
        Forms::template kSpan<true, true, false>,   Forms::template kSpan<true, true, true>};
    return kForms[(setup.bilinear ? 4 : 0) + (setup.gouraud ? 2 : 0) + (setup.addAlpha ? 1 : 0)](setup, p, n,
                                                                                                 q, dqdx);
}

} // namespace Tesk
