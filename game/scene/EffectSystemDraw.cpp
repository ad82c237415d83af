/*
 * Draws the weather and water effects of a scene from particle arrays that it reads but does not
 * move: glints, drips, dust motes, rain and clouds. Glints, drips and dust are drawn for one key
 * at a time and shifted by a table of four horizontal layer offsets, while rain works on the whole
 * screen from a scroll position. DrawRain draws the streaks and then picks textured puffs in 3D or
 * a flat scrolling band in 2D. Particles off the edge are wrapped with EffectWrap, and draws that
 * need tinting switch it on and off again around their work.
 */
#include "ChannelClamp.h"
#include "DrawMode.h"
#include "EffectSystem.h"
#include "EffectSystemWrap.h"
#include "Graphics.h"
#include "TriVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

constexpr int kDropStartFrames = 3;
constexpr int kDropSplashFrames = 12;

// A null table or a layer outside 0 to 3 gives no shift, so callers may pass either without
// checking first.
float LayerOffset(const float* layerOffsets, int layer)
{
    return layerOffsets != nullptr && layer >= 0 && layer < 4 ? layerOffsets[layer] : 0.0f;
}

// Packs the channels as 0xAARRGGBB, the layout UnpackColour takes apart. They go through
// ClampChannel first because a value above 255 would spill into the bits of its neighbour.
std::uint32_t VertexColour(int red, int green, int blue, int alpha)
{
    auto channel = [](int value) { return static_cast<std::uint32_t>(ClampChannel(value)); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

Color UnpackColour(std::uint32_t argb)
{
    return Color(static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                 static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24));
}

} // namespace

void EffectSystem::DrawGlints(Graphics* g, int key, const float* layerOffsets, float zParam, float)
{
    if (g == nullptr)
        return;
    g->SetTintImages(true);
    // Without 3D just the first half of the glints is drawn, to save work on the slower path.
    const int n = Is3D() ? kGlints : kGlints / 2;
    const float far = LayerOffset(layerOffsets, 3);
    const float near = LayerOffset(layerOffsets, 0);
    for (int i = 0; i < n; ++i)
    {
        const Glint& glint = mGlints[i];
        // The key is stored as a float in the record, so it is cut to an integer before the
        // comparison.
        if (glint.mLife <= 0 || static_cast<int>(glint.mKey) != key)
            continue;
        // raindrop_1 while new, raindrop_6 in the last fifth of its life.
        const int k = std::clamp(static_cast<int>(glint.mLife * 5), 0, 5);
        // The pictures run from new to old: a life of 1 gives k = 5 and index 0, a life of 0.1
        // gives k = 0 and index 5.
        Image* picture = mRaindropImages[5 - k].get();
        if (picture == nullptr)
            continue;
        // Distance from row 384 as a fraction: 0 on that row, 1 at rows 0 and 768.
        const float d = std::fabs(glint.mY - 384) / 384;
        // Blends from layer 3's offset at row 384 to layer 0's far from it, scaled by zParam. With
        // offsets 10 and 40, zParam 1 and y = 576, d is 0.5 and the shift is 25.
        const float offset = (near - far) * d * zParam + far;
        // Glints grow away from row 384, up to one and a half times at d = 1; at d = 0.5 a picture
        // 16 wide is drawn 20 wide.
        const float f = 0.5f * d + 1;
        const int w = static_cast<int>(static_cast<float>(picture->GetWidth()) * f);
        const int h = static_cast<int>(static_cast<float>(picture->GetHeight()) * f);
        g->SetColor(UnpackColour(glint.mColour));
        mGlintCopies[i].Draw(*g, picture,
                             Rect(static_cast<int>(offset + glint.mX - static_cast<float>(w / 2)),
                                  static_cast<int>(glint.mY - static_cast<float>(h / 2)), w, h));
    }
    g->SetTintImages(false);
}

