#pragma once

#include "StretchRowForms.h"

#include <cstdint>

// AVX2 forms of the rows of the filtered stretch, eight pixels a step, only at the AVX2 level or
// above. Results equal the SSE2 forms bit for bit.
namespace Tesk::StretchRowsAvx2
{

// Destination row from two rows of 16-bit lane cells: (a * wa + b * (256 - wa)) >> 16. Returns
// how many leading pixels it wrote (a multiple of eight); the caller does the rest.
int Interpolated(const std::uint64_t* rowA, const std::uint64_t* rowB, int wa, int count, std::uint32_t* dst);
// Enlarging columns into 16-bit lane cells: cell j is the pixel at row + start[j] and its right
// neighbour, weighted per channel by the cell's two weights. The weights come in groups of four
// cells in the order 0, 2, 1, 3, each cell's two weights four times (32 per group); row must be
// readable one pixel past every start. Returns how many leading cells it made (a multiple of
// four).
int EnlargeColumns(const std::uint32_t* row, const std::int32_t* start, const std::int16_t* weights,
                   int count, std::uint64_t* cells);
// StretchRowsSse2::AddRows and ShrinkColumns, with the same results.
void AddRows(const std::uint32_t* row0, int w0, const std::uint32_t* row1, int w1, int count,
             std::int16_t* sums, bool first);
void ShrinkColumns(const std::int16_t* sums, const StretchTaps& taps, std::uint32_t* dst, int count);

// These forms together; the halving is for SSE2 alone.
extern const StretchRowForms kRows;

} // namespace Tesk::StretchRowsAvx2
