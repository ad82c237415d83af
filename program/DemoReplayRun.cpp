/*
 * Replays a recorded demo against a checkpoint file and turns the outcome into an exit code.
 * WantsDemoReplay looks only for the switch; RunDemoReplay then checks the arguments strictly,
 * points the user folders at a scratch folder and lets PlayThrough::ReplayDemo do the comparing.
 */
#include "DemoReplayRun.h"

#include "DemoReplay.h"
#include "Paths.h"
#include "PlatformSystem.h"
#include "PlayThrough.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace Program
{

bool WantsDemoReplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--play") == 0)
            return true;
    return false;
}

int RunDemoReplay(int argc, char** argv)
{
    std::string demo;
    std::string checkpoints;
    // Read as name and value pairs, so the two options may come in either order.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--play") == 0)
            demo = argv[i + 1];
        else if (std::strcmp(argv[i], "--checkpoints") == 0)
            checkpoints = argv[i + 1];
        else
            demo.clear(), i = argc;
    }
    // Five is the program name and two pairs. Giving --play twice also has five but leaves
    // checkpoints empty, so it is refused too.
    if (demo.empty() || checkpoints.empty() || argc != 5)
    {
        std::fprintf(stderr, "usage: tesk_game --play DEMO-FILE --checkpoints CHECKPOINT-FILE\n");
        return 2;
    }
    // The game places a relative demo name in its data folder: the names given are the caller's.
    demo = std::filesystem::absolute(demo).string();
    checkpoints = std::filesystem::absolute(checkpoints).string();
    // Declared at function level so that it lives until the replay is over and reported.
    PlayThrough::ScratchFolder home;
    PlayThrough::IsolateUserFolders(home.Path());
    const std::string folder = Tesk::ExtractFileDir(Platform::GetProgramPath(), false);
    const PlayThrough::ReplayResult result = PlayThrough::ReplayDemo(folder, demo, checkpoints);
    // An update is 10 ms of game time: 250 updates print as 2.5 s.
    std::printf("%d checkpoints matched over %d updates (%.1f s of game time)\n", result.checkpointsMatched,
                result.updates, result.updates / 100.0);
    if (!result.passed)
    {
        std::fprintf(stderr, "tesk_game: the replay failed: %s\n", result.message.c_str());
        return 1;
    }
    std::printf("the replay matched the recording and the profile holds the finished game\n");
    return 0;
}

} // namespace Program
