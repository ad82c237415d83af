// Plays the demo game headless with seeded random pointer input: `random_input SEED [SEED...]`
// plays a new player and then the given number of updates (--frames, 40000 by default) for each
// seed in turn. A sanitizer report, a crash or a hang is the failure it looks for; it fails itself
// when a seed's game stops taking input early, when it stops answering it (RandomInput::Still:
// 25,000 updates of random input that change neither the screen nor the box or diary page open; the
// picture is not compared) or when a seed's player saw fewer than --screens of the game's screens
// (kFewestScreens by default): input that never leaves the first rooms tests little. The demo tree is the
// program folder's beside it in the build (build/<kind>/program), or the folder given with --game.
#include "Paths.h"
#include "PlatformSystem.h"
#include "PlayThrough.h"
#include "RandomInput.h"
#include "RandomInputReport.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The game's screens each seed's player must have seen, the menu not counted: out of the hall
// and through two doors.
constexpr int kFewestScreens = 3;

} // namespace

int main(int argc, char** argv)
{
    RandomInput::Setup setup;
    setup.programFolder = Tesk::ExtractFileDir(Platform::GetProgramPath(), false) + "/../../program";
    std::vector<std::uint32_t> seeds;
    int fewestScreens = kFewestScreens;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
            setup.programFolder = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            setup.frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--screens") == 0 && i + 1 < argc)
            fewestScreens = std::atoi(argv[++i]);
        else if (argv[i][0] >= '0' && argv[i][0] <= '9')
            seeds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
        else
            usage = true;
    }
    if (usage || seeds.empty() || setup.frames <= 0)
    {
        std::fprintf(
            stderr,
            "usage: random_input [--game PROGRAM-FOLDER] [--frames UPDATES] [--screens N] SEED...\n"
            "A seed fails on a sanitizer report, a crash or a hang, when its game stops taking input, when "
            "it\n"
            "stops answering it (25000 updates of random input that change neither the screen nor the\n"
            "box or diary page open; the picture is not compared) or when its player sees fewer than N\n"
            "screens (default %d). A seed whose player quits plays on in a new game.\n",
            kFewestScreens);
        return 2;
    }
    int failures = 0;
    for (std::uint32_t seed : seeds)
    {
        PlayThrough::ScratchFolder home;
        PlayThrough::IsolateUserFolders(home.Path());
        setup.seed = seed;
        const RandomInput::Run run = RandomInput::Play(setup);
        std::printf("%s\n", RandomInput::Summary(seed, run).c_str());
        for (const std::string& failure : RandomInput::Failures(seed, setup, run, fewestScreens))
        {
            std::fprintf(stderr, "%s\n", failure.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
