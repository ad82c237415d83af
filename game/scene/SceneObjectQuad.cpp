#include "ChannelClamp.h"
#include "Graphics.h"
#include "KivFile.h"
#include "SceneObject.h"
#include "SceneObjectKind.h"
#include "SceneTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace Tesk
{

TriVertex gSceneTriangleVertices[kSceneMaxTriangles][3];

namespace
{

constexpr int kMaxTriangles = kSceneMaxTriangles;
constexpr int kMaxCells = kMaxTriangles / 2;
// With columns x rows <= kMaxCells, a grid has at most (kMaxCells + 1) x 2 points.
constexpr int kMaxGridPoints = (kMaxCells + 1) * 2;
constexpr float kCellSize = 64.0f;
constexpr float kLightReach = 300.0f;
constexpr float kDepthCentreY = 384.0f;
constexpr float kDepthSplitX = 640.0f;
constexpr float kRainGrey = 120.0f;

TriVertex gGridPoints[kMaxGridPoints];

enum Corner
{
    TOP_LEFT,
    TOP_RIGHT,
    BOTTOM_RIGHT,
    BOTTOM_LEFT
};

std::uint32_t Argb(int alpha, int red, int green, int blue)
{
    return static_cast<std::uint32_t>(ClampChannel(alpha)) << 24 |
           static_cast<std::uint32_t>(ClampChannel(red)) << 16 |
           static_cast<std::uint32_t>(ClampChannel(green)) << 8 |
           static_cast<std::uint32_t>(ClampChannel(blue));
}

std::uint32_t WithAlpha(std::uint32_t colour, int alpha)
{
    return (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(ClampChannel(alpha)) << 24;
}

int AlphaOf(std::uint32_t colour)
{
    return static_cast<int>(colour >> 24);
}

// A value truncated into 0..255; NaN gives 0 (truncating NaN or huge values is undefined).
int TruncateAlpha(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<int>(value);
}

int ObjectAlpha(const SceneObject& object, const KivFile& scene)
{
    return TruncateAlpha(object.mAlpha * static_cast<float>(scene.mAlpha) / 256.0f);
}

// 1 at the lamp, falling linearly to 0 at kLightReach screen pixels and beyond.
float LightFactor(float x, float y, const KivFile& scene)
{
    float d = std::hypot(x - static_cast<float>(scene.mLightX), y - static_cast<float>(scene.mLightY));
    return 1.0f - std::min(d / kLightReach, 1.0f);
}

bool IsLitKind(int kind)
{
    return kind == KIND_FLASHLIGHT || kind == KIND_UV;
}

bool LampOn(int kind, const KivFile& scene)
{
    return kind == KIND_FLASHLIGHT ? scene.mFlashlightOn != 0 : scene.mUvLampOn != 0;
}

// The part of the picture a quad shows, in picture pixels and texture coordinates.
struct QuadSource
{
    int width = 0;
    int height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The object's frame rectangle (negative x1 or y1 taken as 0, an empty width or height taken as
// the picture's). An object drawn from its own picture shows all of it, as the sprite path does.
bool FindQuadSource(const SceneObject& object, const Image* picture, const KivFile& scene, QuadSource& source)
{
    if (picture == nullptr || picture->mWidth <= 0 || picture->mHeight <= 0)
        return false;
    int x1 = 0, y1 = 0, w = 0, h = 0;
    const FrameRect* rect = picture == object.mImage.get() ? nullptr : scene.GetFrameRect(object.mFrame);
    if (rect != nullptr)
    {
        x1 = std::max<int>(rect->x1, 0);
        y1 = std::max<int>(rect->y1, 0);
        w = rect->Width();
        h = rect->Height();
    }
    if (w <= 0)
        w = picture->mWidth;
    if (h <= 0)
        h = picture->mHeight;
    auto pw = static_cast<float>(picture->mWidth);
    auto ph = static_cast<float>(picture->mHeight);
    source.width = w;
    source.height = h;
    source.u0 = static_cast<float>(x1) / pw;
    source.v0 = static_cast<float>(y1) / ph;
    source.u1 = static_cast<float>(x1 + w) / pw;
    source.v1 = static_cast<float>(y1 + h) / ph;
    return true;
}

// Columns (or rows) of a grid over size pixels in cells of cell pixels: at least one.
int CellCount(float size, float cell)
{
    float n = std::fabs(size) / cell;
    return n >= 1.0f ? static_cast<int>(std::min(n, static_cast<float>(kMaxCells))) : 1;
}

// A triangle whose three vertices are fully transparent shows nothing and is left out. This also
// keeps three colours of 0 from reaching the blit, which takes them as "no vertex colours" and
// would draw the triangle opaque.
bool Invisible(const TriVertex& a, const TriVertex& b, const TriVertex& c)
{
    return ((a.color | b.color | c.color) >> 24) == 0;
}

int AppendTriangle(TriVertex (*triangles)[3], int count, const TriVertex& a, const TriVertex& b,
                   const TriVertex& c)
{
    if (Invisible(a, b, c))
        return count;
    triangles[count][0] = a;
    triangles[count][1] = b;
    triangles[count][2] = c;
    return count + 1;
}

TriVertex Lerp(const TriVertex& a, const TriVertex& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, 0};
}

void DrawQuad(Graphics* g, Image* picture, const TriVertex (&quad)[6])
{
    TriVertex triangles[2][3];
    int count = AppendTriangle(triangles, 0, quad[0], quad[1], quad[2]);
    count = AppendTriangle(triangles, count, quad[3], quad[4], quad[5]);
    if (count > 0)
        g->DrawTriangles(picture, triangles, count);
}

// The lit grid over the object's quad (corners 0, 1, 2 and 5 of quad); each point is lit by its
// own distance to the lamp. Cells start at kCellSize pixels; while the grid would need more than
// kMaxTriangles triangles the cell size doubles, so the scratch array never overflows and the
// cells still cover the whole frame.
void DrawLitGrid(Graphics* g, Image* picture, const TriVertex (&quad)[6], float width, float height,
                 std::uint32_t colour, int alpha, const KivFile& scene)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    float cell = kCellSize;
    int columns = CellCount(width, cell);
    int rows = CellCount(height, cell);
    while (columns * rows > kMaxCells)
    {
        cell *= 2.0f;
        columns = CellCount(width, cell);
        rows = CellCount(height, cell);
    }

    const TriVertex& topLeft = quad[0];
    const TriVertex& topRight = quad[1];
    const TriVertex& bottomRight = quad[2];
    const TriVertex& bottomLeft = quad[5];
    const int stride = columns + 1;
    for (int row = 0; row <= rows; ++row)
    {
        float t = static_cast<float>(row) / static_cast<float>(rows);
        TriVertex left = Lerp(topLeft, bottomLeft, t);
        TriVertex right = Lerp(topRight, bottomRight, t);
        for (int column = 0; column <= columns; ++column)
        {
            TriVertex point = Lerp(left, right, static_cast<float>(column) / static_cast<float>(columns));
            point.color = WithAlpha(
                colour, TruncateAlpha(static_cast<float>(alpha) * LightFactor(point.x, point.y, scene)));
            gGridPoints[row * stride + column] = point;
        }
    }

    int count = 0;
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            const TriVertex& p0 = gGridPoints[row * stride + column];
            const TriVertex& p1 = gGridPoints[row * stride + column + 1];
            const TriVertex& p2 = gGridPoints[(row + 1) * stride + column + 1];
            const TriVertex& p3 = gGridPoints[(row + 1) * stride + column];
            if (AlphaOf(p0.color) + AlphaOf(p1.color) + AlphaOf(p2.color) + AlphaOf(p3.color) == 0)
                continue;
            count = AppendTriangle(gSceneTriangleVertices, count, p0, p1, p2);
            count = AppendTriangle(gSceneTriangleVertices, count, p0, p2, p3);
        }
    }
    if (count > 0)
        g->DrawTriangles(picture, gSceneTriangleVertices, count);
}

} // namespace

