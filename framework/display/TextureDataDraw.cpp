// Drawing an image's texture pieces: unscaled quads, transformed quads and textured triangles.
#include "TextureData.h"

#include "Color.h"
#include "D3DInterface.h"
#include "D3DPolyClip.h"
#include "Rect.h"
#include "Transform2D.h"
#include "TriVertex.h"

#include <algorithm>
#include <cmath>

namespace Tesk
{

namespace
{

// The share of a source rectangle that lies in one piece, handed by ForEachPart to the drawing
// code. The texture is borrowed from the TextureData and not released here.
struct PiecePart
{
    Platform::DDSurface* texture;
    int srcX; // offset of the part inside the source rectangle
    int srcY;
    int width;
    int height;
    // Corners of the part within its own piece's texture, top left and bottom right, not within
    // the whole image.
    float u0, v0, u1, v1;
};

// Walks the source rectangle in bands of pieces, each band as high as its pieces allow.
template <typename Fn> void ForEachPart(TextureData& data, const Rect& srcRect, Fn&& fn)
{
    for (int y = 0; y < srcRect.mHeight;)
    {
        // Replaced by the height that GetTexture allows, so the next band starts where this one's
        // pieces end.
        int bandHeight = srcRect.mHeight - y;
        for (int x = 0; x < srcRect.mWidth;)
        {
            PiecePart part{};
            part.srcX = x;
            part.srcY = y;
            part.width = srcRect.mWidth - x;
            part.height = srcRect.mHeight - y;
            // The size goes in as all that is left and comes back cut at the piece's edge. A
            // source from 50 to 150 over pieces 64 wide gives parts of 14, 64 and 22.
            part.texture = data.GetTexture(srcRect.mX + x, srcRect.mY + y, &part.width, &part.height,
                                           &part.u0, &part.v0, &part.u1, &part.v1);
            // A part without area ends the whole walk; going on would add nothing to x and loop
            // forever.
            if (part.width <= 0 || part.height <= 0)
                return;
            bandHeight = part.height;
            fn(part);
            x += part.width;
        }
        y += bandHeight;
    }
}

// Builds a vertex already in screen coordinates: depth 0, a reciprocal w of 1 so there is no
// perspective, and no specular colour.
D3DTLVertex Vertex(float x, float y, std::uint32_t color, float u, float v)
{
    return D3DTLVertex{x, y, 0.0f, 1.0f, color, 0, u, v};
}

} // namespace

// Draws the source rectangle unscaled with its top left at (x, y), one quad for each piece it
// touches.
void TextureData::Blt(Platform::Direct3DDevice7* device, float x, float y, const Rect& srcRect,
                      const Color* color)
{
    const std::uint32_t diffuse = PackColor(color);
    ForEachPart(*this, srcRect, [&](const PiecePart& part) {
        // Direct3D 7 puts pixel centres at whole coordinates, so moving by half a pixel lines
        // texels up with pixels. At x 10, a part 20 wide runs from 9.5 to 29.5 and covers pixels
        // 10 to 29.
        const float left = x - 0.5f + static_cast<float>(part.srcX);
        const float top = y - 0.5f + static_cast<float>(part.srcY);
        const float right = left + static_cast<float>(part.width);
        const float bottom = top + static_cast<float>(part.height);
        // Strip order, left pair before right pair, so the two triangles share the diagonal from
        // bottom left to top right.
        const D3DTLVertex quad[4] = {
            Vertex(left, top, diffuse, part.u0, part.v0), Vertex(left, bottom, diffuse, part.u0, part.v1),
            Vertex(right, top, diffuse, part.u1, part.v0), Vertex(right, bottom, diffuse, part.u1, part.v1)};
        D3DCheckResult(device->SetTexture(0, part.texture), "SetTexture gTexture");
        D3DCheckResult(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                       "DrawPrimitive (Tri) 1");
    });
}

// Draws each part as a quad sent through the transform, and takes the clipping path only for parts
// that need it.
void TextureData::BltTransformed(Platform::Direct3DDevice7* device, const Transform2D& transform,
                                 const Rect& srcRect, const Color* color, const Rect* clip, float x, float y,
                                 bool center)
{
    const std::uint32_t diffuse = PackColor(color);
    const float offset = center ? 0.0f : 0.5f;
    // Centred drawing puts the rectangle's middle at the origin, so the transform turns and scales
    // about it. The division is in floats, so a width of 9 starts at -4.5.
    const float cornerX = center ? -static_cast<float>(srcRect.mWidth) / 2.0f : 0.0f;
    const float cornerY = center ? -static_cast<float>(srcRect.mHeight) / 2.0f : 0.0f;
    ForEachPart(*this, srcRect, [&](const PiecePart& part) {
        const float left = cornerX + static_cast<float>(part.srcX);
        const float top = cornerY + static_cast<float>(part.srcY);
        const float right = left + static_cast<float>(part.width);
        const float bottom = top + static_cast<float>(part.height);
        // The transform is applied before x and y are added, so it does not scale or turn the
        // position. Neighbouring parts use the same edge coordinates before it.
        auto place = [&](float px, float py, float u, float v) {
            const Vector2 p = transform.TransformPoint(Vector2(px, py));
            return Vertex(p.mX + x - offset, p.mY + y - offset, diffuse, u, v);
        };
        const D3DTLVertex quad[4] = {
            place(left, top, part.u0, part.v0), place(left, bottom, part.u0, part.v1),
            place(right, top, part.u1, part.v0), place(right, bottom, part.u1, part.v1)};
        // The part's own texture also serves the clipped polygon, which would otherwise draw with
        // whatever texture the device held last.
        D3DCheckResult(device->SetTexture(0, part.texture), "SetTexture gTexture");
        // Right and bottom edges are exclusive: with a clip from 0 to 100, a corner at exactly 100
        // counts as outside. One such corner sends the whole quad to DrawPolyClipped; without a
        // clip rectangle it is drawn directly.
        bool outside = false;
        if (clip != nullptr)
            for (const D3DTLVertex& v : quad)
                outside = outside || v.x < static_cast<float>(clip->mX) ||
                          v.x >= static_cast<float>(clip->mX + clip->mWidth) ||
                          v.y < static_cast<float>(clip->mY) ||
                          v.y >= static_cast<float>(clip->mY + clip->mHeight);
        if (outside)
        {
            D3DTLVertexList polygon;
            // The polygon needs its corners in order round the outline, so the last two swap
            // places compared with the strip, whose order would cross itself.
            polygon.Add(quad[0]);
            polygon.Add(quad[1]);
            polygon.Add(quad[3]);
            polygon.Add(quad[2]);
            DrawPolyClipped(*clip, polygon, device);
            // Leaves only the lambda; ForEachPart goes on with the next part.
            return;
        }
        D3DCheckResult(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, quad, 4, D3DDP_WAIT),
                       "DrawPrimitive (Tri) 3");
    });
}

