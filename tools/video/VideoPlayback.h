#pragma once

#include <string>
#include <vector>

namespace VideoTool
{

struct PlaybackOptions
{
    // The folder holding Video/<name>.ogg and its files (made current while playing).
    std::string folder = ".";
    std::string name;
    // Times (seconds from the start of the cut-scene) at which the screen is written.
    std::vector<double> seconds;
    std::string outFolder = ".";
    int width = 640;
    int height = 400;
};

// Plays the cut-scene headless through the game's cut-scene player, in updates of 10 ms with a
// draw after each, and writes the screen as <outFolder>/<name>_<milliseconds>.png at each time
// asked. The pictures written, in order; error says why the rest are missing.
std::vector<std::string> PlayToPictures(const PlaybackOptions& options, std::string& error);

} // namespace VideoTool
