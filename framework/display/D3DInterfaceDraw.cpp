// Drawing onto the 3D screen: the scene, the render states of the three draw modes, image blits
// through their textures, fills and lines.
#include "D3DInterface.h"

#include "Color.h"
#include "D3DPolyClip.h"
#include "DDInterface.h"
#include "MemoryImage.h"
#include "Point.h"
#include "Rect.h"
#include "TeskAppBase.h"
#include "TextureData.h"

namespace Tesk
{

namespace
{

// The vertices are already in screen space: z is 0 and the reciprocal w is 1, so the device
// neither transforms nor projects them. Specular and the texture coordinates stay 0, as these
// vertices are drawn with no texture set.
D3DTLVertex Untextured(double x, double y, std::uint32_t color)
{
    return D3DTLVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, color, 0, 0.0f, 0.0f};
}

// A null rectangle stands for the whole image. The image is read just in that case, so it may be
// null only when a rectangle is given.
Rect WholeOr(const Rect* rect, const MemoryImage* image)
{
    return rect != nullptr ? *rect : Rect(0, 0, image->mWidth, image->mHeight);
}

} // namespace

// The stack holds finished products, not single steps, so a draw needs to read just its top entry.
// With concatenate false the new transform stands alone and hides those below it until it is
// popped.
void D3DInterface::PushTransform(const Transform2D* transform, bool concatenate)
{
    if (!concatenate || mTransformStack.empty())
    {
        mTransformStack.push_back(*transform);
        return;
    }
    // The new transform applies first, then the one it is pushed onto.
    Transform2D combined;
    // The product is assigned through the Matrix3 base, so combined remains a Transform2D and can
    // go on the stack.
    static_cast<Matrix3&>(combined) = mTransformStack.back().Multiply(*transform);
    mTransformStack.push_back(combined);
}

// An unmatched pop on an empty stack does nothing.
void D3DInterface::PopTransform()
{
    if (!mTransformStack.empty())
        mTransformStack.pop_back();
}

// The offset is subtracted after the pushed transform, so it stays a distance in screen pixels and
// is not scaled or rotated. With a pushed scale of 2, x = 10 and offset 0.5 give 19.5, not 19.
D3DTLVertex D3DInterface::UntexturedAt(double x, double y, double offset, std::uint32_t color) const
{
    if (!mTransformStack.empty())
    {
        const Vector2 p =
            mTransformStack.back().TransformPoint(Vector2(static_cast<float>(x), static_cast<float>(y)));
        x = p.mX;
        y = p.mY;
    }
    return Untextured(x - offset, y - offset, color);
}

// Opens the scene on the first draw that needs it. Later draws return early at mSceneBegun and
// rely on the states set here, apart from the blend factors and filters, which SetupDrawMode and
// SetLinearFilter change for each draw.
bool D3DInterface::PreDraw()
{
    // A missing display or app does not count as minimised; only a missing device or an app known
    // to be minimised stops the draw here.
    if (mD3DDevice == nullptr ||
        (mDisplay != nullptr && mDisplay->mApp != nullptr && mDisplay->mApp->mMinimized))
        return false;
    if (mSceneBegun)
        return true;
    // The target has to be set before BeginScene. On failure mSceneBegun stays false, so the next
    // draw tries again.
    if (mD3DDevice->SetRenderTarget(mDrawSurface, 0) < 0)
        return false;
    gD3DNotWorking = false;
    mD3DDevice->BeginScene();
    // Blending is switched on once for the scene. SetupDrawMode changes just the two factors,
    // which start out as those of mode 0.
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    mD3DDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    // Texture alpha is multiplied by vertex alpha, so the alpha of a draw's colour can fade an
    // image.
    mD3DDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // Clamping keeps filtered samples at an image's edge from wrapping round to the opposite side.
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    mD3DDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    // Without depth writes or tests, later draws simply cover earlier ones, so the order of calls
    // decides what is in front.
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    // Mirrored images reverse the winding of their triangles and would vanish if one side were
    // culled.
    mD3DDevice->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    mSceneBegun = true;
    // Must agree with the point filters set above, because SetLinearFilter skips the device calls
    // when this flag already has the wanted value.
    gLinearFilter = false;
    return true;
}

// Each pixel becomes source colour * source factor + screen colour * dest factor. The colour and
// image parameters have no influence on the factors.
void D3DInterface::SetupDrawMode(int drawMode, const Color*, MemoryImage*)
{
    DWORD source = 0;
    DWORD dest = 0;
    switch (drawMode)
    {
    // Normal blending: at alpha 128 about half of the source and half of the screen remain.
    case 0:
        source = D3DBLEND_SRCALPHA;
        dest = D3DBLEND_INVSRCALPHA;
        break;
    // Additive: the source, scaled by its alpha, is added to the screen and saturates. 100 at full
    // alpha over 200 gives 255.
    case 1:
        source = D3DBLEND_SRCALPHA;
        dest = D3DBLEND_ONE;
        break;
    // Multiplying: the source is scaled by the screen colour and the screen's own share is
    // dropped. 128 over 128 gives about 64; source alpha has no part in it.
    case 2:
        source = D3DBLEND_DESTCOLOR;
        dest = D3DBLEND_ZERO;
        break;
    // An unknown mode keeps the factors of the previous draw.
    default:
        return;
    }
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, source);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
}

