#pragma once
// Fills a picture's pixels with one colour. The harnesses clear a whole screen every frame they
// draw: an element-by-element loop in the tests' instrumented code costs more there than the
// frame's own drawing, where copying doubling runs costs a few whole-block copies.
#include <cstddef>
#include <cstdint>

namespace TeskTest
{

void FillPixels(std::uint32_t* pixels, std::size_t count, std::uint32_t argb);

} // namespace TeskTest
