#pragma once
// A colour channel worked out in int (a tint, a sum of layers) is stored as a byte: out of range
// it would spill into its neighbours when the colour is packed.

#include <cstdint>

namespace Tesk
{

inline int ClampChannel(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// An unsigned sum of a channel and what is added to it, kept to a byte.
inline std::uint32_t SaturateChannel(std::uint32_t value)
{
    return value > 255 ? 255 : value;
}

} // namespace Tesk