// Draws triangles moved by (tx, ty), with no half-pixel shift. An image of a single piece takes
// the batched path; otherwise each triangle is cut up by the pieces its texture coordinates span.
void TextureData::BltTriangles(Platform::Direct3DDevice7* device, const TriVertex (*triangles)[3], int count,
                               float tx, float ty)
{
    if (mPieces.empty() || count <= 0)
        return;
    auto vertex = [&](const TriVertex& t) {
        // Changes the unit of the texture coordinates from the whole image to regular pieces: for
        // an image 96 wide with pieces of 64, a value of 1 becomes 1.5.
        return Vertex(t.x + tx, t.y + ty, t.color, t.u * mMaxTotalU, t.v * mMaxTotalV);
    };
    if (mMaxTotalU <= 1.0f && mMaxTotalV <= 1.0f)
    {
        D3DCheckResult(device->SetTexture(0, mPieces.front().mTexture), "SetTexture gTexture");
        D3DTLVertexList list;
        // One list is refilled for each batch of up to 100 triangles, or 300 vertices; 250
        // triangles go out as 100, 100 and 50.
        for (int first = 0; first < count; first += 100)
        {
            list.Clear();
            const int batch = std::min(100, count - first);
            for (int i = 0; i < batch; ++i)
                for (int k = 0; k < 3; ++k)
                    list.Add(vertex(triangles[first + i][k]));
            D3DCheckResult(device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, list.mVertices,
                                                 static_cast<DWORD>(list.mCount), 0),
                           "DrawPrimitive (TriList)");
        }
        return;
    }
    const float firstWidth = static_cast<float>(mPieces.front().mWidth);
    const float firstHeight = static_cast<float>(mPieces.front().mHeight);
    for (int i = 0; i < count; ++i)
    {
        const D3DTLVertex corners[3] = {vertex(triangles[i][0]), vertex(triangles[i][1]),
                                        vertex(triangles[i][2])};
        // The ranges start reversed, so the corners narrow them down to the span of the triangle.
        float minU = mMaxTotalU, maxU = 0.0f, minV = mMaxTotalV, maxV = 0.0f;
        for (const D3DTLVertex& c : corners)
        {
            minU = std::min(minU, c.tu);
            maxU = std::max(maxU, c.tu);
            minV = std::min(minV, c.tv);
            maxV = std::max(maxV, c.tv);
        }
        // The end is exclusive: u from 0.5 to 1.5 gives columns 0 and 1. Clamping keeps
        // coordinates beyond the image from indexing outside the grid.
        const int columnFirst = std::clamp(static_cast<int>(std::floor(minU)), 0, mPiecesAcross);
        const int columnEnd = std::clamp(static_cast<int>(std::ceil(maxU)), 0, mPiecesAcross);
        const int rowFirst = std::clamp(static_cast<int>(std::floor(minV)), 0, mPiecesDown);
        const int rowEnd = std::clamp(static_cast<int>(std::ceil(maxV)), 0, mPiecesDown);
        for (int row = rowFirst; row < rowEnd; ++row)
            for (int column = columnFirst; column < columnEnd; ++column)
            {
                const TexturePiece& piece = mPieces[static_cast<std::size_t>(row * mPiecesAcross + column)];
                // Each piece starts again from the uncut corners, because the clipping below works
                // on the list itself.
                D3DTLVertexList fan;
                for (const D3DTLVertex& c : corners)
                {
                    D3DTLVertex v = c;
                    // Makes the piece's own left and top edge 0. In a last column 32 wide after
                    // pieces of 64, u 1.25 becomes 0.25 and is then scaled by 64 / 32 to 0.5.
                    v.tu -= static_cast<float>(column);
                    v.tv -= static_cast<float>(row);
                    // The last pieces have their own sizes.
                    if (row == mPiecesDown - 1)
                        v.tv *= firstHeight / static_cast<float>(piece.mHeight);
                    if (column == mPiecesAcross - 1)
                        v.tu *= firstWidth / static_cast<float>(piece.mWidth);
                    fan.Add(v);
                }
                ClipToUnitSquare(fan);
                // Fewer than three vertices enclose no area, so the triangle has nothing to draw
                // from this piece.
                if (fan.mCount <= 2)
                    continue;
                D3DCheckResult(device->SetTexture(0, piece.mTexture), "SetTexture gTexture");
                D3DCheckResult(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, fan.mVertices,
                                                     static_cast<DWORD>(fan.mCount), 0),
                               "DrawPrimitive (Tri) 4");
            }
    }
}

} // namespace Tesk
