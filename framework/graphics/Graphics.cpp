/*
 * Keeps the state of a drawing context and issues its rectangle, line and text draws. Shapes are
 * moved by the translation, cut to mClipRect and passed to mDestImage, so the clip is held in
 * destination pixels and not in the caller's coordinates. PushState and PopState save and restore
 * the whole state in last-in, first-out order.
 */
#include "Graphics.h"

#include "DDImage.h"
#include "Font.h"
#include "Image.h"

#include <utility>

namespace Tesk
{

Graphics::Graphics(Image* image)
{
    mDestImage = image != nullptr ? image : &gEmptyImage;
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    mIs3D = DDImage::Check3D(image);
}

// Copies the drawing state only: the new context has an empty state stack and draws into the same
// image.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

Graphics* Graphics::CreateCopy() const
{
    return new Graphics(*this);
}

void Graphics::PushState()
{
    mStateStack.push_back(*this);
}

void Graphics::PopState()
{
    // An unmatched pop leaves the state as it is.
    if (mStateStack.empty())
        return;
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

void Graphics::Translate(int dx, int dy)
{
    mTransX += dx;
    mTransY += dy;
}

void Graphics::TranslateF(float dx, float dy)
{
    mTransX += dx;
    mTransY += dy;
}

void Graphics::SetScale(float scaleX, float scaleY, float originX, float originY)
{
    mScaleX = scaleX;
    mScaleY = scaleY;
    // The origin is fixed in destination coordinates here, so a later Translate does not move it.
    mScaleOrigX = mTransX + originX;
    mScaleOrigY = mTransY + originY;
}

Rect Graphics::TranslatedRect(int x, int y, int w, int h) const
{
    // The cast drops the fraction toward zero: 10.7 becomes 10 and -0.5 becomes 0.
    return Rect(static_cast<int>(x + mTransX), static_cast<int>(y + mTransY), w, h);
}

void Graphics::SetClipRect(int x, int y, int w, int h)
{
    // Replaces the old clip, so it can grow as well as shrink, but not past the image.
    mClipRect =
        TranslatedRect(x, y, w, h).Intersection(Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight()));
}

void Graphics::SetClipRect(const Rect& rect)
{
    SetClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::IntersectClipRect(int x, int y, int w, int h)
{
    mClipRect = mClipRect.Intersection(TranslatedRect(x, y, w, h));
}

void Graphics::IntersectClipRect(const Rect& rect)
{
    IntersectClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::ClearClipRect()
{
    mClipRect = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    if (mColor.mAlpha == 0)
        return;
    const Rect r = TranslatedRect(x, y, w, h).Intersection(mClipRect);
    mDestImage->FillRect(&r, &mColor, mDrawMode);
}

void Graphics::FillRect(const Rect& rect)
{
    FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (mColor.mAlpha == 0)
        return;
    // The outline reaches one pixel beyond w and h: w = 4 at x = 10 touches columns 10 to 14.
    const Rect outline = TranslatedRect(x, y, w + 1, h + 1);
    if (outline.Intersection(mClipRect) == outline)
    {
        const Rect r(outline.mX, outline.mY, w, h);
        mDestImage->DrawRect(&r, &mColor, mDrawMode);
        return;
    }
    // A partly clipped outline is built from four strips that FillRect clips one by one. The side
    // strips leave out the top and bottom rows, so a translucent colour is not laid twice on the
    // corners.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

void Graphics::DrawRect(const Rect& rect)
{
    DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::ClearRect(int x, int y, int w, int h)
{
    const Rect r = TranslatedRect(x, y, w, h).Intersection(mClipRect);
    mDestImage->ClearRect(&r);
}

void Graphics::ClearRect(const Rect& rect)
{
    ClearRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    double ax = x1 + mTransX, ay = y1 + mTransY, bx = x2 + mTransX, by = y2 + mTransY;
    if (ClipLine(&ax, &ay, &bx, &by))
        mDestImage->DrawLine(ax, ay, bx, by, &mColor, mDrawMode);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2)
{
    double ax = x1 + mTransX, ay = y1 + mTransY, bx = x2 + mTransX, by = y2 + mTransY;
    if (ClipLine(&ax, &ay, &bx, &by))
        mDestImage->DrawLineAA(ax, ay, bx, by, &mColor, mDrawMode);
}

// Shortens the segment to the clip along x, then along y, and returns false with the arguments
// untouched when nothing is left. The ends may come back swapped, since each pass sorts them
// first.
bool Graphics::ClipLine(double* x1, double* y1, double* x2, double* y2) const
{
    double ax = *x1, ay = *y1, bx = *x2, by = *y2;
    const double cx = mClipRect.mX, cy = mClipRect.mY;
    const double right = cx + mClipRect.mWidth, bottom = cy + mClipRect.mHeight;

    if (ax > bx)
    {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (ax < cx)
    {
        if (bx < cx)
            return false;
        // Slides the left end along the slope: for (-5, 0) to (5, 10) with cx = 0, ay becomes 5.
        // ay must change before ax, which the formula still reads.
        ay += (by - ay) / (bx - ax) * (cx - ax);
        ax = cx;
    }
    if (bx >= right)
    {
        if (ax >= right)
            return false;
        by += (by - ay) / (bx - ax) * (right - 1 - bx);
        bx = right - 1;
    }
    if (ay > by)
    {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (ay < cy)
    {
        if (by < cy)
            return false;
        ax += (bx - ax) / (by - ay) * (cy - ay);
        ay = cy;
    }
    if (by >= bottom)
    {
        if (ay >= bottom)
            return false;
        bx += (bx - ax) / (by - ay) * (bottom - 1 - by);
        by = bottom - 1;
    }
    *x1 = ax;
    *y1 = ay;
    *x2 = bx;
    *y2 = by;
    return true;
}

void Graphics::DrawString(const std::string& text, int x, int y)
{
    if (mFont != nullptr)
        mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::GetStringWidth(const std::string& text) const
{
    return mFont != nullptr ? mFont->GetStringWidth(text) : 0;
}

} // namespace Tesk