void SceneObject::BuildQuad(Image* sheet, KivFile* scene)
{
    if (mQuadValid)
        return;
    if (scene == nullptr)
        scene = mScene;
    if (scene == nullptr)
        return;
    Image* picture = sheet != nullptr ? sheet : scene->mSheet.get();
    if (picture == nullptr)
        picture = mImage.get();
    QuadSource source;
    if (!FindQuadSource(*this, picture, *scene, source))
        return;

    const float halfWidth = static_cast<float>(source.width) * mScale / 100.0f / 2.0f;
    const float halfHeight = static_cast<float>(source.height) * mScale / 100.0f / 2.0f;
    const int alpha = ObjectAlpha(*this, *scene);
    const std::uint32_t colour = Argb(alpha, mRed, mGreen, mBlue);
    const float ox[4] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    const float oy[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    const float us[4] = {source.u0, source.u1, source.u1, source.u0};
    const float vs[4] = {source.v0, source.v0, source.v1, source.v1};
    const float centreX = mX + static_cast<float>(scene->mOriginX);
    const float centreY = mY + static_cast<float>(scene->mOriginY);
    double cosR = 1;
    double sinR = 0;
    if (mRotation != 0)
    {
        double radians = mRotation * std::numbers::pi / 180.0;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    const float* offsets = scene->mLayerOffsets;
    const int rainGrey = 255 - TruncateAlpha(kRainGrey * scene->mRain);
    const bool lit = IsLitKind(mKind);
    const bool lampOn = scene->mFlashlightOn || scene->mUvLampOn;
    const bool perCorner = mZLayer || mVLayer || lit;

    TriVertex corners[4];
    for (int i = 0; i < 4; ++i)
    {
        TriVertex& corner = corners[i];
        corner.x = static_cast<float>(ox[i] * cosR + oy[i] * sinR) + centreX;
        corner.y = static_cast<float>(oy[i] * cosR - ox[i] * sinR) + centreY;
        corner.u = us[i];
        corner.v = vs[i];
        corner.color = colour;
        if (mZLayer && !mVLayer)
        {
            float f = std::fabs(corner.y - kDepthCentreY) / kDepthCentreY;
            corner.x += offsets[3] + (offsets[0] - offsets[3]) * f * scene->mZParam;
            int grey = 255 - TruncateAlpha((1.0f - f) * kRainGrey * scene->mRain);
            corner.color = Argb(alpha, grey, grey, grey);
        }
        else if (mVLayer)
        {
            bool leftCorner = i == TOP_LEFT || i == BOTTOM_LEFT;
            bool onDepth = ox[i] + centreX > kDepthSplitX ? leftCorner : !leftCorner;
            corner.x += scene->GetLayerOffset(onDepth ? mDepth : mLayer);
            int grey = onDepth ? rainGrey : 255;
            corner.color = Argb(alpha, grey, grey, grey);
        }
        else
        {
            corner.x += scene->GetLayerOffset(mLayer);
        }
        if (lit)
        {
            int litAlpha =
                lampOn ? TruncateAlpha(static_cast<float>(alpha) * LightFactor(corner.x, corner.y, *scene))
                       : 0;
            corner.color = WithAlpha(corner.color, litAlpha);
        }
        if (!perCorner)
            corner.color = colour;
    }

    if (mKind == KIND_GRASS || mKind == KIND_CLOTH || mKind == KIND_PERSON)
    {
        float s = std::sin(static_cast<float>(mIndex) + scene->mTime);
        if (mKind == KIND_GRASS)
        {
            corners[TOP_LEFT].x += 10.0f * s;
            corners[TOP_RIGHT].x += 10.0f * s;
        }
        else if (mKind == KIND_CLOTH)
        {
            corners[BOTTOM_LEFT].x += 10.0f * s;
            corners[BOTTOM_RIGHT].x += 10.0f * s;
        }
        else
        {
            corners[TOP_LEFT].x -= s;
            corners[TOP_RIGHT].x += s;
            corners[TOP_LEFT].y += s / 2.0f;
            corners[TOP_RIGHT].y += s / 2.0f;
        }
    }

    mQuad[0] = corners[TOP_LEFT];
    mQuad[1] = corners[TOP_RIGHT];
    mQuad[2] = corners[BOTTOM_RIGHT];
    mQuad[3] = corners[TOP_LEFT];
    mQuad[4] = corners[BOTTOM_RIGHT];
    mQuad[5] = corners[BOTTOM_LEFT];
    // Swaying objects move with the scene clock, so their quads are rebuilt on every draw.
    mQuadValid = mKind == KIND_GRASS || mKind == KIND_CLOTH || mKind == KIND_PERSON ? 0 : 1;
}

void SceneObject::DrawQuadPath(Graphics* g, Image* picture, KivFile* scene)
{
    if (scene == nullptr)
        scene = mScene;
    QuadSource source;
    if (g == nullptr || scene == nullptr || !FindQuadSource(*this, picture, *scene, source))
        return;
    // The filter is put back afterwards so that it does not leak into the next object's draw.
    const bool previousFilter = g->GetLinearFilter();
    g->SetLinearFilter(scene->mParallaxMoving != 0);
    if (IsLitKind(mKind))
    {
        if (LampOn(mKind, *scene))
        {
            // The lamp moves without invalidating anything, so lit quads are always rebuilt.
            InvalidateQuad();
            BuildQuad(picture, scene);
            if (source.width > kCellSize || source.height > kCellSize)
            {
                float scale = mScale / 100.0f;
                DrawLitGrid(g, picture, mQuad, static_cast<float>(source.width) * scale,
                            static_cast<float>(source.height) * scale, Argb(0, mRed, mGreen, mBlue),
                            ObjectAlpha(*this, *scene), *scene);
            }
            else
            {
                DrawQuad(g, picture, mQuad);
            }
        }
    }
    else
    {
        BuildQuad(picture, scene);
        if (mRotation != 0 || mKind == KIND_CLOTH)
            g->SetLinearFilter(true);
        DrawQuad(g, picture, mQuad);
    }
    g->SetLinearFilter(previousFilter);
}

} // namespace Tesk
