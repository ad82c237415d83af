/*
 * Draws text as plain blocks on a fixed grid, so a text's width and its filled pixels follow from
 * its length and position alone.
 */
#include "BlockFont.h"

#include "Graphics.h"
#include "Image.h"

namespace DrawTest
{

BlockFont::BlockFont()
{
    mHeight = 10;
    mAscent = 8;
}

int BlockFont::GetStringWidth(const std::string& text)
{
    return 6 * static_cast<int>(text.size());
}

void BlockFont::DrawString(Tesk::Graphics* g, int x, int y, const std::string& text,
                           const Tesk::Color& colour, const Tesk::Rect&)
{
    // Height measures draw into the empty image; only real draws count.
    if (g->mDestImage->GetWidth() == 0)
        return;
    mLines.push_back({text, x, y, colour});
    Tesk::Graphics fill(*g);
    fill.SetColor(colour);
    // With y at 20 the block fills rows 13 to 20; column six of each cell stays empty.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ')
            fill.FillRect(x + 6 * static_cast<int>(i), y - mAscent + 1, 5, mHeight - 2);
}

Tesk::Font* BlockFont::Duplicate()
{
    return new BlockFont(*this);
}

} // namespace DrawTest
