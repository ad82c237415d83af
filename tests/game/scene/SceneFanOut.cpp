/*
 * Writes a chain of scene folders in which every object of one scene names the next, and counts
 * the nested scenes of a loaded one recursively. With 2 levels and width 3, fan0 nests 3 scenes
 * and each of those 3 more, so the count below fan0 is 12.
 */
#include "SceneFanOut.h"

#include "KivFileWriter.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace SceneTest
{

namespace
{

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

void WriteFanOutScenes(const std::string& root, int levels, int width)
{
    // The bound is inclusive: 2 levels write three folders, fan0 to fan2.
    for (int level = 0; level <= levels; ++level)
    {
        Tesk::KivFileWriter writer;
        writer.AddFrameRect({0, 0, 8, 8});
        writer.AddName(level < levels ? "KIV_fan" + std::to_string(level + 1) : "plain", {0});
        for (int i = 0; i < (level < levels ? width : 1); ++i)
            writer.AddObject({.x = static_cast<std::int16_t>(i * 10), .nameId = 0});
        std::string scene = "fan" + std::to_string(level);
        std::filesystem::path folder = std::filesystem::path(root) / "Data" / scene;
        std::filesystem::create_directories(folder);
        WriteBytes(folder / (scene + ".scr"), writer.ScrBytes());
        WriteBytes(folder / (scene + ".dat"), writer.DatBytes());
    }
}

int CountNestedScenes(const Tesk::KivFile& scene)
{
    int count = 0;
    for (const auto& object : scene.mObjects)
        if (object->mSubScene != nullptr)
            count += 1 + CountNestedScenes(*object->mSubScene);
    return count;
}

} // namespace SceneTest
