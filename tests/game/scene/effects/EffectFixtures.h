#pragma once

#include "DDInterface.h"
#include "FrameRect.h"
#include "Graphics.h"
#include "KivFile.h"
#include "MemoryImage.h"
#include "TeskAppBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace EffectTest
{

// A display interface that only says whether it draws in 3D.
class FakeDisplay : public Tesk::DDInterface
{
public:
    FakeDisplay(Tesk::TeskAppBase* app, bool is3D) : DDInterface(app) { mIs3D = is3D; }
    void DeleteImageTexture(Tesk::MemoryImage*) override {}
};

// An application with a logical screen of width x height whose display draws in 3D or not.
std::unique_ptr<Tesk::TeskAppBase> MakeApp(bool is3D, int width, int height);

// One name per object, each owning one frame rectangle; the object stands at (x, y).
struct ObjectSpec
{
    std::string name;
    Tesk::FrameRect frame;
    int x = 0;
    int y = 0;
};

// A scene without files, whose objects (indexes in order) are the given ones; app may be null.
std::unique_ptr<Tesk::KivFile> MakeScene(const std::vector<ObjectSpec>& objects, Tesk::TeskAppBase* app);

// A picture of one colour; transparent black for argb 0.
std::unique_ptr<Tesk::MemoryImage> MakeImage(int width, int height, std::uint32_t argb);
void FillImage(Tesk::MemoryImage& image, int x, int y, int w, int h, std::uint32_t argb);
std::uint32_t PixelAt(Tesk::MemoryImage& image, int x, int y);

// Blits round each channel by at most one: colours match when every channel does within one.
testing::AssertionResult SameColour(std::uint32_t actual, std::uint32_t expected);

// Opaque colours that tell a sheet's rows or columns apart (channels in steps of 4).
std::uint32_t RowColour(int row);
std::uint32_t ColumnColour(int column);
// A sheet whose pixel in row r is RowColour(r) (or column c is ColumnColour(c)).
std::unique_ptr<Tesk::MemoryImage> RowCodedSheet(int width, int height);
std::unique_ptr<Tesk::MemoryImage> ColumnCodedSheet(int width, int height);

// A canvas and a drawing context over it.
struct Canvas
{
    std::unique_ptr<Tesk::MemoryImage> image;
    std::unique_ptr<Tesk::Graphics> g;

    Canvas(int width, int height, std::uint32_t argb = 0);
    std::uint32_t At(int x, int y) const { return PixelAt(*image, x, y); }
};

} // namespace EffectTest
