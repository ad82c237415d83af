#pragma once

#include "FrameRect.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "TriVertex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QuadTest
{

// A scene without files or application whose frame table holds the given rectangles, in order.
std::unique_ptr<Tesk::KivFile> SceneWithFrames(const std::vector<Tesk::FrameRect>& frames);

// A picture of the given size, every pixel argb.
std::unique_ptr<Tesk::MemoryImage> FilledImage(int width, int height, std::uint32_t argb);

// One call of the triangle blit as the destination saw it.
struct TriangleCall
{
    std::vector<Tesk::TriVertex> vertices; // three per triangle
    const Tesk::TriVertex (*array)[3] = nullptr;
    bool linearFilter = false;
};

// A destination picture that records every triangle blit before drawing it.
class RecordingImage : public Tesk::MemoryImage
{
public:
    std::vector<TriangleCall> mCalls;

    void BlitTriangles(Tesk::Image* src, const Tesk::TriVertex (*triangles)[3], int count,
                       const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, float tx, float ty,
                       bool linearFilter) override;
};

std::uint32_t PixelAt(Tesk::MemoryImage& image, int x, int y);

} // namespace QuadTest
