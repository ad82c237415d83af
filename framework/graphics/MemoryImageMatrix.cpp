/*
 * Draws a matrix-transformed image, or a list of textured triangles, by building vertices for
 * SWTriDrawTriangleStrip. BlitMatrix and BlitTriangles target this image: they cut the clip to its
 * size, choose a pixel format, pass on its bits and send the change notice. The two ToBits methods
 * do the drawing into whatever buffer, pitch and format they are given, and they pass the clip on
 * unchanged, so it must already lie inside that buffer.
 */
#include "Color.h"
#include "Matrix3.h"
#include "MemoryImage.h"
#include "SWTriDrawTriangleStrip.h"
#include "TriVertex.h"

namespace Tesk
{

namespace
{

constexpr int kFormat8888 = 0x8888;
constexpr int kFormat888 = 0x888;

} // namespace

void MemoryImage::BlitMatrix(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip,
                             const Color* color, int drawMode, const Rect* srcRect, bool linearFilter)
{
    src->mDrawn = true;
    // The rasteriser needs a clip inside the destination.
    const Rect area = clip->Intersection(Rect(0, 0, mWidth, mHeight));
    // kFormat888 needs all three conditions; a single alpha or transparency flag is enough for
    // kFormat8888.
    const int format = mForced && !mHasAlpha && !mHasTrans ? kFormat888 : kFormat8888;
    BlitMatrixToBits(src, x, y, matrix, &area, color, drawMode, srcRect, GetBits(), mWidth * 4, format,
                     linearFilter);
    NotifyBitsChanged();
}

void MemoryImage::BlitTriangles(Image* src, const TriVertex (*triangles)[3], int count, const Rect* clip,
                                const Color* color, int drawMode, float tx, float ty, bool linearFilter)
{
    src->mDrawn = true;
    const Rect area = clip->Intersection(Rect(0, 0, mWidth, mHeight));
    const int format = mForced && !mHasAlpha && !mHasTrans ? kFormat888 : kFormat8888;
    BlitTrianglesToBits(src, triangles, count, &area, color, drawMode, GetBits(), mWidth * 4, format, tx, ty,
                        linearFilter);
    NotifyBitsChanged();
}

void MemoryImage::BlitMatrixToBits(Image* src, float x, float y, const Matrix3* matrix, const Rect* clip,
                                   const Color* color, int drawMode, const Rect* srcRect, void* bits,
                                   int pitch, int pixelFormat, bool linearFilter)
{
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    // Only the part of the source rectangle inside the image is drawn, at the place it has in
    // the whole rectangle.
    const Rect sr = srcRect->Intersection(Rect(0, 0, source->mWidth, source->mHeight));
    // This also turns away an image with no width or height before anything is divided by sw and
    // sh.
    if (sr.mWidth <= 0 || sr.mHeight <= 0)
        return;
    const float sw = static_cast<float>(source->mWidth), sh = static_cast<float>(source->mHeight);
    // Positions are measured from the centre of the whole source rectangle, not of the visible
    // part. With mX -10 and mWidth 40, the part inside the image starts at 0, so left is 10 - 20 =
    // -10.
    const float left = (sr.mX - srcRect->mX) - srcRect->mWidth / 2.0f;
    const float top = (sr.mY - srcRect->mY) - srcRect->mHeight / 2.0f;
    const float right = left + sr.mWidth, bottom = top + sr.mHeight;
    const float u0 = sr.mX / sw, u1 = (sr.mX + sr.mWidth) / sw;
    const float v0 = sr.mY / sh, v1 = (sr.mY + sr.mHeight) / sh;
    TriVertex vertices[4] = {{left, top, u0, v0, 0xFFFFFFFF},
                             {right, top, u1, v0, 0xFFFFFFFF},
                             {left, bottom, u0, v1, 0xFFFFFFFF},
                             {right, bottom, u1, v1, 0xFFFFFFFF}};
    for (TriVertex& v : vertices)
    {
        // The third component of 1 lets the matrix's translation take effect. x and y are added
        // afterwards, so they place the rectangle's centre when the matrix itself does not move
        // it.
        const Vector3 p = matrix->TransformVector(Vector3(v.x, v.y, 1.0f));
        v.x = p.mX + x - 0.5f;
        v.y = p.mY + y - 0.5f;
    }
    SWTriDrawTriangleStrip(vertices, 4, source, color, drawMode, clip, bits, pitch, pixelFormat, linearFilter,
                           false);
}

void MemoryImage::BlitTrianglesToBits(Image* src, const TriVertex (*triangles)[3], int count,
                                      const Rect* clip, const Color* color, int drawMode, void* bits,
                                      int pitch, int pixelFormat, float tx, float ty, bool linearFilter)
{
    auto* source = dynamic_cast<MemoryImage*>(src);
    if (source == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        TriVertex vertices[3] = {triangles[i][0], triangles[i][1], triangles[i][2]};
        bool vertexColors = false;
        for (TriVertex& v : vertices)
        {
            v.x += tx;
            v.y += ty;
            // One vertex with a colour other than 0 switches vertex colours on for the whole
            // triangle, and the choice is made afresh for each triangle.
            vertexColors = vertexColors || v.color != 0;
        }
        SWTriDrawTriangleStrip(vertices, 3, source, color, drawMode, clip, bits, pitch, pixelFormat,
                               linearFilter, vertexColors);
    }
}

} // namespace Tesk
