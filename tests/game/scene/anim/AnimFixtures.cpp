/*
 * Builds scenes in memory for the animation tests, loading the tables before the objects that
 * index into them.
 */
#include "AnimFixtures.h"

#include <vector>

namespace AnimTest
{

std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer)
{
    auto scene = std::make_unique<Tesk::KivFile>(nullptr, "anim", false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    return scene;
}

std::unique_ptr<Tesk::KivFile> OneObjectScene(int frameCount)
{
    Tesk::KivFileWriter writer;
    std::vector<int> frames;
    for (int i = 0; i < frameCount; ++i)
    {
        // Frames lie side by side: with four of them, frame 3 spans x 30 to 40. Coordinates are
        // 16-bit, which limits frameCount to 3276.
        auto x = static_cast<std::int16_t>(i * 10);
        frames.push_back(writer.AddFrameRect({x, 0, static_cast<std::int16_t>(x + 10), 20}));
    }
    int name = writer.AddName("obj", frames);
    // Fields not set here keep the record's defaults.
    Tesk::SceneObjectRecord record;
    record.x = 100;
    record.y = 50;
    record.nameId = static_cast<std::uint16_t>(name);
    writer.AddObject(record);
    return LoadScene(writer);
}

} // namespace AnimTest
