/*
 * Builds scenes and pictures in memory for the quad tests and records triangle blits. Frame
 * rectangles are written to table bytes and loaded back, so a test scene goes through the scene's
 * own loader without needing files.
 */
#include "QuadFixtures.h"

#include "KivFileWriter.h"

namespace QuadTest
{

std::unique_ptr<Tesk::KivFile> SceneWithFrames(const std::vector<Tesk::FrameRect>& frames)
{
    Tesk::KivFileWriter writer;
    std::vector<int> indexes;
    for (const Tesk::FrameRect& frame : frames)
        indexes.push_back(writer.AddFrameRect(frame));
    // One name holds all the frames, so a frame's number is its position in the caller's list.
    writer.AddName("obj", indexes);
    auto scene = std::make_unique<Tesk::KivFile>(nullptr, "quads", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    return scene;
}

std::unique_ptr<Tesk::MemoryImage> FilledImage(int width, int height, std::uint32_t argb)
{
    auto image = std::make_unique<Tesk::MemoryImage>();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int i = 0; i < width * height; ++i)
        bits[i] = argb;
    image->NotifyBitsChanged();
    return image;
}

void RecordingImage::BlitTriangles(Tesk::Image* src, const Tesk::TriVertex (*triangles)[3], int count,
                                   const Tesk::Rect* clip, const Tesk::Color* color, int drawMode, float tx,
                                   float ty, bool linearFilter)
{
    TriangleCall call;
    call.array = triangles;
    call.linearFilter = linearFilter;
    // Vertices are copied because the caller may refill its array for a later draw; the stored
    // pointer only serves to tell whether two calls used the same array.
    for (int i = 0; i < count; ++i)
        call.vertices.insert(call.vertices.end(), triangles[i], triangles[i] + 3);
    mCalls.push_back(std::move(call));
    MemoryImage::BlitTriangles(src, triangles, count, clip, color, drawMode, tx, ty, linearFilter);
}

std::uint32_t PixelAt(Tesk::MemoryImage& image, int x, int y)
{
    // Pixels are stored row by row, and the coordinates are not checked, so they must lie inside
    // the image.
    return image.GetBits()[y * image.GetWidth() + x];
}

} // namespace QuadTest
