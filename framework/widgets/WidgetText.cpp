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

namespace
{

// Splits text into the lines a box of the given width holds: breaks after the last blank that
// fits, at '|' always, and inside a word wider than the box (one character at least per line).
// Calls emit(start, count, y) for each line, y being its baseline's offset from the box top;
// gives the height of the text.
template <typename Emit>
int WrapLines(Font* font, int width, const std::string& text, int lineSpacing, Emit emit)
{
    int baseline = font->GetAscent() - font->GetAscentPadding();
    size_t n = text.size();
    size_t lineStart = 0;
    int lines = 0;
    while (lineStart < n)
    {
        size_t end = lineStart;
        size_t lastBreak = std::string::npos;
        int lineWidth = 0;
        char previous = 0;
        bool forced = false;
        for (; end < n; ++end)
        {
            char ch = text[end];
            if (ch == '|')
            {
                forced = true;
                break;
            }
            int next = lineWidth + font->GetCharWidthKerned(ch, previous);
            if (next > width && end > lineStart)
                break;
            if (ch == ' ')
                lastBreak = end;
            lineWidth = next;
            previous = ch;
        }
        size_t lineEnd = end;
        size_t nextStart = end;
        if (forced)
            nextStart = end + 1;
        else if (end < n)
        {
            if (lastBreak != std::string::npos)
            {
                lineEnd = lastBreak;
                nextStart = lastBreak + 1;
            }
            while (nextStart < n && text[nextStart] == ' ')
                ++nextStart;
        }
        emit(lineStart, lineEnd - lineStart, baseline + lines * lineSpacing);
        ++lines;
        lineStart = nextStart;
    }
    return baseline + (std::max(lines, 1) - 1) * lineSpacing + font->GetDescent();
}

} // namespace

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
    g->SetColor(shadowColor);
    g->DrawString(text, x + shadowOffset.mX, y + shadowOffset.mY);
    g->SetColor(textColor);
    g->DrawString(text, x, y);
    int ascent = font != nullptr ? font->GetAscent() : 0;
    int height = font != nullptr ? font->GetHeight() : 0;
    return Rect(x + std::min(shadowOffset.mX, 0), y - ascent + std::min(shadowOffset.mY, 0),
                width + std::abs(shadowOffset.mX), height + std::abs(shadowOffset.mY));
}

int Widget::DrawString(Graphics* g, const std::string& text, int x, int y, int width, int justification,
                       bool draw, int offset, int length)
{
    size_t start = std::min(static_cast<size_t>(std::max(offset, 0)), text.size());
    size_t count = length < 0 ? std::string::npos : static_cast<size_t>(length);
    std::string part = text.substr(start, count);
    int partWidth = g->GetStringWidth(part);
    if (!draw)
        return partWidth;
    if (justification == 0)
        x += (width - partWidth) / 2;
    else if (justification == 1)
        x += width - partWidth;
    g->DrawString(part, x, y);
    return partWidth;
}

int Widget::DrawWordWrapped(Graphics* g, const Rect& box, const std::string& text, int lineSpacing,
                            int justification)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return 0;
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();
    return WrapLines(font, box.mWidth, text, lineSpacing, [&](size_t start, size_t count, int y) {
        DrawString(g, text, box.mX, box.mY + y, box.mWidth, justification, true, static_cast<int>(start),
                   static_cast<int>(count));
    });
}

int Widget::GetWordWrappedHeight(Graphics* g, int width, const std::string& text, int lineSpacing)
{
    Font* font = g->GetFont();
    if (font == nullptr)
        return 0;
    if (lineSpacing == -1)
        lineSpacing = font->GetLineSpacing();
    return WrapLines(font, width, text, lineSpacing, [](size_t, size_t, int) {});
}

int Widget::CountDigits(int value)
{
    int count = 1;
    for (long long power = 10; power <= value; power *= 10)
        ++count;
    return count;
}

// Negative values have no digits in the strip and draw nothing.
void Widget::DrawNumberFromStrip(Graphics* g, int value, int x, int y, Image* strip, int spacing)
{
    if (strip == nullptr || value < 0)
        return;
    int cellWidth = strip->GetWidth() / 10;
    int cellHeight = strip->GetHeight();
    int advance = 0;
    for (char ch : std::to_string(value))
    {
        int digit = ch - '0';
        std::unique_ptr<Graphics> cell(g->CreateCopy());
        cell->IntersectClipRect(x + advance, y, cellWidth, cellHeight);
        cell->DrawImage(strip, x + advance - cellWidth * digit, y);
        advance += cellWidth + spacing;
    }
}

} // namespace Tesk
