#pragma once

// Builds the 32 routines of one format group from the span template.

#include "SWTriSpanKinds.h"
#include "SWTriSpans.h"

#include <cstddef>
#include <utility>

namespace Tesk
{

// Without a texture the blended and bilinear bits change nothing: those slots share a routine.
template <typename Dest, int Flags> constexpr SWTriSpanFunc SWTriSpanFor()
{
    if constexpr ((Flags & SWTRI_TEXTURED) != 0)
        return &SWTriSpan<Dest, Flags>;
    else if constexpr ((Flags & SWTRI_VERTEX_COLORS) != 0)
        return &SWTriSpan<Dest, SWTRI_VERTEX_COLORS | (Flags & SWTRI_MODULATED)>;
    else
        return &SWTriSpanEmpty;
}

template <typename Dest, std::size_t... Flags>
constexpr SWTriSpanGroup SWTriMakeSpanGroup(std::index_sequence<Flags...>)
{
    return {SWTriSpanFor<Dest, static_cast<int>(Flags)>()...};
}

} // namespace Tesk
