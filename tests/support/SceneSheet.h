#pragma once

#include "ImageLib.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The sheet a generated scene's objects are cut from, one colour, side x side, its folders made
// first: a game refuses a screen whose objects have nothing to be drawn from. Ends the program
// when it cannot be written (benchmarks and fuzz targets have no test to fail).
inline void WriteSceneSheet(const std::filesystem::path& path, int side)
{
    std::filesystem::create_directories(path.parent_path());
    auto* pixels = new std::uint32_t[static_cast<std::size_t>(side) * side];
    std::fill(pixels, pixels + static_cast<std::size_t>(side) * side, 0xFF808080u);
    Tesk::ImageLib::Image sheet(side, side, pixels);
    if (!Tesk::ImageLib::WritePNG(path.string(), &sheet))
    {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}
