// The text and number drawing helpers of Widget.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "Font.h"
#include "Graphics.h"
#include "Image.h"
#include "Widget.h"

namespace Tesk
{

// Read at the start of each ColorCodeScope, so a change takes effect from the next text call.
bool gWidgetColorCodesOn = false;

namespace
{

// Switches a context's colour codes to the widgets' setting for one call.
class ColorCodeScope
{
public:
    // The initialiser list saves the context's setting before the body overwrites it.
    explicit ColorCodeScope(Graphics* g) : mGraphics(g), mSaved(g->mColorCodesOn)
    {
        g->mColorCodesOn = gWidgetColorCodesOn;
    }
    ~ColorCodeScope() { mGraphics->mColorCodesOn = mSaved; }
    // A copy would restore the saved setting a second time, possibly after someone else had
    // changed it.
    ColorCodeScope(const ColorCodeScope&) = delete;
    ColorCodeScope& operator=(const ColorCodeScope&) = delete;

private:
    Graphics* mGraphics;
    bool mSaved;
};

} // namespace

// Here y is the baseline, and the returned bounds start one ascent above it. In a widget 200 wide,
// text 60 wide starts at x 70; with y 50 and ascent 12 the bounds begin at 38. Text wider than the
// widget gets a negative x, and without a font the bounds have no height.
Rect Widget::DrawCenteredLine(Graphics* g, int y, const std::string& text)
{
    Font* font = g->GetFont();
    int width = g->GetStringWidth(text);
    int x = (mWidth - width) / 2;
    g->DrawString(text, x, y);
    int ascent = font != nullptr ? font->GetAscent() : 0;
    int height = font != nullptr ? font->GetHeight() : 0;
    return Rect(x, y - ascent, width, height);
}

Rect Widget::DrawCenteredLineShadowed(Graphics* g, int y, const std::string& text, Color textColor,
                                      Color shadowColor, const Point& shadowOffset)
{
    Font* font = g->GetFont();
    int width = g->GetStringWidth(text);
    int x = (mWidth - width) / 2;
    // The shadow goes first so that the text covers it; the context is left with the text colour.
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    int ascent = font != nullptr ? font->GetAscent() : 0;
    int height = font != nullptr ? font->GetHeight() : 0;
    // The bounds enclose both copies. An offset of (-2, 3) moves the left edge by -2, widens by 2
    // and adds 3 to the height, while the top stays put.
    return Rect(x + std::min(shadowOffset.mX, 0), y - ascent + std::min(shadowOffset.mY, 0),
                width + std::abs(shadowOffset.mX), height + std::abs(shadowOffset.mY));
}

int Widget::DrawString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                       bool draw, int offset, int length)
{
    ColorCodeScope scope(g);
    return g->DrawColorCodedString(text, x, y, width, justification, draw, offset, length, -1);
}

int Widget::DrawWordWrapped(Graphics* g, const Rect& box, const std::string& text, int lineSpacing,
                            int justification)
{
    ColorCodeScope scope(g);
    return g->DrawWrappedString(box, text, lineSpacing, justification, nullptr, -1, nullptr);
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    return g->GetWrappedStringHeight(width, text, lineSpacing, nullptr);
}

int Widget::CountDigits(int value)
{
    int count = 1;
    // The power is 64 bits wide because it must pass the largest int: 2147483647 ends at
    // 10000000000 with a count of 10. Zero and negative values give 1.
    for (long long power = 10; power <= value; power *= 10)
        ++count;
    return count;
}

// Negative values have no digits in the strip and draw nothing.
void Widget::DrawNumberFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing)
{
    if (strip == nullptr || value < 0)
        return;
    // The strip holds the digits 0 to 9 from left to right in ten cells of equal width.
    int cellWidth = strip->GetWidth() / 10;
    int cellHeight = strip->GetHeight();
    int advance = 0;
    for (char ch : std::to_string(value))
    {
        int digit = ch - '0';
        // Each digit needs a fresh copy, since clip rectangles intersected on one context would
        // soon leave nothing visible.
        std::unique_ptr<Graphics> cell(g->CreateCopy());
        cell->IntersectClipRect(x + advance, y, cellWidth, cellHeight);
        // Slides the whole strip left until the wanted digit lies in the clip: with cells 10 wide,
        // a 7 at x 50 puts the strip at -20, so its columns 70 to 79 show.
        cell->DrawImage(strip, x + advance - cellWidth * digit, y);
        advance += cellWidth + spacing;
    }
}

} // namespace Tesk
