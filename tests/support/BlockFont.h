#pragma once

#include "Color.h"
#include "Font.h"
#include "Rect.h"

#include <string>
#include <vector>

namespace DrawTest
{

// Glyph cells are 6 x 10 (ascent 8), each but a blank filled 5 x 8 in the text colour; every line
// drawn is recorded.
class BlockFont : public Tesk::Font
{
public:
    struct Line
    {
        std::string text;
        int x;
        int y;
        Tesk::Color colour;
    };
    std::vector<Line> mLines;

    BlockFont();
    int GetStringWidth(const std::string& text) override;
    void DrawString(Tesk::Graphics* g, int x, int y, const std::string& text, const Tesk::Color& colour,
                    const Tesk::Rect& clip) override;
    Tesk::Font* Duplicate() override;
};

} // namespace DrawTest
