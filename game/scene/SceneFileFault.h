#pragma once

#include <string>

namespace Tesk
{

class KivFile;

// What keeps a scene from being shown and left, in the words of the fatal error that names its
// file: its tables missing or unreadable ("Failed to load scene: Data/x/x.scr"), its objects
// missing or cut (".dat"), or the sheet its objects' frames are cut from missing or damaged where
// an object has no picture of its own to draw instead ("Failed to load image: Data/x/x"). Empty
// when none. A picture already loaded must have decoded; one not loaded yet is looked at in its
// file, not decoded (ImageLib::IsImageFileWhole). The black-and-white and background variants are
// decorations a scene can do without.
std::string SceneFileFault(const KivFile& scene);

} // namespace Tesk
