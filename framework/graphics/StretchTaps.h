#pragma once

#include <cstdint>

namespace Tesk
{

// The horizontal filter of a stretch laid out for 16-bit multiply-add, in blocks of eight
// destination cells. Source columns are read in pairs (2p, 2p + 1) from a row of vertical sums
// stored per pair as [b0 b1 g0 g1 r0 r1 a0 a1], each biased by -32768 so that it fits a signed
// lane. A block has four slots of two cells, slot s holding cells s and s + 4 (its low and high
// half).
struct StretchTaps
{
    static constexpr int kBias = -32768;

    int blocks = 0; // blocks of eight cells
    int pairs = 0;  // column pairs read per cell (unused ones have weight 0)
    // [block][slot][pair][half]: index of the pair's first lane in the row of sums.
    const std::int64_t* offsets = nullptr;
    // [block][slot][pair][half][8]: the even and odd column weights, four times.
    const std::int16_t* weights = nullptr;
    // [block][slot][half][4]: 32768 times the cell's weight sum, which undoes the bias.
    const std::int32_t* corrections = nullptr;
};

} // namespace Tesk