void EffectSystem::DrawDrips(Graphics* g, int key, const float* layerOffsets)
{
    if (g == nullptr)
        return;
    // The first source with this key is the one drawn; later ones with the same key are ignored.
    auto drip =
        std::find_if(mDrips.begin(), mDrips.end(), [key](const DripSource& d) { return d.mKey == key; });
    if (drip == mDrips.end())
        return;
    g->SetTintImages(true);
    g->SetDrawMode(DRAWMODE_NORMAL);
    g->SetColor(Color(255, 255, 255, 255));
    const float o = LayerOffset(layerOffsets, drip->mLayer);
    const float x = o + static_cast<float>(drip->mX);
    const float y = drip->mY;
    // Position and phase together tell the stage: above the bottom with a phase up to 1 the drop
    // is forming, above it with a larger phase it is falling, and at the bottom or lower it
    // splashes. The phase changes its meaning between stages, so the position has to be tested
    // too.
    if (y < drip->mBottom && drip->mPhase <= 1)
    {
        Image* picture = mDropStartImage.get();
        if (picture != nullptr)
        {
            const int pw = picture->GetWidth();
            const int ph = picture->GetHeight();
            // A drop at exactly phase 1 shows the strip's last frame, not one past it.
            const int k = std::min(static_cast<int>(drip->mPhase * kDropStartFrames), kDropStartFrames - 1);
            // The strip holds three frames side by side, so a frame is pw / 3 wide and pw / 6
            // centres it on x. A phase of 0.5 picks k = 1, the middle frame.
            g->DrawImageStretched(picture,
                                  Rect(static_cast<int>(x - static_cast<float>(pw / 6)),
                                       static_cast<int>(y - static_cast<float>(ph / 2)), pw / 3, ph),
                                  Rect(pw / 3 * k, 0, pw / 3, ph));
        }
    }
    else if (y < drip->mBottom)
    {
        if (mDropImage != nullptr)
            g->DrawImageStretched(mDropImage.get(), static_cast<int>(x - 2), static_cast<int>(y - 4), 4, 8);
    }
    else if (mDropSplashImage != nullptr)
    {
        const float phase = drip->mPhase;
        // The splash fades out as it spreads: alpha goes from 255 at phase 0 to 0 at phase 1,
        // while m takes the size from one to two times the frame's.
        g->SetColor(Color(255, 255, 255, 255 - static_cast<int>(phase * 255)));
        const float m = phase + 1;
        const int fw = mDropSplashImage->GetWidth() / kDropSplashFrames;
        const int ph = mDropSplashImage->GetHeight();
        const float fwf = static_cast<float>(fw);
        const float phf = static_cast<float>(ph);
        // Multiplying by 11 rather than 12 keeps the frame index within 0 to 11 for phases up to
        // 1: phase 0.5 shows frame 5, and phase 1 shows the last one.
        g->DrawImageStretched(mDropSplashImage.get(),
                              Rect(static_cast<int>(x - fwf * m / 2), static_cast<int>(y - phf * m / 2),
                                   static_cast<int>(fwf * m), static_cast<int>(phf * m)),
                              Rect(fw * static_cast<int>(phase * 11), 0, fw, ph));
    }
    g->SetTintImages(false);
}

void EffectSystem::DrawDust(Graphics* g, int key, int layer, const float* layerOffsets)
{
    if (g == nullptr || !Is3D() || mSmokeImage == nullptr)
        return;
    g->SetTintImages(true);
    // The motes' colours are on their vertices; the context's colour is whatever an earlier draw
    // left, and would tint them again.
    g->SetColor(Color(255, 255, 255, 255));
    const float o = LayerOffset(layerOffsets, layer);
    // Filled from the front: skipped motes leave no gap, and count says how many triangles are
    // ready for the single draw call.
    TriVertex triangles[kDustMotes][3];
    int count = 0;
    for (const EffectMote& mote : mDustMotes)
    {
        if (mote.mKey != key || mote.mAge >= 1)
            continue;
        // Fades in over the first fifth of the life and out over the rest. Ages 0.1 and 0.6 both
        // give 0.5, so a strength of 80 becomes an alpha of 40.
        const float f = mote.mAge < 0.2f ? mote.mAge / 0.2f : (1 - mote.mAge) / 0.8f;
        const int alpha = static_cast<int>(static_cast<float>(mote.mStrength) * f);
        // Nothing to show; and a black mote's colour would read as "no vertex colour".
        if (alpha <= 0)
            continue;
        const std::uint32_t colour = VertexColour(mote.mRed, mote.mGreen, mote.mBlue, alpha);
        const float x = o + mote.mX;
        // One triangle 8 pixels wide and high stands in for a square, with the middle of the
        // texture's top edge at its tip.
        triangles[count][0] = {x, mote.mY - 4, 0.5f, 0, colour};
        triangles[count][1] = {x + 4, mote.mY + 4, 1, 1, colour};
        triangles[count][2] = {x - 4, mote.mY + 4, 0, 1, colour};
        ++count;
    }
    if (count > 0)
        g->DrawTriangles(mSmokeImage.get(), triangles, count);
    g->SetTintImages(false);
}

void EffectSystem::DrawRain(Graphics* g, float scrollX, float amount, float time, bool clouds)
{
    if (g == nullptr || mSmokeImage == nullptr || amount <= 0)
        return;
    DrawStreaks(*g, scrollX, amount);
    if (!clouds)
        return;
    if (Is3D())
        DrawPuffs(*g, scrollX, amount);
    else if (mCloudImage != nullptr)
        DrawCloudBand(*g, scrollX, amount, time);
}

