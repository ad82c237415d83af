/*
 * Derives one shelf width from the rectangles' total area, then fills shelves left to right and
 * top to bottom. It walks an index array sorted by height, so the caller's vector keeps its order
 * and each x, y lands in its own element.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace SceneTool
{

namespace
{

constexpr int kGap = 1;

} // namespace

SheetSize PackSheet(std::vector<PackedRect>& rects)
{
    SheetSize size;
    if (rects.empty())
        return size;
    double area = 0;
    int widest = 0;
    for (const PackedRect& rect : rects)
    {
        area += static_cast<double>(rect.width + kGap) * (rect.height + kGap);
        widest = std::max(widest, rect.width);
    }
    // Two 10 x 10 rects give area 242 and width 16, so the second opens a shelf at y 11. The
    // widest rect is the lower limit, so each one fits.
    int shelfWidth = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area))));

    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&rects](std::size_t a, std::size_t b) { return rects[a].height > rects[b].height; });

    int x = 0;
    int y = 0;
    int shelfHeight = 0;
    for (std::size_t index : order)
    {
        PackedRect& rect = rects[index];
        if (x > 0 && x + rect.width > shelfWidth)
        {
            y += shelfHeight + kGap;
            x = 0;
            shelfHeight = 0;
        }
        rect.x = x;
        rect.y = y;
        x += rect.width + kGap;
        shelfHeight = std::max(shelfHeight, rect.height);
        size.width = std::max(size.width, rect.x + rect.width);
    }
    size.height = y + shelfHeight;
    return size;
}

} // namespace SceneTool
