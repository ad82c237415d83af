/*
 * Draws effects for single scene objects with the pictures, particles and video frames held by the
 * scene's EffectSystem. Dust and rain glints pick a random point of the object's box, read its
 * picture there and spawn a particle in that colour, then draw the particles filed under the
 * object's mIndex. Snow dust instead keeps a list of visible pixels in the object and picks from
 * it. Rainfall and smoke draw emitters that the object already carries, while stucco and aurora
 * stretch whole pictures over its box. The image draws switch tinting on and must switch it off
 * again before they return.
 */
#include "KivFileSystemEffects.h"

#include "ClassicRandom.h"
#include "EffectSystem.h"
#include "Graphics.h"
#include "KivFile.h"
#include "SceneEffectHelpers.h"
#include "SceneObjectKind.h"

#include <algorithm>
#include <cstdint>

namespace Tesk
{

namespace
{

constexpr int kStuccoFrames = 22;
// With 22 frames in 11 columns the picture is read as two rows of 78 by 225 cells, an area of 858
// by 450 pixels.
constexpr int kStuccoColumns = 11;
constexpr int kStuccoFrameWidth = 78;
constexpr int kStuccoFrameHeight = 225;
// A snow-dust picture is a map of this screen.
constexpr int kSnowMapWidth = 1280;
constexpr int kSnowMapHeight = 800;

// The picture the object's pixels are sampled from: the scene's sheet, else its own picture
// (loaded when still missing).
Image* SamplePicture(KivFile& scene, SceneObject& object)
{
    return scene.mSheet != nullptr ? scene.mSheet.get() : scene.OwnPicture(object);
}

// A point of an object's box, in scene pixels.
struct BoxPoint
{
    int x;
    int y;
};

// Picks a random point of the object's box (x drawn first, then y) and reads the colour of its
// picture there; false, drawing no random number, for an object without an area.
bool SampleRandomPoint(KivFile& scene, SceneObject& object, BoxPoint& point, std::uint32_t& pixel)
{
    const auto index = static_cast<unsigned>(object.mIndex);
    const int ow = scene.GetObjectWidth(index);
    const int oh = scene.GetObjectHeight(index);
    // This must come before the draws below, which take a remainder by the width and the height.
    if (ow <= 0 || oh <= 0)
        return false;
    // A box 10 wide gives offsets from -5 to 4 around the object's x.
    point.x =
        static_cast<int>(static_cast<float>(ClassicRand() % ow) + object.mX - static_cast<float>(ow / 2));
    point.y =
        static_cast<int>(static_cast<float>(ClassicRand() % oh) + object.mY - static_cast<float>(oh / 2));
    // The layer offset is added only for the lookup; the point handed back stays without it,
    // because the draw calls receive the layer offsets themselves.
    const int x = static_cast<int>(static_cast<float>(point.x) + scene.GetLayerOffset(object.mLayer));
    pixel = static_cast<std::uint32_t>(
        object.SamplePixel(x, point.y, SamplePicture(scene, object), &scene, true));
    return true;
}

// The shift selects the channel: 24 for alpha, 16 for red, 8 for green and 0 for blue.
int Channel(std::uint32_t argb, int shift)
{
    return static_cast<int>(argb >> shift & 0xFF);
}

} // namespace

void DrawStucco(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr || effects->mStuccoImage == nullptr)
        return;
    const float stage = object.mEffectParam;
    // The stage runs through the frames: 0.5 gives frame 11, the first cell of the second row, and
    // 1.0 gives 22, which is past the end and draws nothing.
    const int k = static_cast<int>(stage * kStuccoFrames);
    // Fallen: nothing is left to draw.
    if (k < 0 || k >= kStuccoFrames)
        return;
    g->SetTintImages(true);
    // Scene alpha, object alpha and stage multiply: 255, 255 and 0.5 give 127.
    g->SetColor(Color(255, 255, 200,
                      static_cast<int>(static_cast<float>(scene.mAlpha) * object.mAlpha / 255 * stage)));
    const int w =
        static_cast<int>(static_cast<float>(scene.GetFrameWidth(object.mFrame)) * object.mScale / 100);
    const int h =
        static_cast<int>(static_cast<float>(scene.GetFrameHeight(object.mFrame)) * object.mScale / 100);
    // The picture is drawn 2 * w wide, so starting a full w to the left centres it on the object.
    const int x = static_cast<int>(object.mX - static_cast<float>(w) + static_cast<float>(scene.mOriginX) +
                                   scene.GetLayerOffset(object.mLayer));
    const int y =
        static_cast<int>(object.mY - static_cast<float>(h / 2) + static_cast<float>(scene.mOriginY));
    g->DrawImageStretched(effects->mStuccoImage.get(), Rect(x, y, 2 * w, h),
                          Rect(k % kStuccoColumns * kStuccoFrameWidth,
                               k / kStuccoColumns * kStuccoFrameHeight, kStuccoFrameWidth,
                               kStuccoFrameHeight));
    g->SetTintImages(false);
}

