// Scene loading from untrusted bytes: a 4-byte little-endian length L, then L bytes of ".scr",
// then the ".dat". The same two files are also the scenes n1 to n4 that "KIV_n1" to "KIV_n4"
// objects nest. The loaded scene is hit-tested and sampled over a small sheet, updated, and
// loaded again.
#include "FuzzWorkFolder.h"
#include "HitTest.h"
#include "KivFile.h"
#include "MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tesk;

namespace
{

// A working folder of this process, in memory when it can be, holding Data/n1 to Data/n4.
void WriteNestedScenes(const std::uint8_t* scr, std::size_t scrSize, const std::uint8_t* dat,
                       std::size_t datSize)
{
    static const bool ready = [] {
        std::filesystem::current_path(FuzzWorkFolder());
        return true;
    }();
    static_cast<void>(ready);
    for (int n = 1; n <= 4; ++n)
    {
        std::string scene = "n" + std::to_string(n);
        std::filesystem::create_directories("Data/" + scene);
        std::string base = "Data/" + scene + "/" + scene;
        std::ofstream(base + ".scr", std::ios::binary)
            .write(reinterpret_cast<const char*>(scr), static_cast<std::streamsize>(scrSize));
        std::ofstream(base + ".dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(dat), static_cast<std::streamsize>(datSize));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::size_t scrSize =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
    data += 4;
    size -= 4;
    if (scrSize > size)
        scrSize = size;

    WriteNestedScenes(data, scrSize, data + scrSize, size - scrSize);
    KivFile scene(nullptr, "fuzz", false);
    scene.LoadTablesFromBytes(data, scrSize);
    scene.LoadObjectsFromBytes(data + scrSize, size - scrSize);

    static MemoryImage* const sheet = [] {
        auto* image = new MemoryImage();
        image->Create(48, 40);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < 48 * 40; ++i)
            bits[i] = (i % 7 == 0) ? 0 : 0xFF000000u | static_cast<std::uint32_t>(i);
        return image;
    }();
    Image* picture = sheet;
    scene.mSheet.reset(sheet);

    for (int y = -20; y <= 60; y += 40)
        for (int x = -20; x <= 60; x += 40)
            scene.HitTest(x, y, (x + y) & 7);
    for (int frame = -1; frame <= scene.mFrameRectCount && frame < 64; ++frame)
        SampleFramePixel(frame, frame, frame / 2, picture, &scene, true);
    for (unsigned i = 0; i < scene.mObjects.size() && i < 64; ++i)
    {
        scene.FindObject(scene.GetObjectName(i));
        scene.GetObjectWidth(i);
        scene.SetObjectFrame(i, static_cast<int>(i) * 7919 - 30000);
        scene.mObjects[i]->SamplePixel(static_cast<int>(i), 3, picture, &scene, false);
    }
    if (!scene.mObjects.empty())
        scene.BringObjectToFront(0);
    scene.Update(1);
    scene.LoadObjectsFromBytes(data + scrSize, size - scrSize);
    scene.Update(30);
    // The sheet is shared by every run.
    static_cast<void>(scene.mSheet.release());
    return 0;
}
