/*
 * Supplies the size and cel arithmetic of a picture and default versions of its drawing slots.
 * Most slots do nothing, so a plain Image can stand as a target that swallows drawing. DrawRect
 * and FillSpans are built on the virtual FillRect, so a subclass that implements FillRect gets
 * outlines and plain spans as well.
 */
#include "Image.h"

#include "AnimationInfo.h"
#include "Span.h"

namespace Tesk
{

namespace
{
// The grid counts are never set to zero by the loaders; a zero count reads as 1 so that no
// cel computation divides by zero.
int AtLeastOne(int value)
{
    return value > 0 ? value : 1;
}
} // namespace

Image::Image() = default;

// The animation is copied in depth because each image deletes its own. mDrawn and mFilePath are
// not carried over and keep their defaults.
Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mRows(other.mRows), mColumns(other.mColumns),
      mAnimation(other.mAnimation != nullptr ? new AnimationInfo(*other.mAnimation) : nullptr)
{
}

Image::~Image()
{
    delete mAnimation;
}

int Image::GetCelWidth() const
{
    // Whole pixels only: a width of 100 in 3 columns gives cels of 33, and the last pixel column
    // belongs to none.
    return mWidth / AtLeastOne(mColumns);
}

int Image::GetCelHeight() const
{
    return mHeight / AtLeastOne(mRows);
}

Rect Image::GetCelRect(int cel) const
{
    const int columns = AtLeastOne(mColumns);
    const int celWidth = GetCelWidth();
    const int celHeight = GetCelHeight();
    // Cels count along each row, then downwards. With 4 columns, cel 6 is column 2 of row 1.
    return Rect(celWidth * (cel % columns), celHeight * (cel / columns), celWidth, celHeight);
}

Rect Image::GetCelRect(int column, int row) const
{
    const int celWidth = GetCelWidth();
    const int celHeight = GetCelHeight();
    return Rect(column * celWidth, row * celHeight, celWidth, celHeight);
}

int Image::GetAnimCel(int time) const
{
    if (mAnimation == nullptr)
        return 0;
    return mAnimation->GetCelAtTime(time);
}

Rect Image::GetAnimCelRect(int time) const
{
    const int cel = GetAnimCel(time);
    // Animation cels form a single strip, vertical with fewer than two columns and horizontal
    // otherwise. The horizontal case ignores mRows and takes the full height.
    if (mColumns < 2)
    {
        const int celHeight = GetCelHeight();
        return Rect(0, cel * celHeight, mWidth, celHeight);
    }
    const int celWidth = GetCelWidth();
    return Rect(cel * celWidth, 0, celWidth, mHeight);
}

bool Image::FillPolygonAccelerated(const Point*, int, const Rect*, const Color*, int, int, int, bool)
{
    // False tells the caller to fill the polygon by scanlines.
    return false;
}

void Image::FillRect(const Rect*, const Color*, int) {}

void Image::DrawRect(const Rect* rect, const Color* color, int drawMode)
{
    const int x = rect->mX;
    const int y = rect->mY;
    const int w = rect->mWidth;
    const int h = rect->mHeight;
    // The outline covers w + 1 by h + 1 pixels. The top and bottom rows own the corners and the
    // sides leave them out, so a translucent colour is not blended twice there.
    const Rect top(x, y, w + 1, 1);
    const Rect bottom(x, y + h, w + 1, 1);
    const Rect left(x, y + 1, 1, h - 1);
    const Rect right(x + w, y + 1, 1, h - 1);
    FillRect(&top, color, drawMode);
    FillRect(&bottom, color, drawMode);
    FillRect(&left, color, drawMode);
    FillRect(&right, color, drawMode);
}

void Image::ClearRect(const Rect*) {}

void Image::DrawLine(double, double, double, double, const Color*, int) {}

void Image::DrawLineAA(double, double, double, double, const Color*, int) {}

void Image::FillSpans(const Span* spans, int count, const Color* color, int drawMode)
{
    for (int i = 0; i < count; ++i)
    {
        // Each span becomes a rectangle one pixel high.
        const Rect rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1);
        FillRect(&rect, color, drawMode);
    }
}

// Has no fallback to FillRect, so antialiased fills show only on a subclass that overrides this.
void Image::FillSpansWithCoverage(const Span*, int, const Color*, int, const std::uint8_t*, int, int, int,
                                  int)
{
}

void Image::Blit(Image*, int, int, const Rect*, const Color*, int) {}

void Image::BlitF(Image*, float, float, const Rect*, const Rect*, const Color*, int) {}

void Image::BlitRotated(Image*, float, float, const Rect*, const Rect*, const Color*, int, double, float,
                        float)
{
}

void Image::BlitStretched(Image*, const Rect*, const Rect*, const Rect*, const Color*, int, bool) {}

void Image::BlitMatrix(Image*, float, float, const Matrix3*, const Rect*, const Color*, int, const Rect*,
                       bool)
{
}

void Image::BlitTriangles(Image*, const TriVertex (*)[3], int, const Rect*, const Color*, int, float, float,
                          bool)
{
}

void Image::BlitMirrored(Image*, int, int, const Rect*, const Color*, int) {}

void Image::BlitStretchedMirrored(Image*, const Rect*, const Rect*, const Rect*, const Color*, int, bool) {}

} // namespace Tesk
