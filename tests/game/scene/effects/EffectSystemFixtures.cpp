/*
 * Implements a picture that notes each line, stretch and triangle call before passing it to
 * MemoryImage, so a test can check both the arguments and the pixels. It also builds the
 * application and effect system pair that the tests drive.
 */
#include "EffectSystemFixtures.h"

#include "EffectFixtures.h"

namespace EffectTest
{

void RecordingImage::DrawLine(double x1, double y1, double x2, double y2, const Tesk::Color* color,
                              int drawMode)
{
    lines.push_back({x1, y1, x2, y2, *color});
    MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
}

void RecordingImage::BlitStretched(Tesk::Image* src, const Tesk::Rect* destRect, const Tesk::Rect* srcRect,
                                   const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, bool fast)
{
    stretches.push_back({src, *destRect, *srcRect, *color});
    MemoryImage::BlitStretched(src, destRect, srcRect, clip, color, drawMode, fast);
}

void RecordingImage::BlitTriangles(Tesk::Image* src, const Tesk::TriVertex (*triangles)[3], int count,
                                   const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, float tx,
                                   float ty, bool linearFilter)
{
    Triangles call{src, {}};
    // The triangles are flattened, three vertices each, so triangle i starts at index 3 * i and
    // two triangles give six vertices.
    for (int i = 0; i < count; ++i)
        call.vertices.insert(call.vertices.end(), triangles[i], triangles[i] + 3);
    triangleCalls.push_back(std::move(call));
    MemoryImage::BlitTriangles(src, triangles, count, clip, color, drawMode, tx, ty, linearFilter);
}

// The app is declared first: the effect system is built on a reference to it and is destroyed
// before it.
EffectRig::EffectRig(bool is3D, int width, int height)
    : app(MakeApp(is3D, width, height)), effects(std::make_unique<Tesk::EffectSystem>(*app))
{
}

std::unique_ptr<Tesk::Image> Picture(int width, int height, std::uint32_t argb)
{
    return MakeImage(width, height, argb);
}

} // namespace EffectTest
