#pragma once

#include <cstddef>
#include <cstdint>

// The row work behind a memory image's derived tables, at the speed of the memory it reads.
namespace Tesk::AlphaTables
{

// The class of an alpha that the run tables count runs of: 0 transparent, 1 opaque, 2 in between.
inline int AlphaClass(std::uint32_t alpha)
{
    return alpha == 0 ? 0 : (alpha == 255 ? 1 : 2);
}

// Whether any pixel of bits has alpha 0 (trans) and any has an alpha strictly between 0 and 255
// (alpha); stops reading once both are found.
void ScanAlpha(const std::uint32_t* bits, std::size_t count, bool& hasTrans, bool& hasAlpha);

// The 8-8-8 native form of each pixel: every colour byte c becomes (c * (alpha + 1)) >> 8, the
// alpha byte stays.
void Premultiply888(const std::uint32_t* bits, std::uint32_t* out, std::size_t count);

// Run lengths of one row from its classes: each byte is how many pixels from here to the row's
// end share this pixel's class, capped at 255.
void RunLengthsOfClasses(const std::uint8_t* classes, std::uint8_t* out, int width);

} // namespace Tesk::AlphaTables
