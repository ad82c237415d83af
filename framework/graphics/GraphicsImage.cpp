/*
 * Turns image draw requests into calls to the blit functions of mDestImage. Whole-image forms
 * supply the full image rectangle, cel forms pick a source rectangle, and transforms and
 * nine-slices are broken down into the simpler draws. Plain and mirrored draws cut source and
 * destination to mClipRect here, while scaled, stretched, sub-pixel, rotated, matrix and triangle
 * draws hand the clip to the blit. The context's scale acts only on draws that end in DrawImage,
 * and a null image draws nothing.
 */
#include "Graphics.h"
#include "Image.h"
#include "Transform.h"
#include "TriVertex.h"

#include <cmath>
#include <cstdint>

namespace Tesk
{

namespace
{

bool IsNegative(const Rect& r)
{
    return r.mX < 0 || r.mY < 0 || r.mWidth < 0 || r.mHeight < 0;
}

// Stretching needs a source at least one pixel wide and high, as a plain draw needs one to copy.
bool Stretchable(const Rect& r)
{
    return !IsNegative(r) && r.mWidth > 0 && r.mHeight > 0;
}

// The source rectangle is usable: not negative and not past the image's right or bottom edge.
bool FitsImage(const Image* image, const Rect& r)
{
    // The sums are made in 64 bits because mX + mWidth can pass the int range. A rectangle that
    // ends exactly at the edge fits: mX = 24 with mWidth = 8 in an image 32 wide.
    return !IsNegative(r) && std::int64_t{r.mX} + r.mWidth <= image->GetWidth() &&
           std::int64_t{r.mY} + r.mHeight <= image->GetHeight();
}

Rect WholeImage(const Image* image)
{
    return Rect(0, 0, image->GetWidth(), image->GetHeight());
}

} // namespace

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image == nullptr)
        return;
    if (mScaleX != 1.0f || mScaleY != 1.0f)
    {
        DrawImage(image, x, y, WholeImage(image));
        return;
    }
    const Rect dest = TranslatedRect(x, y, image->GetWidth(), image->GetHeight());
    const Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    // The source starts where the clip cut in: a 32-wide image at x = -5 with the clip starting at
    // 0 is copied from source column 5, 27 columns wide.
    const Rect src(clipped.mX - dest.mX, clipped.mY - dest.mY, clipped.mWidth, clipped.mHeight);
    mDestImage->Blit(image, clipped.mX, clipped.mY, &src, &TintColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    // A source rectangle that runs past the image drops the whole draw; it is not trimmed to fit.
    if (image == nullptr || !FitsImage(image, srcRect))
        return;
    if (mScaleX != 1.0f || mScaleY != 1.0f)
    {
        DrawImageScaled(image, x, y, srcRect);
        return;
    }
    const Rect dest = TranslatedRect(x, y, srcRect.mWidth, srcRect.mHeight);
    const Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    const Rect src(srcRect.mX + clipped.mX - dest.mX, srcRect.mY + clipped.mY - dest.mY, clipped.mWidth,
                   clipped.mHeight);
    mDestImage->Blit(image, clipped.mX, clipped.mY, &src, &TintColor(), mDrawMode);
}

