// The cut-scenes' pictures (640 x 400): the video tool draws each clip from a sky, the sun or moon
// moving over it, and the land in front with its sky left clear.
#pragma once

#include <string>

namespace DirectorArt
{

// Writes intro_sky.png, intro_land.png, ending_sky.png and ending_garden.png into FOLDER; false
// when one cannot be written.
bool PaintCutScenes(const std::string& folder);

} // namespace DirectorArt
