#pragma once
// The row forms of the filtered stretch at one level, which a stretch takes once for all its rows,
// and those forms by level.

#include "SimdForms.h"
#include "StretchTaps.h"

#include <cstdint>

namespace Tesk
{

struct StretchRowForms
{
    // The leading pixels of an interpolated destination row, or cells of an enlarging pass, that the
    // form makes, returning how many; null where the caller's own loop makes them all.
    int (*interpolated)(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count,
                        std::uint32_t* dst);
    int (*enlargeColumns)(const std::uint32_t* row, const std::int32_t* start, const std::int16_t* weights,
                          int count, std::uint64_t* cells);
    void (*addRows)(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
                    std::int16_t* sums, bool first);
    void (*shrinkColumns)(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count);
    // The exact halving; null where the forms above run as fast with their tables.
    void (*shrinkHalves)(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int w,
                         std::uint32_t* dst, int count);
};

Platform::SimdForms<const StretchRowForms*> StretchRowFormsByLevel();
const StretchRowForms& ActiveStretchRowForms();

} // namespace Tesk
