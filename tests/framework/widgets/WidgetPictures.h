#pragma once
// Pictures for the stock-widget tests: solid images and a widget drawn alone onto a known
// background.

#include <cstdint>
#include <vector>

#include "Color.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "Widget.h"

namespace TeskTest
{

const Tesk::Color kBackdrop(255, 0, 255);

// An opaque image made of side-by-side (or stacked) cells of the given colours.
inline void MakeCells(Tesk::MemoryImage& image, int cellW, int cellH, const std::vector<Tesk::Color>& colors,
                      bool stacked)
{
    const int count = static_cast<int>(colors.size());
    image.Create(stacked ? cellW : cellW * count, stacked ? cellH * count : cellH);
    Tesk::Graphics g(&image);
    for (int i = 0; i < count; ++i)
    {
        g.SetColor(colors[static_cast<size_t>(i)]);
        g.FillRect(stacked ? 0 : i * cellW, stacked ? i * cellH : 0, cellW, cellH);
    }
}

// The widget and its children drawn onto the backdrop colour; ARGB pixels, row by row.
inline std::vector<std::uint32_t> RenderWidget(Tesk::Widget& widget, int w, int h)
{
    Tesk::MemoryImage image;
    image.Create(w, h);
    Tesk::Graphics g(&image);
    g.SetColor(kBackdrop);
    g.FillRect(0, 0, w, h);
    widget.Draw(&g);
    for (Tesk::Widget* child : widget.mChildren)
    {
        Tesk::Graphics c(g);
        c.Translate(child->mX, child->mY);
        child->Draw(&c);
    }
    const std::uint32_t* bits = image.GetBits();
    return std::vector<std::uint32_t>(bits, bits + w * h);
}

} // namespace TeskTest