// Filter changes are sent to the device only when the wanted kind differs from gLinearFilter, so
// runs of draws with the same filter cost no state calls.
void D3DInterface::SetLinearFilter(bool linear)
{
    if (gLinearFilter == linear)
        return;
    const char* step = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    D3DCheckResult(
        mD3DDevice->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT), step);
    D3DCheckResult(
        mD3DDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT), step);
    D3DCheckResult(mD3DDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, linear ? D3DTFP_POINT : D3DTFP_NONE),
                   step);
    gLinearFilter = linear;
}

// Shared opening of the image draws. PreDraw comes first, so no texture is made while there is no
// device or the app is minimised. Callers may use src->mTextureData as a TextureData only after
// this returns true.
bool D3DInterface::StartImageDraw(MemoryImage* src, int drawMode, const Color* color, bool linearFilter)
{
    if (!PreDraw() || !CreateImageTexture(src))
        return false;
    SetupDrawMode(drawMode, color, src);
    SetLinearFilter(linearFilter);
    return true;
}

void D3DInterface::Blt(MemoryImage* src, float x, float y, const Rect* srcRect, const Color* color,
                       int drawMode, bool linearFilter)
{
    // A plain blit cannot follow a pushed transform, so the draw goes through BltClipF with no
    // clip rectangle. That path asks for filtering whatever linearFilter says.
    if (!mTransformStack.empty())
    {
        BltClipF(src, x, y, srcRect, nullptr, color, drawMode);
        return;
    }
    if (!StartImageDraw(src, drawMode, color, linearFilter))
        return;
    static_cast<TextureData*>(src->mTextureData)->Blt(mD3DDevice, x, y, WholeOr(srcRect, src), color);
}

// The position goes into the matrix, which is why BltTransformed gets 0, 0 as its own offset.
void D3DInterface::BltClipF(MemoryImage* src, float x, float y, const Rect* srcRect, const Rect* clip,
                            const Color* color, int drawMode)
{
    Transform2D transform;
    transform.Translate(x, y);
    BltTransformed(src, clip, color, drawMode, srcRect, &transform, true, 0.0f, 0.0f, false);
}

void D3DInterface::BltMirror(MemoryImage* src, float x, float y, const Rect* srcRect, const Color* color,
                             int drawMode, bool linearFilter)
{
    const Rect source = WholeOr(srcRect, src);
    Transform2D transform;
    // Shifting left by the source width first makes the flipped image land at x instead of to its
    // left. For width 32 at x = 100, the left edge goes 0, -32, 32, 132 and the right edge 32, 0,
    // 0, 100.
    transform.Translate(static_cast<float>(-source.mWidth), 0.0f);
    transform.Scale(-1.0f, 1.0f);
    transform.Translate(x, y);
    BltTransformed(src, nullptr, color, drawMode, &source, &transform, linearFilter, 0.0f, 0.0f, false);
}

void D3DInterface::BltStretched(MemoryImage* src, const Rect* dest, const Rect* srcRect, const Rect* clip,
                                const Color* color, int drawMode, bool fastStretch, bool mirror)
{
    const Rect source = WholeOr(srcRect, src);
    // An empty source has no scale to stretch by.
    if (source.mWidth <= 0 || source.mHeight <= 0)
        return;
    // Source pixels to destination pixels: a source 50 wide stretched to 100 gives a scale of 2.
    float sx = static_cast<float>(dest->mWidth) / static_cast<float>(source.mWidth);
    const float sy = static_cast<float>(dest->mHeight) / static_cast<float>(source.mHeight);
    Transform2D transform;
    if (mirror)
    {
        // The shift is in source pixels, so it must come before the scale. For width 50 and scale
        // -2 the left edge goes 0, -50, 100 and the right edge 50, 0, 0.
        transform.Translate(static_cast<float>(-source.mWidth), 0.0f);
        sx = -sx;
    }
    transform.Scale(sx, sy);
    transform.Translate(static_cast<float>(dest->mX), static_cast<float>(dest->mY));
    // A fast stretch means point sampling, though a pushed transform makes BltTransformed filter
    // regardless.
    BltTransformed(src, clip, color, drawMode, &source, &transform, !fastStretch, 0.0f, 0.0f, false);
}

void D3DInterface::BltRotated(MemoryImage* src, float x, float y, const Rect* clip, const Color* color,
                              int drawMode, double angle, float centerX, float centerY, const Rect* srcRect)
{
    Transform2D transform;
    // The image is moved so that its centre of rotation is the origin, turned by the angle in
    // radians, then moved back together with the position. A centre of (16, 16) drawn at (100, 50)
    // stays at (116, 66) for any angle.
    transform.Translate(-centerX, -centerY);
    transform.RotateRad(static_cast<float>(angle));
    transform.Translate(centerX + x, centerY + y);
    BltTransformed(src, clip, color, drawMode, srcRect, &transform, true, 0.0f, 0.0f, false);
}

