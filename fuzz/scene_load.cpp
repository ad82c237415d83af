// Scene loading from untrusted bytes: a 4-byte little-endian length L, then L bytes of ".scr",
// then the ".dat". The loaded scene is also hit-tested and sampled over a small sheet.
#include "HitTest.h"
#include "KivFile.h"
#include "MemoryImage.h"

#include <cstddef>
#include <cstdint>

using namespace Tesk;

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
    // The sheet is shared by every run.
    static_cast<void>(scene.mSheet.release());
    return 0;
}
