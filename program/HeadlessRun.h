#pragma once
// Runs the game without a display on a stepped clock for a number of frames, writing the screen
// as PNG at chosen frames and moving the pointer at chosen frames.

#include <string>
#include <vector>

namespace Program
{

struct HeadlessShot
{
    int frame;
    std::string path;
};

struct HeadlessMove
{
    int frame;
    int x;
    int y;
};

struct HeadlessOptions
{
    int frames = 0;
    std::vector<HeadlessShot> shots;
    std::vector<HeadlessMove> moves;
};

// Reads "--frames N", "--shot FRAME:FILE" and "--move FRAME:X,Y" (each shot and move may repeat);
// false with a message on an argument it does not know or cannot read.
bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& options, std::string& error);

// The exit code: 0 when every frame ran and every shot was written.
int RunHeadless(const HeadlessOptions& options);

} // namespace Program
