/*
 * Draws those particles of an emitter that belong to one owner and have not outlived its lifetime.
 * Given a sprite, the loop lends it each particle's colour, place, rotation and scale and lets it
 * draw itself. Otherwise the picture is tinted and drawn plain, stretched, or as a tumbling leaf
 * when the particle sways and the graphics are in 3D. Both ways shift x by the scene's offset for
 * the particle's layer.
 */
#include "Graphics.h"
#include "KivFile.h"
#include "ParticleEmitter.h"
#include "SceneObject.h"
#include "TriVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tesk
{

namespace
{

float LayerOffset(const KivFile* scene, int layer)
{
    return scene != nullptr ? scene->GetLayerOffset(layer) : 0.0f;
}

// Clamping comes before the shifts, so a value out of range cannot spill into the next channel:
// grey 300 with alpha 128 gives 0x80FFFFFF.
std::uint32_t VertexColor(int grey, int alpha)
{
    auto k = static_cast<std::uint32_t>(std::clamp(grey, 0, 255));
    auto a = static_cast<std::uint32_t>(std::clamp(alpha, 0, 255));
    return a << 24 | k << 16 | k << 8 | k;
}

// A leaf tumbling in 3D: a square picture as two textured triangles, or one frame of a strip of
// square frames.
void DrawTumbling(Graphics* g, Image* picture, const Particle& p, float o, int alpha)
{
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    if (h <= 0)
        return;
    const float x = p.mX + o;
    if (h == w)
    {
        // The turn follows x, so the leaf rotates as it drifts sideways: 314 units make about a
        // quarter turn.
        const float spin = p.mX * 0.005f;
        const float tumble = p.mVY * p.mAge * 0.05f;
        // Brightness runs from 70% edge-on to 100% face-on; only the red channel is used, as a
        // grey.
        const int k =
            static_cast<int>((std::fabs(std::cos(tumble)) * 0.3f + 0.7f) * static_cast<float>(p.mRed));
        const std::uint32_t color = VertexColor(k, alpha);
        const float side = static_cast<float>(h);
        TriVertex corner[4];
        for (int i = 0; i < 4; ++i)
        {
            // The corners sit at quarter turns on a circle of radius side, so a picture 32 high is
            // drawn with edges of about 45. The cosine of the tumble squashes it vertically.
            const float angle = spin + static_cast<float>(i) * std::numbers::pi_v<float> / 2;
            corner[i] = {side * std::cos(angle) + x, side * std::sin(angle) * std::cos(tumble) + p.mY, 0, 0,
                         color};
        }
        TriVertex triangles[2][3] = {{corner[0], corner[1], corner[2]}, {corner[0], corner[2], corner[3]}};
        const float uv[2][3][2] = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}};
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v)
            {
                triangles[t][v].u = uv[t][v][0];
                triangles[t][v].v = uv[t][v][1];
            }
        g->DrawTriangles(picture, triangles, 2);
        return;
    }
    // A strip narrower than high has no frame to show.
    const int count = w / h;
    if (count <= 0)
        return;
    // The age is at most the lifetime; the clamp only keeps the cast defined.
    const float ticks = std::clamp(p.mAge * 20, 0.0f, 1e9f);
    // Twenty frames pass per unit of age. A 128 by 32 strip has 4 frames: age 0.25 gives tick 5,
    // frame 1, or frame 2 when flipped.
    int n = static_cast<int>(ticks) % count;
    if (p.mFlip)
        n = count - n - 1;
    const int d = p.mSize * h / 100;
    g->DrawImageStretched(picture,
                          Rect(static_cast<int>(p.mX - static_cast<float>(d / 2) + o),
                               static_cast<int>(p.mY - static_cast<float>(d / 2)), d, d),
                          Rect(n * h, 0, h, h));
}

} // namespace

void ParticleEmitter::Draw(Graphics* g, SceneObject* sprite, Image* picture, KivFile* scene,
                           SceneObject* owner)
{
    // Ages are divided by the lifetime: particles of an emitter without one show nothing.
    if (mAlpha == 0 || g == nullptr || !(mLifetime > 0))
        return;
    const float pi = std::numbers::pi_v<float>;
    const float life = mLifetime;
    if (sprite != nullptr)
    {
        // Kept both as a factor for each particle and for restoring afterwards, because the loop
        // overwrites the sprite's alpha. The other borrowed fields stay as the last particle left
        // them.
        const float kept = sprite->mAlpha;
        for (const Particle& p : mParticles)
        {
            // The negated comparison also skips an age that is not a number.
            if (!(p.mAge <= life) || p.mOwner != owner)
                continue;
            const float alpha = static_cast<float>(p.mAlpha);
            // Fades evenly over the whole life: alpha 200 at age 1 of 4 gives 150.
            const float a = mFadeOut ? alpha - p.mAge * alpha / life : alpha;
            // Half a sine wave: nothing at birth, 100 at mid-life, nothing at the end.
            float scale = mPulse ? std::sin(p.mAge / life * pi) * 100 : 100.0f;
            if (mFadeOut && p.mAge < 0.1f)
                scale = scale * p.mAge / 0.1f;
            sprite->mRed = p.mRed;
            sprite->mGreen = p.mGreen;
            sprite->mBlue = p.mBlue;
            sprite->mAlpha = a * kept / 255;
            sprite->mX = p.mX + LayerOffset(scene, p.mLayer);
            sprite->mY = p.mY;
            sprite->mRotation = p.mRotation;
            sprite->mScale = scale;
            sprite->InvalidateQuad();
            sprite->Draw(g, picture, scene);
        }
        sprite->mAlpha = kept;
        return;
    }
    if (picture == nullptr)
        return;
    const float w = static_cast<float>(picture->GetWidth());
    const float h = static_cast<float>(picture->GetHeight());
    const float half = life / 2;
    // Must be paired with the switch back below, so the loop has no early return.
    g->SetTintImages(true);
    for (const Particle& p : mParticles)
    {
        if (!(p.mAge <= life) || p.mOwner != owner)
            continue;
        const float o = LayerOffset(scene, p.mLayer);
        int a = static_cast<int>(mAlpha);
        // Unlike with a sprite, the fade starts at half-life and uses the emitter's alpha: 200 at
        // age 3 of 4 gives 100.
        if (mFadeOut && p.mAge > half)
            a = static_cast<int>(mAlpha - (p.mAge - half) * mAlpha / half);
        g->SetColor(Color(p.mRed, p.mGreen, p.mBlue, a));
        mScale = mPulse ? std::sin(p.mAge / life * pi) * 100 : 100.0f;
        // Without 3D a swaying particle only changes its height, between none and full.
        const float e = p.mSway ? std::fabs(std::sin(5 * p.mAge)) : 1.0f;
        if (p.mSway && g->mIs3D)
            DrawTumbling(g, picture, p, o, a);
        else if (mScale != 100 || e != 1)
            g->DrawImageStretched(picture, static_cast<int>(p.mX - w * mScale / 200 + o),
                                  static_cast<int>(p.mY - h * mScale * e / 200),
                                  static_cast<int>(w * mScale / 100), static_cast<int>(h * mScale * e / 100));
        else
            g->DrawImage(picture, static_cast<int>(p.mX - static_cast<float>(picture->GetWidth() / 2) + o),
                         static_cast<int>(p.mY - static_cast<float>(picture->GetHeight() / 2)));
    }
    g->SetTintImages(false);
}

} // namespace Tesk
