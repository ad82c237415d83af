#pragma once
// Runs the game without a display on a stepped clock for a number of frames of 10 ms each,
// writing the last picture shown as PNG at chosen frames and moving or clicking the pointer at
// chosen frames. Frames count from the end of the game's loading, so a run shows the same frames
// however fast the machine loads.

#include <string>
#include <vector>

namespace Program
{

struct HeadlessShot
{
    int frame;
    std::string path;
};

// A pointer move, or a left click at the point.
struct HeadlessMove
{
    int frame;
    int x;
    int y;
    bool click = false;
};

struct HeadlessOptions
{
    int frames = 0;
    std::vector<HeadlessShot> shots;
    std::vector<HeadlessMove> moves;
    // The game's own options ("-record", "-play", "-demofile=FILE", ...), in order.
    std::vector<std::string> gameArguments;
};

// Reads "--frames N", "--shot FRAME:FILE", "--move FRAME:X,Y" and "--click FRAME:X,Y" (each shot,
// move and click may repeat), and keeps every argument with a single dash for the game, which reads
// it as it reads its command line (so a run records with "-record" and replays with "-play"; a
// replay takes its input from the demo only);
// false with a message on an argument it does not know or cannot read.
bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& options, std::string& error);

// The exit code: 0 when every frame ran and every shot was written.
int RunHeadless(const HeadlessOptions& options);

} // namespace Program
