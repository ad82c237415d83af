#pragma once

#include "TheoraEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VideoTool
{

struct Shape
{
    bool disc = false;
    int r = 0, g = 0, b = 0;
    // A box from (x0, y0) to (x1, y1); a disc of that radius, or a picture by its top-left
    // corner, moving from (x0, y0) to (x1, y1) over the clip.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float radius = 0;
    // A picture's file, relative to the pictures' folder, and its pixels (ARGB) once loaded.
    std::string picture;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// A cut-scene drawn by code: a vertical gradient and shapes, frame by frame.
struct VideoDescription
{
    Platform::VideoEncodeSettings settings;
    float seconds = 1;
    int top[3] = {0, 0, 0};
    int bottom[3] = {0, 0, 0};
    std::vector<Shape> shapes;
};

// Lines "size W H", "fps N", "seconds S", "chroma 420|422|444", "quality Q",
// "background R G B  R G B" (top and bottom colours), "box R G B  X0 Y0 X1 Y1",
// "disc R G B  X0 Y0 X1 Y1 RADIUS", "picture X0 Y0 X1 Y1 FILE"; '#' starts a comment. False with a
// message on a bad line.
bool ParseVideoDescription(const std::string& text, VideoDescription& out, std::string& error);
// Reads every picture the description names from the folder; false with a message when one is
// missing, cannot be decoded or is larger than a clip may be.
bool LoadPictures(VideoDescription& description, const std::string& folder, std::string& error);
const char* VideoDescriptionHelp();

} // namespace VideoTool
