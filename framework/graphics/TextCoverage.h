#pragma once

#include "Color.h"

#include <cstdint>
#include <vector>

namespace Tesk
{

// Draws one pass of text coverage in a colour over the white-background and the black-background
// results (0x00RRGGBB words), blending as a grey-scale anti-aliased rasteriser does.
void BlendTextPass(const std::vector<std::uint8_t>& coverage, const Color& color,
                   std::vector<std::uint32_t>& white, std::vector<std::uint32_t>& black);
// The 0xAARRGGBB pixel that drawn over white gives w and over black gives k.
std::uint32_t RecoverTextPixel(std::uint32_t w, std::uint32_t k);

} // namespace Tesk
