#pragma once
// A bitmap font made from an installed typeface: the printable ASCII characters (32 to
// 126) rendered white on transparent into one strip, and the descriptor the image
// fonts read (one layer with its picture, character rectangles, widths and metrics).

#include <cstdint>
#include <string>
#include <vector>

namespace FontTool
{

struct FontStrip
{
    int width = 0;
    int height = 0;
    // ARGB, width x height.
    std::vector<std::uint32_t> pixels;
    std::string descriptor;
};

// False when the face cannot be opened. pictureName is the strip's file name as the descriptor
// names it (beside the descriptor). The descriptor's height is lineHeight where that is larger than
// the typeface's own (leading for text laid out at a fraction of the font's height).
bool MakeFontStrip(const std::string& family, int pixelHeight, bool bold, int lineHeight,
                   const std::string& pictureName, FontStrip& out);

} // namespace FontTool
