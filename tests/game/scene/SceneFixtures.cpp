/*
 * Turns a KivFileWriter's contents into a loaded scene, either straight from memory or through
 * files under a root folder that WorkingFolder makes current. Sheets are painted in memory, so
 * picture tests need no image files.
 */
#include "SceneFixtures.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>

namespace SceneTest
{

std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer, const std::string& name)
{
    auto scene = std::make_unique<Tesk::KivFile>(nullptr, name, false);
    std::vector<std::uint8_t> scr = writer.ScrBytes();
    std::vector<std::uint8_t> dat = writer.DatBytes();
    // The tables go in before the objects, whose records refer to names by index.
    scene->LoadTablesFromBytes(scr.data(), scr.size());
    scene->LoadObjectsFromBytes(dat.data(), dat.size());
    return scene;
}

std::unique_ptr<Tesk::MemoryImage> MakeSheet(int width, int height)
{
    auto image = std::make_unique<Tesk::MemoryImage>();
    image->Create(width, height);
    Fill(*image, 0, 0, width, height, 0);
    return image;
}

void Fill(Tesk::MemoryImage& image, int x, int y, int w, int h, std::uint32_t argb)
{
    std::uint32_t* bits = image.GetBits();
    // Nothing is clipped: the rectangle must lie inside the image, whose rows are taken to be
    // exactly its width apart.
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            bits[row * image.GetWidth() + column] = argb;
    image.NotifyBitsChanged();
}

std::string AsString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void WriteSceneFiles(const std::string& root, const std::string& scene, const Tesk::KivFileWriter& writer,
                     int variant)
{
    std::filesystem::path folder = std::filesystem::path(root) / "Data" / scene;
    std::filesystem::create_directories(folder);
    // Variant 2 of "hall" writes hall_2.dat in place of hall.dat, while the .scr keeps the plain
    // name.
    std::string dat = variant > 0 ? scene + "_" + std::to_string(variant) : scene;
    std::ofstream(folder / (scene + ".scr"), std::ios::binary) << AsString(writer.ScrBytes());
    std::ofstream(folder / (dat + ".dat"), std::ios::binary) << AsString(writer.DatBytes());
}

// The old folder is read in the initializer, before the body changes it for the whole process.
WorkingFolder::WorkingFolder(const std::string& root) : mPrevious(std::filesystem::current_path().string())
{
    std::filesystem::current_path(root);
}

WorkingFolder::~WorkingFolder()
{
    std::filesystem::current_path(mPrevious);
}

} // namespace SceneTest
