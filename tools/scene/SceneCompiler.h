#pragma once

#include "SceneDescription.h"

#include <string>

namespace SceneTool
{

// Packs the frame pictures of a parsed description into one sheet and writes
// root/Data/<scene>/<scene>.scr, .dat, .png (and <scene>_bg.png with a background). False with
// error set when a picture cannot be read, the sheet grows too large or a file cannot be written.
bool CompileScene(const SceneDescription& description, const std::string& root, DescriptionError& error);

} // namespace SceneTool
