#pragma once

#include "KivFile.h"
#include "KivFileWriter.h"
#include "MemoryImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest
{

// A scene without files or application, filled from the writer's bytes.
std::unique_ptr<Tesk::KivFile> LoadScene(const Tesk::KivFileWriter& writer,
                                         const std::string& name = "fixture");

// A transparent sheet with filled rectangles.
std::unique_ptr<Tesk::MemoryImage> MakeSheet(int width, int height);
void Fill(Tesk::MemoryImage& image, int x, int y, int w, int h, std::uint32_t argb);

std::string AsString(const std::vector<std::uint8_t>& bytes);

// Puts Data/<scene>/<scene>.scr and .dat (and the .dat of a variant when variant > 0) under root.
void WriteSceneFiles(const std::string& root, const std::string& scene, const Tesk::KivFileWriter& writer,
                     int variant = 0);

// Makes root the working folder for its lifetime, so that scenes load from root/Data.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& root);
    ~WorkingFolder();

private:
    std::string mPrevious;
};

} // namespace SceneTest