void DrawDripSource(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr)
        return;
    // The source spans the object from top to bottom: at y 100 with a height of 41, half is 20 and
    // the span is 80 to 120.
    const int half = scene.GetObjectHeight(static_cast<unsigned>(object.mIndex)) / 2;
    effects->AddDripSource(object.mIndex, static_cast<int>(object.mX),
                           static_cast<int>(object.mY - static_cast<float>(half)),
                           static_cast<int>(object.mY + static_cast<float>(half)), object.mLayer);
    effects->DrawDrips(g, object.mIndex, scene.mLayerOffsets);
}

void DrawAreaDust(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr)
        return;
    BoxPoint point{};
    std::uint32_t p = 0;
    // A fully transparent pixel spawns nothing, but the motes already in the air are still drawn
    // below. A mote takes two thirds of the pixel's alpha, so 255 becomes 170.
    if (SampleRandomPoint(scene, object, point, p) && Channel(p, 24) > 0)
        effects->SpawnDust(point.x, point.y, object.mIndex, Channel(p, 16), Channel(p, 8), Channel(p, 0),
                           Channel(p, 24) * 2 / 3);
    effects->DrawDust(g, object.mIndex, object.mLayer, scene.mLayerOffsets);
}

void DrawRainfall(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr || !DisplayIs3D(scene))
        return;
    // The two emitters are independent, and either may be missing.
    if (object.mEmitter != nullptr)
        object.mEmitter->Draw(g, nullptr, effects->mWaterImage.get(), &scene, nullptr);
    if (object.mSplashEmitter != nullptr)
        object.mSplashEmitter->Draw(g, nullptr, effects->mDustImage.get(), &scene, nullptr);
}

void DrawAreaSmoke(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr || object.mEmitter == nullptr)
        return;
    object.mEmitter->Draw(g, nullptr, effects->mSmokeSmallImage.get(), &scene, nullptr);
}

void DrawAurora(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr)
        return;
    // The update comes first, so that the newer frame and the blend read below belong to the same
    // step as the older frame.
    Image* older = effects->UpdateAurora();
    if (older == nullptr)
        return;
    Image* newer = effects->GetAuroraFrame();
    const int w =
        static_cast<int>(static_cast<float>(scene.GetFrameWidth(object.mFrame)) * object.mScale / 100);
    const int h =
        static_cast<int>(static_cast<float>(scene.GetFrameHeight(object.mFrame)) * object.mScale / 100);
    // Unlike the stucco, the aurora adds no layer offset, so it does not scroll with the object's
    // layer.
    const Rect dest(
        static_cast<int>(object.mX - static_cast<float>(w / 2) + static_cast<float>(scene.mOriginX)),
        static_cast<int>(object.mY - static_cast<float>(h / 2) + static_cast<float>(scene.mOriginY)), w, h);
    // Taken from the older frame but used for both draws, so the two frames need the same size.
    const Rect source(0, 0, older->GetWidth(), older->GetHeight());
    const float blend = effects->GetAuroraBlend();
    g->SetTintImages(true);
    if (newer != nullptr)
    {
        // The newer frame goes down first at full alpha and the older one covers it with what is
        // left of its own: a blend of 0.25 gives the older an alpha of 192. Swapping the draws
        // would hide the older frame.
        g->SetColor(Color(100, 100, 255, 255));
        g->DrawImageStretched(newer, dest, source);
    }
    g->SetColor(Color(100, 100, 255, 255 - static_cast<int>(blend * 255)));
    g->DrawImageStretched(older, dest, source);
    g->SetTintImages(false);
}

