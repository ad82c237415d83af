#pragma once

#include <string>

namespace Tesk
{

class Color;
class Graphics;
class Rect;

// The abstract text face that Graphics draws with. Metrics are plain fields that subclasses
// fill; the string operations are the subclasses' (SysFont, ImageFont).
class Font
{
public:
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int GetStringWidth(const std::string& text)
    {
        (void)text;
        return 0;
    }
    virtual int GetCharWidth(char ch) { return GetStringWidth(std::string(1, ch)); }
    virtual int GetCharWidthKerned(char ch, char previous)
    {
        (void)previous;
        return GetCharWidth(ch);
    }
    // x is the left edge and y the baseline, both before g's translation; clip is in
    // destination-image pixels.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            const Rect& clip)
    {
        (void)g, (void)x, (void)y, (void)text, (void)color, (void)clip;
    }
    // A new heap copy owned by the caller.
    virtual Font* Duplicate() = 0;
};

} // namespace Tesk
