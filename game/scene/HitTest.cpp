/*
 * Finds which scene object lies under a point by sampling picture alpha, going from the last
 * object in the list to the first. NextHitCandidate skips objects that are hidden, shadows or too
 * far away, and HitTest applies the costlier rules and samples what remains. Active objects are
 * returned as hits, while passive ones can only let the search through or end it. Two free helpers
 * read one pixel of a sheet frame and turn a vector into an angle.
 */
#include "HitTest.h"

#include "KivFile.h"
#include "SceneObjectKind.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

// These limits must be exceeded, not just reached: 33 is the lowest alpha that counts, 129 ends a
// radius search early, and only 255 lets a passive object block what is behind it.
constexpr int kHitAlpha = 32;
constexpr int kRadiusHitAlpha = 128;
constexpr int kBlockingAlpha = 254;

// Both ends of the tween count as inside, and an object without a tween is never outside.
bool OutsideTween(const SceneObject& object)
{
    const ObjectTween* tween = object.mTween.get();
    return tween != nullptr && (tween->mTime < tween->mStart || tween->mTime > tween->mEnd);
}

} // namespace

// The attached part is asked only where the object itself is fully transparent, so a faint pixel
// of the object wins over a solid one of its part.
int KivFile::SampleForHit(const SceneObject& object, int x, int y, const ScenePixels& pixels)
{
    int alpha = object.SamplePixel(x, y, pixels, this, false);
    if (alpha == 0 && object.mPartObject != nullptr)
        alpha = object.mPartObject->SamplePixel(x, y, pixels, this, false);
    return alpha;
}

// Returns the first index at or below i worth sampling, or -1. The distance check relies on frame
// sizes from the sheet, so without a sheet, or for objects with a mask or a part, the index is
// returned unchecked.
int KivFile::NextHitCandidate(int i, float x, float y, float margin, bool withSheet) const
{
    // Copies in registers: the loop below runs over every object of the scene.
    const std::unique_ptr<SceneObject>* objects = mObjects.data();
    const float* reach = mFrameReach.data();
    const unsigned frameCount = static_cast<unsigned>(std::max<int>(mFrameRectCount, 0));
    const float offsets[4] = {mLayerOffsets[0], mLayerOffsets[1], mLayerOffsets[2], mLayerOffsets[3]};
    for (; i >= 0; --i)
    {
        const SceneObject& object = *objects[i];
        if (object.mHidden || object.mIsShadow)
            continue;
        if (!withSheet || object.mMask != nullptr || object.mPartObject != nullptr)
            return i;
        // A negative frame becomes a huge unsigned number, so the single comparison rejects it
        // along with frames past the table.
        auto frame = static_cast<unsigned>(object.mFrame);
        if (frame >= frameCount)
            continue;
        auto layer = static_cast<unsigned>(object.mLayer);
        float dx = x - (layer < 4 ? offsets[layer] : 0.0f) - object.mX;
        // The reach already holds the factor 0.01, so a 40 x 20 frame with reach 0.32 gives 32
        // pixels at mScale 100, plus the margin.
        float limit = reach[frame] * std::fabs(object.mScale) + margin;
        if (std::fabs(dx) <= limit && std::fabs(y - object.mY) <= limit)
            return i;
    }
    return -1;
}

// Returns an index into mObjects, or -1 when nothing is hit or an opaque passive object covers the
// point.
int KivFile::HitTest(int x, int y, int radius)
{
    int sx = x - mOriginX;
    int sy = y - mOriginY;
    bool lit = mFlashlightOn || mUvLampOn;
    ScenePixels sheet = ScenePixels::Of(mSheet.get());
    float margin = static_cast<float>(std::max(radius, 0));
    float fy = static_cast<float>(sy);
    bool withSheet = sheet.bits != nullptr;
    // The search must go on from i - 1, since NextHitCandidate may return the index it is given.
    for (int i = NextHitCandidate(static_cast<int>(mObjects.size()) - 1, static_cast<float>(sx), fy, margin,
                                  withSheet);
         i >= 0; i = NextHitCandidate(i - 1, static_cast<float>(sx), fy, margin, withSheet))
    {
        SceneObject& object = *mObjects[i];
        float fx = static_cast<float>(sx) - GetLayerOffset(object.mLayer);
        if ((object.mFlags & FLAG_FADING_OUT) || OutsideTween(object) ||
            (object.IsPassive() && object.mKind != KIND_PLAIN) || (object.mKind == KIND_DARK && lit))
            continue;

        ScenePixels own;
        const ScenePixels* pixels = &sheet;
        // Without a sheet each object is sampled from its own picture. The view is declared
        // outside this block because pixels points to it until the sampling is done.
        if (mSheet == nullptr)
        {
            own = ScenePixels::Of(OwnPicture(object));
            pixels = &own;
        }
        int px = static_cast<int>(fx);
        int alpha = 0;
        if (radius <= 0)
        {
            alpha = SampleForHit(object, px, sy, *pixels);
        }
        else
        {
            // Samples every second pixel of a square around the point: radius 6 gives offsets -3,
            // -1 and 1 both ways, nine samples at most.
            int half = radius / 2;
            for (int dy = -half; dy < half && alpha <= kRadiusHitAlpha; dy += 2)
            {
                for (int dx = -half; dx < half && alpha <= kRadiusHitAlpha; dx += 2)
                {
                    alpha = object.SamplePixel(px + dx, sy + dy, *pixels, this, false);
                    if (alpha == 0 && object.mPartObject != nullptr)
                        alpha = object.mPartObject->SamplePixel(px, sy, *pixels, this, false);
                }
            }
        }
        if (alpha <= kHitAlpha)
            continue;
        if (!object.IsPassive())
            return i;
        if (alpha > kBlockingAlpha)
            return -1;
    }
    return -1;
}

int SampleFramePixel(int frame, int x, int y, Image* sheet, const KivFile* scene, bool wantColour)
{
    if (scene == nullptr)
        return 0;
    const FrameRect* rect = scene->GetFrameRect(frame);
    ScenePixels pixels = ScenePixels::Of(sheet);
    if (rect == nullptr || pixels.bits == nullptr)
        return 0;
    if (x < 0 || y < 0 || x >= rect->Width() || y >= rect->Height())
        return 0;
    int px = rect->x1 + x;
    int py = rect->y1 + y;
    // The frame's rectangle comes from a table that may not fit the sheet, so the sheet's own
    // bounds are checked as well.
    if (px < 0 || py < 0 || px >= pixels.width || py >= pixels.height)
        return 0;
    std::uint32_t pixel = pixels.bits[static_cast<std::size_t>(py) * pixels.width + px];
    // A full colour with alpha 128 or more comes back as a negative int, so callers should treat
    // it as bits.
    return wantColour ? static_cast<int>(pixel) : static_cast<int>(pixel >> 24);
}

float VectorAngle(float dx, float dy, float fallback)
{
    double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (length == 0)
        return fallback;
    double e = dx / length;
    double d = dy / length;
    double g;
    // Dividing by the larger component keeps the quotient within -1 to 1 and the divisor away from
    // 0. For (1, 1) the second branch gives g = pi / 4, so the result is 315, halfway between
    // right and down.
    if (std::fabs(e) < std::fabs(d))
    {
        g = std::atan(e / d);
        if (d < 0)
            g += std::numbers::pi;
    }
    else
    {
        g = -std::atan(d / e) - std::numbers::pi / 2;
        if (e > 0)
            g += std::numbers::pi;
    }
    return static_cast<float>((2 * std::numbers::pi - g) * 180 / std::numbers::pi);
}

} // namespace Tesk