void Graphics::DrawImageScaled(Image* image, int x, int y, const Rect& srcRect)
{
    // SetScale stored the scale origin with the translation already in it, so the position must be
    // translated before it is scaled about that origin. With tx = 10, origin 4 and scale 1.5 the
    // left edge is floor(9) + 4 = 13. The size rounds up to cover a partial pixel: 5 wide gives
    // 7.5, so 8.
    const int tx = static_cast<int>(x + mTransX);
    const int ty = static_cast<int>(y + mTransY);
    const Rect dest(static_cast<int>(std::floor((tx - mScaleOrigX) * mScaleX) + mScaleOrigX),
                    static_cast<int>(std::floor((ty - mScaleOrigY) * mScaleY) + mScaleOrigY),
                    static_cast<int>(std::ceil(srcRect.mWidth * mScaleX)),
                    static_cast<int>(std::ceil(srcRect.mHeight * mScaleY)));
    mDestImage->BlitStretched(image, &dest, &srcRect, &mClipRect, &TintColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image != nullptr)
        DrawImageF(image, x, y, WholeImage(image));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect)
{
    // The position keeps its fraction, and the source is checked only for negative values.
    if (image == nullptr || IsNegative(srcRect))
        return;
    mDestImage->BlitF(image, x + mTransX, y + mTransY, &srcRect, &mClipRect, &TintColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror)
{
    if (image != nullptr)
        DrawImageMirror(image, x, y, WholeImage(image), mirror);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror)
{
    if (!mirror)
    {
        DrawImage(image, x, y, srcRect);
        return;
    }
    if (image == nullptr || !FitsImage(image, srcRect))
        return;
    const Rect dest = TranslatedRect(x, y, srcRect.mWidth, srcRect.mHeight);
    // With srcRect 10 wide at column 0, dest.mX = -3 and the clip starting at 0, clipped is 7 wide
    // and the source starts at 0 + 10 - 3 - 0 - 7 = 0, so columns 0 to 6 are read and the last
    // three dropped.
    const Rect clipped = dest.Intersection(mClipRect);
    if (clipped.mWidth < 1 || clipped.mHeight < 1)
        return;
    // The part cut on the destination's left comes off the source's right.
    const Rect src(srcRect.mX + srcRect.mWidth + dest.mX - clipped.mX - clipped.mWidth,
                   srcRect.mY + clipped.mY - dest.mY, clipped.mWidth, clipped.mHeight);
    mDestImage->BlitMirrored(image, clipped.mX, clipped.mY, &src, &TintColor(), mDrawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int w, int h)
{
    if (image != nullptr)
        DrawImageStretched(image, Rect(x, y, w, h), WholeImage(image));
}

void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (image == nullptr || !Stretchable(srcRect))
        return;
    // Cutting the destination here would alter the stretch ratio, so it goes to the blit whole,
    // along with the clip.
    const Rect dest = TranslatedRect(destRect.mX, destRect.mY, destRect.mWidth, destRect.mHeight);
    mDestImage->BlitStretched(image, &dest, &srcRect, &mClipRect, &TintColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirrorStretched(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (!mirror)
    {
        DrawImageStretched(image, destRect, srcRect);
        return;
    }
    if (image == nullptr || !Stretchable(srcRect))
        return;
    const Rect dest = TranslatedRect(destRect.mX, destRect.mY, destRect.mWidth, destRect.mHeight);
    mDestImage->BlitStretchedMirrored(image, &dest, &srcRect, &mClipRect, &TintColor(), mDrawMode,
                                      mFastStretch);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centreX, float centreY,
                                 const Rect* srcRect)
{
    if (image == nullptr)
        return;
    const Rect src = srcRect != nullptr ? *srcRect : WholeImage(image);
    if (IsNegative(src))
        return;
    mDestImage->BlitRotated(image, x + mTransX, y + mTransY, &src, &mClipRect, &TintColor(), mDrawMode, angle,
                            centreX, centreY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect)
{
    if (image == nullptr)
        return;
    const Rect src = srcRect != nullptr ? *srcRect : WholeImage(image);
    // Integer halves keep the centre on a whole pixel: a 5-wide source turns about 2, where the
    // float overload uses 2.5.
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle,
                      static_cast<float>(src.mWidth / 2), static_cast<float>(src.mHeight / 2), srcRect);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* srcRect)
{
    if (image == nullptr)
        return;
    const Rect src = srcRect != nullptr ? *srcRect : WholeImage(image);
    DrawImageRotatedF(image, x, y, angle, src.mWidth * 0.5f, src.mHeight * 0.5f, srcRect);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centreX, int centreY,
                                const Rect* srcRect)
{
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centreX),
                      static_cast<float>(centreY), srcRect);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y)
{
    if (image != nullptr)
        DrawImageMatrix(image, matrix, WholeImage(image), x, y);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y)
{
    if (image == nullptr || IsNegative(srcRect))
        return;
    // The translation is added to the position and not to the matrix, which is passed on as the
    // caller built it.
    mDestImage->BlitMatrix(image, x + mTransX, y + mTransY, &matrix, &mClipRect, &TintColor(), mDrawMode,
                           &srcRect, mLinearFilter);
}

void Graphics::DrawTriangles(Image* image, const TriVertex (*triangles)[3], int count)
{
    if (image == nullptr)
        return;
    mDestImage->BlitTriangles(image, triangles, count, &mClipRect, &TintColor(), mDrawMode, mTransX, mTransY,
                              mLinearFilter);
}

void Graphics::DrawTriangle(Image* image, const TriVertex& vertexA, const TriVertex& vertexB,
                            const TriVertex& vertexC)
{
    const TriVertex triangle[1][3] = {{vertexA, vertexB, vertexC}};
    DrawTriangles(image, triangle, 1);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row)
{
    // A cel outside the grid draws nothing. This also catches negative numbers from the
    // single-index overloads: with 4 columns, cel -1 gives column -1.
    if (image == nullptr || column < 0 || row < 0 || column >= image->mColumns || row >= image->mRows)
        return;
    DrawImage(image, x, y, image->GetCelRect(column, row));
}

void Graphics::DrawImageCel(Image* image, const Rect& destRect, int column, int row)
{
    if (image == nullptr || column < 0 || row < 0 || column >= image->mColumns || row >= image->mRows)
        return;
    DrawImageStretched(image, destRect, image->GetCelRect(column, row));
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel)
{
    if (image == nullptr || image->mColumns <= 0)
        return;
    // Cels are numbered along the rows: with 4 columns, cel 6 is column 2 of row 1. The test above
    // keeps the divisor from being zero.
    DrawImageCel(image, x, y, cel % image->mColumns, cel / image->mColumns);
}

void Graphics::DrawImageCel(Image* image, const Rect& destRect, int cel)
{
    if (image == nullptr || image->mColumns <= 0)
        return;
    DrawImageCel(image, destRect, cel % image->mColumns, cel / image->mColumns);
}

void Graphics::DrawImageAnim(Image* image, int x, int y, int time)
{
    if (image != nullptr)
        DrawImageCel(image, x, y, image->GetAnimCel(time));
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y)
{
    if (image != nullptr)
        DrawImageTransformAt(image, transform, WholeImage(image), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y)
{
    if (image != nullptr)
        DrawImageTransformAt(image, transform, WholeImage(image), x, y, true);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, const Rect& srcRect, float x,
                                  float y)
{
    DrawImageTransformAt(image, transform, srcRect, x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, const Rect& srcRect, float x,
                                   float y)
{
    DrawImageTransformAt(image, transform, srcRect, x, y, true);
}

// Picks the draw by the transform's form, in this order: matrix, rotation, translation only, exact
// mirror, stretch. x and y say where the centre of srcRect goes when the transform changes
// nothing, which is why half the size is subtracted on the way to a top left corner.
void Graphics::DrawImageTransformAt(Image* image, const Transform& t, const Rect& srcRect, float x, float y,
                                    bool floatPositioning)
{
    if (image == nullptr || IsNegative(srcRect))
        return;
    const float hw = srcRect.mWidth * 0.5f;
    const float hh = srcRect.mHeight * 0.5f;
    if (t.mComplex)
    {
        // A complex transform keeps its matrix current.
        DrawImageMatrix(image, t.mMatrix, srcRect, x, y);
        return;
    }
    if (mIs3D && floatPositioning)
    {
        // GetMatrix runs on a copy, so the caller's const transform stays unchanged.
        Transform copy = t;
        DrawImageMatrix(image, copy.GetMatrix(), srcRect, x, y);
        return;
    }
    if (t.mHaveRot)
    {
        // dx and dy give the turning centre inside the source: 20 wide with mTransX1 = 4 turns
        // about 6. At x = 100 with mTransX2 = 0, px is 94.5, cut to 94 for whole-pixel drawing.
        // The added 0.5 makes that cast round to nearest for positive values.
        const float dx = hw - t.mTransX1;
        const float dy = hh - t.mTransY1;
        const float px = x + t.mTransX2 - dx + 0.5f;
        const float py = y + t.mTransY2 - dy + 0.5f;
        if (floatPositioning)
            DrawImageRotatedF(image, px, py, t.mRot, dx, dy, &srcRect);
        else
            DrawImageRotated(image, static_cast<int>(px), static_cast<int>(py), t.mRot, static_cast<int>(dx),
                             static_cast<int>(dy), &srcRect);
        return;
    }
    if (!t.mHaveScale)
    {
        // Without rotation or scale the two translations simply add up: a 21-wide source at x = 50
        // with both 0 gives 50 - 10.5 + 0.5 = 40.
        const float px = x + t.mTransX1 + t.mTransX2 - hw + 0.5f;
        const float py = y + t.mTransY1 + t.mTransY2 - hh + 0.5f;
        if (floatPositioning)
            DrawImageF(image, px, py, srcRect);
        else
            DrawImage(image, static_cast<int>(px), static_cast<int>(py), srcRect);
        return;
    }
    // An exact flip at full size needs no stretching. This route and the stretch below use whole
    // pixels even when floatPositioning is set.
    if (t.mScaleX == -1.0f && t.mScaleY == 1.0f)
    {
        DrawImageMirror(image, static_cast<int>(x + t.mTransX1 + t.mTransX2 - hw + 0.5f),
                        static_cast<int>(y + t.mTransY1 + t.mTransY2 - hh + 0.5f), srcRect, true);
        return;
    }
    // A negative horizontal scale is a mirror: the box takes its width from the magnitude.
    const bool mirror = t.mScaleX < 0.0f;
    // ex and ey are half the scaled size: 20 wide at mScaleX = -2 gives ex = 20, so at x = 100
    // with mTransX2 = 0 the box runs from 80 to 120 and is mirrored.
    const float ex = hw * std::fabs(t.mScaleX);
    const float ey = hh * t.mScaleY;
    const Rect dest(static_cast<int>(x + t.mTransX2 - ex), static_cast<int>(y + t.mTransY2 - ey),
                    static_cast<int>(ex * 2.0), static_cast<int>(ey * 2.0));
    DrawImageMirrorStretched(image, dest, srcRect, mirror);
}

void Graphics::DrawNineSlice(const Rect& destRect, Image* image)
{
    if (image != nullptr)
        DrawNineSlice(WholeImage(image), destRect, image);
}

void Graphics::DrawNineSlice(const Rect& srcRect, const Rect& destRect, Image* image)
{
    const Rect& s = srcRect;
    const Rect& d = destRect;
    if (image == nullptr || s.mWidth <= 0 || s.mHeight <= 0)
        return;
    // What the division by 3 leaves over goes to the middle: 10 wide splits into 3, 4 and 3. For a
    // positive source size mw and mh are at least 1, so the tile counts below never divide by
    // zero.
    const int cw = s.mWidth / 3, ch = s.mHeight / 3;
    const int mw = s.mWidth - 2 * cw, mh = s.mHeight - 2 * ch;
    const int right = d.mX + d.mWidth - cw, bottom = d.mY + d.mHeight - ch;
    const int srcRight = s.mX + cw + mw, srcBottom = s.mY + ch + mh;

    DrawImage(image, d.mX, d.mY, Rect(s.mX, s.mY, cw, ch));
    DrawImage(image, right, d.mY, Rect(srcRight, s.mY, cw, ch));
    DrawImage(image, d.mX, bottom, Rect(s.mX, srcBottom, cw, ch));
    DrawImage(image, right, bottom, Rect(srcRight, srcBottom, cw, ch));

    const int innerW = d.mWidth - 2 * cw, innerH = d.mHeight - 2 * ch;
    // Rounds up so that a last tile covers the remainder: innerW = 20 with mw = 8 gives 3. An
    // innerW of 0 or less gives no columns, and the loops over them do not run.
    const int columns = (innerW + mw - 1) / mw;
    const int rows = (innerH + mh - 1) / mh;

    // Tiles can overhang: three of 8 pixels cover 24 where 20 are wanted. The clip stops them at
    // the right corner, and narrowing it on a copy leaves this context's own clip as it was.
    Graphics edges(*this);
    edges.IntersectClipRect(d.mX + cw, d.mY, innerW, d.mHeight);
    for (int i = 0; i < columns; ++i)
    {
        edges.DrawImage(image, d.mX + cw + i * mw, d.mY, Rect(s.mX + cw, s.mY, mw, ch));
        edges.DrawImage(image, d.mX + cw + i * mw, bottom, Rect(s.mX + cw, srcBottom, mw, ch));
    }

    // The sides start again from this context's clip, since the one narrowed for the edges shuts
    // out both side columns.
    Graphics sides(*this);
    sides.IntersectClipRect(d.mX, d.mY + ch, d.mWidth, innerH);
    for (int j = 0; j < rows; ++j)
    {
        sides.DrawImage(image, d.mX, d.mY + ch + j * mh, Rect(s.mX, s.mY + ch, cw, mh));
        sides.DrawImage(image, right, d.mY + ch + j * mh, Rect(srcRight, s.mY + ch, cw, mh));
    }

    // Centre tiles can overhang to the right and below, so this clip is bounded both ways.
    Graphics centre(*this);
    centre.IntersectClipRect(d.mX + cw, d.mY + ch, innerW, innerH);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            centre.DrawImage(image, d.mX + cw + i * mw, d.mY + ch + j * mh,
                             Rect(s.mX + cw, s.mY + ch, mw, mh));
}

} // namespace Tesk