// The other transformed blits end here. With no pushed transform, the matrix and offset go to the
// texture as given; otherwise both are folded into one matrix. The clip rectangle is passed on
// unchanged either way, so a pushed transform does not move it.
void D3DInterface::BltTransformed(MemoryImage* src, const Rect* clip, const Color* color, int drawMode,
                                  const Rect* srcRect, const Transform2D* transform, bool linearFilter,
                                  float x, float y, bool center)
{
    if (mTransformStack.empty())
    {
        if (!StartImageDraw(src, drawMode, color, linearFilter))
            return;
        static_cast<TextureData*>(src->mTextureData)
            ->BltTransformed(mD3DDevice, *transform, WholeOr(srcRect, src), color, clip, x, y, center);
        return;
    }
    // The pushed transform applies after the draw's own, position included, and is filtered.
    if (!StartImageDraw(src, drawMode, color, true))
        return;
    // A copy, since the caller's transform is const and the offset has to be added before the
    // pushed transform applies.
    Transform2D placed = *transform;
    placed.Translate(x, y);
    Transform2D combined;
    static_cast<Matrix3&>(combined) = mTransformStack.back().Multiply(placed);
    // The offset is already in combined; passing x and y again would shift the image twice.
    static_cast<TextureData*>(src->mTextureData)
        ->BltTransformed(mD3DDevice, combined, WholeOr(srcRect, src), color, clip, 0.0f, 0.0f, center);
}

// The triangles go to the texture with tx and ty as given; the transform stack is not applied on
// this path.
void D3DInterface::BltTriangles(const TriVertex (*triangles)[3], int count, const Color* color, int drawMode,
                                MemoryImage* src, float tx, float ty, bool linearFilter)
{
    if (!StartImageDraw(src, drawMode, color, linearFilter))
        return;
    static_cast<TextureData*>(src->mTextureData)->BltTriangles(mD3DDevice, triangles, count, tx, ty);
}

void D3DInterface::FillRect(const Rect* rect, const Color* color, int drawMode)
{
    if (!PreDraw())
        return;
    SetupDrawMode(drawMode, color, nullptr);
    const std::uint32_t c = PackColor(color);
    const double x = rect->mX;
    const double y = rect->mY;
    // Strip order: top left, bottom left, top right, bottom right. Direct3D 7 has pixel centres at
    // whole coordinates, so the half-pixel offset makes x = 10 with width 10 span 9.5 to 19.5 and
    // cover pixels 10 to 19.
    const D3DTLVertex vertices[4] = {UntexturedAt(x, y, 0.5, c), UntexturedAt(x, y + rect->mHeight, 0.5, c),
                                     UntexturedAt(x + rect->mWidth, y, 0.5, c),
                                     UntexturedAt(x + rect->mWidth, y + rect->mHeight, 0.5, c)};
    // Without this the fill would be multiplied by the texture of the last image drawn.
    D3DCheckResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    D3DCheckResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, vertices, 4, 0),
                   "DrawPrimitive (Rect)");
}

// The points are drawn as a fan around the first one, so the outline should be convex. Fewer than
// three points draw nothing.
void D3DInterface::FillPoly(const Point* vertices, int count, const Rect* clip, const Color* color,
                            int drawMode, int tx, int ty)
{
    if (count < 3 || !PreDraw())
        return;
    SetupDrawMode(drawMode, color, nullptr);
    D3DCheckResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    const std::uint32_t c = PackColor(color);
    D3DTLVertexList list;
    // tx and ty are added before the pushed transform, so it scales and rotates them too. The clip
    // rectangle is applied to the transformed points and is therefore in screen coordinates.
    for (int i = 0; i < count; ++i)
        list.Add(UntexturedAt(vertices[i].mX + tx, vertices[i].mY + ty, 0.0, c));
    if (clip != nullptr)
        DrawPolyClipped(*clip, list, mD3DDevice);
    else
        D3DCheckResult(mD3DDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, list.mVertices,
                                                 static_cast<DWORD>(list.mCount), 0),
                       "DrawPrimitive (FillPoly)");
}

// The end point is given twice, the second time with an offset of -0.5, which places it half a
// pixel right and down of the transformed end.
void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color* color, int drawMode)
{
    if (!PreDraw())
        return;
    SetupDrawMode(drawMode, color, nullptr);
    const std::uint32_t c = PackColor(color);
    // The third vertex makes the end pixel part of the line.
    const D3DTLVertex vertices[3] = {UntexturedAt(x1, y1, 0.0, c), UntexturedAt(x2, y2, 0.0, c),
                                     UntexturedAt(x2, y2, -0.5, c)};
    D3DCheckResult(mD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    D3DCheckResult(mD3DDevice->DrawPrimitive(D3DPT_LINESTRIP, D3DFVF_TLVERTEX, vertices, 3, 0),
                   "DrawPrimitive (Line)");
}

} // namespace Tesk
