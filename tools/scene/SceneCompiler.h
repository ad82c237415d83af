#pragma once

#include "ImageLib.h"
#include "SceneDescription.h"

#include <string>

namespace SceneTool
{

// Packs the frame pictures of a parsed description into one sheet and writes
// root/Data/<scene>/<scene>.scr, .dat, .png (and <scene>_bg.png with a background), the pictures
// packed as `packing` says. False with error set when a picture cannot be read, the sheet grows too
// large or a file cannot be written.
bool CompileScene(const SceneDescription& description, const std::string& root, DescriptionError& error,
                  Tesk::ImageLib::PngPacking packing = Tesk::ImageLib::PngPacking::Smallest);

} // namespace SceneTool
