/*
 * Text is drawn into a scratch sheet first, and only that sheet's alpha reaches the canvas, as the
 * strength with which the caller's ink is blended at each pixel.
 */
#include "Lettering.h"

#include "Color.h"
#include "Graphics.h"
#include "MemoryImage.h"
#include "SysFont.h"

#include <algorithm>

namespace DirectorArt
{

int Lettering(Canvas& c, const std::string& text, int x, int y, int pointSize, bool bold, const Rgba& ink,
              Align align)
{
    Tesk::SysFont font("DejaVu Serif", pointSize, bold);
    const int width = font.GetStringWidth(text);
    const int height = font.GetHeight();
    // Centring moves only x: a width of 101 at x = 200 starts at 150.
    const int left = align == Align::Centre ? x - width / 2 : x;
    // The words are drawn white on a clear sheet of their own size; the sheet's cover is the ink's.
    const int margin = 4;
    Tesk::MemoryImage sheet;
    sheet.Create(width + 2 * margin, height + 2 * margin);
    std::fill(sheet.GetBits(), sheet.GetBits() + sheet.GetWidth() * sheet.GetHeight(), 0u);
    sheet.NotifyBitsChanged();
    {
        // This scope ends the drawing object's life before the sheet's pixels are read.
        Tesk::Graphics g(&sheet);
        g.SetFont(&font);
        g.SetColor(Tesk::Color(255, 255, 255));
        g.DrawString(text, margin, margin + font.GetAscent());
    }
    const std::uint32_t* bits = sheet.GetBits();
    for (int sy = 0; sy < sheet.GetHeight(); ++sy)
        for (int sx = 0; sx < sheet.GetWidth(); ++sx)
        {
            // The top byte is alpha, so 51 blends the ink at 0.2; taking the margin off again
            // lands sheet pixel (4, 4) on (left, y).
            const std::uint32_t cover = bits[sy * sheet.GetWidth() + sx] >> 24;
            if (cover != 0)
                c.Blend(left - margin + sx, y - margin + sy, ink, cover / 255.0);
        }
    return height;
}

} // namespace DirectorArt