void SpawnObjectSnowDust(KivFile& scene, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    if (effects == nullptr)
        return;
    const auto index = static_cast<unsigned>(object.mIndex);
    const int ow = scene.GetObjectWidth(index);
    const int oh = scene.GetObjectHeight(index);
    if (ow <= 0 || oh <= 0)
        return;
    // The scan runs only while the list is empty. Later calls reuse the list, and nothing here
    // refreshes it when the object moves or changes its frame.
    if (object.mBrightPixels.empty())
    {
        const ScenePixels pixels = ScenePixels::Of(SamplePicture(scene, object));
        // A picture larger than the screen it maps is read on a grid of the screen's size.
        const int columns = std::min(ow, kSnowMapWidth);
        const int rows = std::min(oh, kSnowMapHeight);
        for (int row = 0; row < rows; ++row)
        {
            const int j = static_cast<int>(static_cast<long long>(row) * oh / rows);
            for (int column = 0; column < columns; ++column)
            {
                const int q = static_cast<int>(static_cast<long long>(column) * ow / columns);
                const auto p = static_cast<std::uint32_t>(object.SamplePixel(
                    static_cast<int>(object.mX + static_cast<float>(q - ow / 2)),
                    static_cast<int>(object.mY + static_cast<float>(j - oh / 2)), pixels, &scene, true));
                // Nearly transparent pixels, with an alpha of 10 or less, give no flakes.
                if (Channel(p, 24) <= 10)
                    continue;
                // Positions are stretched from the object's box to the 1280 by 800 map: column 100
                // of a box 640 wide lands at 200.
                object.mBrightPixels.push_back(BrightPixel{
                    static_cast<std::int32_t>(static_cast<long long>(q) * kSnowMapWidth / ow),
                    static_cast<std::int32_t>(static_cast<long long>(j) * kSnowMapHeight / oh),
                    static_cast<std::uint8_t>(Channel(p, 16)), static_cast<std::uint8_t>(Channel(p, 8)),
                    static_cast<std::uint8_t>(Channel(p, 0)),
                    static_cast<std::uint8_t>(Channel(p, 24) * 2 / 3)});
            }
        }
    }
    // An empty list must stop here, since its size is the divisor of the random pick below.
    if (object.mBrightPixels.empty())
        return;
    const BrightPixel& pixel =
        object.mBrightPixels[static_cast<std::size_t>(ClassicRand()) % object.mBrightPixels.size()];
    effects->SpawnSnowDust(pixel.x, pixel.y, pixel.red, pixel.green, pixel.blue, pixel.alpha);
}

void DrawRainGlints(KivFile& scene, Graphics* g, SceneObject& object)
{
    EffectSystem* effects = scene.mEffects;
    const bool wet = object.mZLayer || object.mKind == KIND_WATER || object.mKind == KIND_RAINDROP;
    // At a rain of 0.5 or less the function also skips drawing, so glints spawned earlier are not
    // shown either.
    if (!wet || effects == nullptr || !(scene.mRain > 0.5f))
        return;
    BoxPoint point{};
    std::uint32_t p = 0;
    if (SampleRandomPoint(scene, object, point, p) && Channel(p, 24) > 0)
    {
        // Full alpha at a rain of 1 gives 191. The cap matters for stronger rain, as a value above
        // 255 would lose its top bits in the shift.
        const auto alpha = static_cast<std::uint32_t>(
            std::min(static_cast<int>(static_cast<float>(Channel(p, 24)) * 0.75f * scene.mRain), 255));
        // Halving before adding keeps each channel within its byte: red and green reach at most
        // 197 and blue 167, so none spills into its neighbour.
        const std::uint32_t colour = alpha << 24 | static_cast<std::uint32_t>(Channel(p, 16) / 2 + 70) << 16 |
                                     static_cast<std::uint32_t>(Channel(p, 8) / 2 + 70) << 8 |
                                     static_cast<std::uint32_t>(Channel(p, 0) / 2 + 40);
        effects->SpawnGlint(point.x, point.y, object.mIndex, colour);
        effects->SpawnGlint(point.x, point.y, object.mIndex, colour);
    }
    effects->DrawGlints(g, object.mIndex, scene.mLayerOffsets, scene.mZParam, scene.mRain);
}

} // namespace Tesk
