/*
 * Builds what the effect tests draw with and measure by, in memory: an application, a scene,
 * pictures and pixel comparisons. MakeScene serialises its objects through a KivFileWriter and
 * loads the bytes back, so the scene is filled by its ordinary loading calls. MakeImage creates
 * the pictures and FillImage paints them; the coded sheets are painted a row or a column at a
 * time, in colours whose steps are wider than the tolerance of SameColour.
 */
#include "EffectFixtures.h"

#include "KivFileWriter.h"

#include <cstdio>

namespace EffectTest
{

std::unique_ptr<Tesk::TeskAppBase> MakeApp(bool is3D, int width, int height)
{
    auto app = std::make_unique<Tesk::TeskAppBase>();
    app->mWidth = width;
    app->mHeight = height;
    // The application deletes its display interface.
    app->mDDInterface = new FakeDisplay(app.get(), is3D);
    return app;
}

std::unique_ptr<Tesk::KivFile> MakeScene(const std::vector<ObjectSpec>& objects, Tesk::TeskAppBase* app)
{
    Tesk::KivFileWriter writer;
    for (const ObjectSpec& spec : objects)
    {
        int frame = writer.AddFrameRect(spec.frame);
        int name = writer.AddName(spec.name, {frame});
        Tesk::SceneObjectRecord record;
        // Positions are narrowed to 16 bits, so a spec has to stay within -32768 to 32767.
        record.x = static_cast<std::int16_t>(spec.x);
        record.y = static_cast<std::int16_t>(spec.y);
        record.nameId = static_cast<std::uint16_t>(name);
        writer.AddObject(record);
    }
    auto scene = std::make_unique<Tesk::KivFile>(nullptr, "effects", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    scene->mApp = app;
    return scene;
}

std::unique_ptr<Tesk::MemoryImage> MakeImage(int width, int height, std::uint32_t argb)
{
    auto image = std::make_unique<Tesk::MemoryImage>();
    image->Create(width, height);
    FillImage(*image, 0, 0, width, height, argb);
    return image;
}

// The rectangle is not clipped and must lie inside the picture; a width or height of 0 writes
// nothing.
void FillImage(Tesk::MemoryImage& image, int x, int y, int w, int h, std::uint32_t argb)
{
    std::uint32_t* bits = image.GetBits();
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            bits[row * image.GetWidth() + column] = argb;
    image.NotifyBitsChanged();
}

std::uint32_t PixelAt(Tesk::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.GetWidth() + x];
}

testing::AssertionResult SameColour(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = static_cast<int>(actual >> shift & 0xFF);
        int e = static_cast<int>(expected >> shift & 0xFF);
        // 0x80 against 0x81 passes in either order; 0x80 against 0x82 fails.
        if (a - e > 1 || e - a > 1)
        {
            char text[48];
            std::snprintf(text, sizeof text, "0x%08X is not 0x%08X", actual, expected);
            return testing::AssertionFailure() << text;
        }
    }
    return testing::AssertionSuccess();
}

// The low six bits of the row go to green and the rest to red: row 70 is 6 and 1, giving
// 0xFF041840. Rows 0 to 4095 get different colours.
std::uint32_t RowColour(int row)
{
    return 0xFF000040u | static_cast<std::uint32_t>(row & 63) << 10 |
           static_cast<std::uint32_t>(row >> 6) << 18;
}

// Red and green swap roles here: column 70 gives 0xFF180480.
std::uint32_t ColumnColour(int column)
{
    return 0xFF000080u | static_cast<std::uint32_t>(column & 63) << 18 |
           static_cast<std::uint32_t>(column >> 6) << 10;
}

std::unique_ptr<Tesk::MemoryImage> RowCodedSheet(int width, int height)
{
    auto sheet = MakeImage(width, height, 0);
    for (int row = 0; row < height; ++row)
        FillImage(*sheet, 0, row, width, 1, RowColour(row));
    return sheet;
}

std::unique_ptr<Tesk::MemoryImage> ColumnCodedSheet(int width, int height)
{
    auto sheet = MakeImage(width, height, 0);
    for (int column = 0; column < width; ++column)
        FillImage(*sheet, column, 0, 1, height, ColumnColour(column));
    return sheet;
}

// The image is declared before g, so it exists when g takes its pointer and is destroyed after g.
Canvas::Canvas(int width, int height, std::uint32_t argb)
    : image(MakeImage(width, height, argb)), g(std::make_unique<Tesk::Graphics>(image.get()))
{
}

} // namespace EffectTest