// Each streak is a line 20 pixels right and 70 down, wrapping round a band 50 pixels wider than
// the screen on every side.
void EffectSystem::DrawStreaks(Graphics& g, float scrollX, float amount)
{
    const int n = Is3D() ? kRainStreaks : kRainStreaks / 2;
    // The amount sets how many streaks are drawn as well as their alpha. The cap keeps an amount
    // above 1 from reading past the streaks.
    const int k = std::min(static_cast<int>(amount * static_cast<float>(n)), n);
    const int alpha = static_cast<int>(amount * 40);
    const float w = static_cast<float>(ScreenWidth() + 100);
    const float h = static_cast<float>(ScreenHeight() + 100);
    for (int i = 0; i < k; ++i)
    {
        const RainStreak& streak = mRainStreaks[i];
        const int v = static_cast<int>(streak.mShade * 150);
        g.SetColor(Color(v, v, v + 30, alpha));
        // Adding 50 before the wrap and taking it off when drawing puts the jump outside the
        // screen. On a screen 1280 wide the period is 1380, so mX = 10 with scrollX = -100 gives
        // -40, wraps to 1340 and draws from 1290.
        const int x = static_cast<int>(EffectWrap(streak.mX + 50 + scrollX, w));
        const int y = static_cast<int>(EffectWrap(streak.mY + 50, h));
        g.DrawLine(x - 50, y - 50, x - 30, y + 20);
    }
}

void EffectSystem::DrawPuffs(Graphics& g, float scrollX, float amount)
{
    const std::uint32_t colour = VertexColour(200, 200, 200, static_cast<int>(amount * 70));
    const float w = static_cast<float>(ScreenWidth());
    // Each puff is a square made of two triangles.
    TriVertex triangles[2 * kCloudPuffs][3];
    int count = 0;
    for (const CloudPuff& puff : mCloudPuffs)
    {
        const float s = puff.mSize;
        // The centre runs from -s / 2 to w + 3s / 2, so an unturned square is off the screen at
        // both ends of the jump. For w = 1280 and s = 200 that is -100 to 1580.
        const float cx = EffectWrap(puff.mX + s / 2 + scrollX, w + 2 * s) - s / 2;
        const float cy = puff.mY;
        const float theta = puff.mRotation * std::numbers::pi_v<float> / 180;
        const float c = std::cos(theta);
        const float sn = std::sin(theta);
        const float half = s / 2;
        const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        TriVertex v[4];
        for (int i = 0; i < 4; ++i)
        {
            const float dx = corners[i][0];
            const float dy = corners[i][1];
            // With y growing downwards, a positive angle turns the square anticlockwise on the
            // screen. The texture coordinates are left at 0 here and set when the triangles are
            // built.
            v[i] = {cx + dx * c + dy * sn, cy + dy * c - dx * sn, 0, 0, colour};
        }
        // Both triangles share the diagonal from corner 0 to corner 2, so they meet without a gap.
        triangles[count][0] = {v[0].x, v[0].y, 0, 0, colour};
        triangles[count][1] = {v[1].x, v[1].y, 1, 0, colour};
        triangles[count][2] = {v[2].x, v[2].y, 1, 1, colour};
        ++count;
        triangles[count][0] = {v[0].x, v[0].y, 0, 0, colour};
        triangles[count][1] = {v[2].x, v[2].y, 1, 1, colour};
        triangles[count][2] = {v[3].x, v[3].y, 0, 1, colour};
        ++count;
    }
    g.DrawTriangles(mSmokeImage.get(), triangles, count);
}

// One band as wide as the screen, drawn twice side by side, scrolling at 30 pixels per second.
void EffectSystem::DrawCloudBand(Graphics& g, float scrollX, float amount, float time)
{
    const long long w = ScreenWidth();
    if (w <= 0)
        return;
    g.SetColor(Color(100, 100, 100, static_cast<int>(amount * 200)));
    g.SetTintImages(true);
    // Worked out in 64-bit integers, as the offset grows with time.
    const long long o = static_cast<long long>(scrollX + time * 30) + w;
    // The second remainder brings a negative scroll into 0 to w - 1. With w = 1280, scrollX = -100
    // and time = 10, o is 1480 and x1 is 200.
    const int x1 = static_cast<int>(((o % w) + w) % w);
    const int width = static_cast<int>(w);
    // The two rectangles meet at x1 and together cover the whole width: for x1 = 200 they start at
    // 200 and -1080.
    mCloudCopies[0].Draw(g, mCloudImage.get(), Rect(x1, 0, width, 400));
    mCloudCopies[1].Draw(g, mCloudImage.get(), Rect(x1 - width, 0, width, 400));
    g.SetTintImages(false);
}

} // namespace Tesk
