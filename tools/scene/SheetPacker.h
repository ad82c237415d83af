#pragma once

#include <vector>

namespace SceneTool
{

struct PackedRect
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Places rectangles on shelves of a sheet, tallest first, one pixel apart so that filtered
// draws of a frame never pick up its neighbours. Returns the sheet size; rects get their x, y.
struct SheetSize
{
    int width = 1;
    int height = 1;
};

SheetSize PackSheet(std::vector<PackedRect>& rects);

} // namespace SceneTool
