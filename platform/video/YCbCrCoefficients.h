#pragma once

namespace Platform
{

// BT.601 studio range to RGB in 16.16 fixed point: channel = clamp((kY (Y' - 16) + term) >> 16)
// with the chroma terms below plus kOne / 2 for rounding.
constexpr int kOne = 1 << 16;
constexpr int kY = 76309;    // 1.164383 (255 / 219)
constexpr int kCrR = 104597; // 1.596027
constexpr int kCrG = -53279; // -0.812968
constexpr int kCbG = -25675; // -0.391762
constexpr int kCbB = 132201; // 2.017232

} // namespace Platform
