#include "KivFileWater.h"

#include "Graphics.h"
#include "KivFile.h"
#include "SceneEffectHelpers.h"
#include "SceneObjectKind.h"

#include <cmath>
#include <cstdlib>

namespace Tesk
{

namespace
{

// The source line shown on screen line r: displaced by d, mirrored back at the bottom edge.
int SourceLine(int r, int d, int fh)
{
    int m = std::abs(d + r);
    return m >= fh ? 2 * fh - m - 1 : m;
}

// The far layers scroll less than the near ones: each line takes the offset between the two by
// its distance from the screen's middle line 384 (a fraction, not an integer division).
float DepthScroll(const KivFile& scene, int screenLine)
{
    const float* offsets = scene.mLayerOffsets;
    float distance = std::fabs(static_cast<float>(screenLine - 384)) / 384;
    return (offsets[0] - offsets[3]) * distance * scene.mZParam + offsets[3];
}

// The quad of a 3D draw follows the moved object.
void DrawMoved(KivFile& scene, Graphics* g, SceneObject& object)
{
    object.InvalidateQuad();
    object.Draw(g, scene.mSheet.get(), &scene);
}

} // namespace

void DrawWaterBand(KivFile& scene, Graphics* g, SceneObject& object)
{
    int fw = scene.GetFrameWidth(object.mFrame);
    int fh = scene.GetFrameHeight(object.mFrame);
    float t = scene.mTime;
    bool fogWater = object.mKind == KIND_FOG_WATER;
    bool ripple = object.mKind == KIND_SMALL_RIPPLE;
    float phase = scene.mWaveSpeed * t * 4;
    if (fogWater)
        phase *= 0.25f;
    Rect savedClip = g->mClipRect;
    int y0 = static_cast<int>(object.mY);
    int top = static_cast<int>(object.mY - fh / 2);
    int lineHeight = DisplayIs3D(scene) ? 1 : 3;
    int screenWidth = SceneScreenWidth(scene);
    // Fog water without a frame has no width to drift over.
    float drift = fw > 0 ? std::fmod(10 * t, static_cast<float>(fw)) : 0.0f;
    for (int r = 0; r < fh; r += lineHeight)
    {
        int d;
        if (ripple)
        {
            scene.mWaveShiftX = 1;
            scene.mWaveShiftY = 0;
            d = static_cast<int>(std::sin(phase * 0.1f + r * scene.mWaveFrequency) * scene.mWaveAmplitude *
                                 0.5f);
        }
        else
        {
            d = static_cast<int>(std::sin(phase + r * scene.mWaveFrequency) * scene.mWaveAmplitude *
                                 (0.1f + 0.9f * r / fh));
        }
        int m = SourceLine(r, d, fh);
        g->SetClipRect(0, scene.mOriginY + top + r, screenWidth, lineHeight);
        if (scene.mWaveShiftY)
            object.mY = static_cast<float>(r - m + top + fh / 2);
        if (scene.mWaveShiftX)
            object.mX = d + object.mHomeX;
        if (object.mZLayer && scene.mScrolls)
            object.mX += DepthScroll(scene, scene.mOriginY + r + top) - scene.GetLayerOffset(object.mLayer);
        if (fogWater)
        {
            object.mX = drift - fw + fw * 0.5f;
            DrawMoved(scene, g, object);
            object.mX = drift + fw * 0.5f;
        }
        DrawMoved(scene, g, object);
        object.mX = object.mHomeX;
    }
    object.mY = static_cast<float>(y0);
    object.InvalidateQuad();
    g->mClipRect = savedClip;
    object.mHidden = 1;
}

} // namespace Tesk
