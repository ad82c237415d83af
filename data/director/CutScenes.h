// The cut-scenes' pictures (1280 x 800, the game's own size): the video tool draws each clip from a
// sky, the sun or moon in its halo moving over it, and the land in front with its sky left clear;
// and the extras' video (320 x 200): a frozen lake with its title, and two layers of falling snow.
#pragma once

#include <string>

namespace DirectorArt
{

// Writes intro_sky.png, intro_sun.png, intro_land.png, ending_sky.png, ending_moon.png,
// ending_garden.png, frozen_lake.png, frozen_snow_far.png and frozen_snow_near.png into FOLDER;
// false when one cannot be written.
bool PaintCutScenes(const std::string& folder);

} // namespace DirectorArt
