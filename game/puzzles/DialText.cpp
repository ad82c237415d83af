/*
 * Prints a text in black at the caller's alpha; a null graphics or font makes the call do nothing.
 */
#include "DialText.h"

#include "Color.h"
#include "Graphics.h"

void DrawDialText(Tesk::Graphics* g, Tesk::Font* font, int alpha, const std::string& text, int x, int y)
{
    if (g == nullptr || font == nullptr)
        return;
    g->SetFont(font);
    g->SetColor(Tesk::Color(0, 0, 0, alpha));
    g->DrawColorCodedString(text, x, y, -1, 0, true, 0, -1, -1);
}
