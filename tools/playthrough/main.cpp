// Records the demo game's play-through: `playthrough OUT-FOLDER` plays the game from a new player
// to QUIT in a fresh per-user folder, where the game records, and once the run has passed puts the
// recording and its checkpoints in place together as OUT-FOLDER/playthrough.dmo and
// OUT-FOLDER/playthrough.checkpoints; a run that fails leaves them as they were. --shots writes the
// checkpoints' frames as PNG, and with --every also a frame every that many updates; --2d plays it
// on the 2D display. The demo tree is the program folder's beside it in the build
// (build/<kind>/program), or the folder given with --game. A folder it cannot make, a pair it
// cannot write or a picture it cannot write ends it with status 1.
#include "KeptRecording.h"
#include "OutputFolder.h"
#include "Paths.h"
#include "PlatformSystem.h"
#include "PlayThrough.h"
#include "PuzzleSolvers.h"
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string out;
    std::string shots;
    int every = 0;
    bool display2D = false;
    std::string game = Tesk::ExtractFileDir(Platform::GetProgramPath(), false) + "/../../program";
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
            game = argv[++i];
        else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc)
            shots = argv[++i];
        else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            every = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--2d") == 0)
            display2D = true;
        else if (out.empty() && argv[i][0] != '-')
            out = argv[i];
        else
            out.clear(), i = argc;
    }
    if (out.empty())
    {
        std::fprintf(stderr, "usage: playthrough [--2d] [--game PROGRAM-FOLDER] [--shots PICTURE-FOLDER "
                             "[--every UPDATES]] OUT-FOLDER\n");
        return 2;
    }
    std::string error;
    out = PlayThrough::MakeAbsoluteFolder(out, error);
    if (out.empty() || !PlayThrough::CanKeepRecording(out, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    PlayThrough::ScratchFolder home;
    PlayThrough::IsolateUserFolders(home.Path());
    PlayThrough::PlayThroughSetup setup;
    setup.programFolder = game;
    setup.demoFile = home.Path() + "/" + PlayThrough::kRecordingName;
    setup.solver = &PlayThrough::SolvePuzzle;
    setup.shotsFolder = shots;
    setup.shotEvery = every;
    setup.display2D = display2D;
    setup.onStage = [](const std::string& stage) { std::fprintf(stderr, "stage %s\n", stage.c_str()); };
    setup.skipped = PlayThrough::kSkippedOnPurpose;
    const PlayThrough::PlayThroughRun run = PlayThrough::PlayDemoGame(setup);

    std::printf("%zu puzzles solved, %zu skipped, %zu unfinished; %d updates (%.1f s of game time)\n",
                run.solvedPuzzles.size(), run.skippedPuzzles.size(), run.unfinishedPuzzles.size(),
                run.updates, run.updates / 100.0);
    for (const std::string& puzzle : run.skippedPuzzles)
        std::printf("skipped: %s\n", puzzle.c_str());
    for (const std::string& puzzle : run.unfinishedPuzzles)
        std::printf("unfinished: %s (no solver got it and it cannot be skipped)\n", puzzle.c_str());
    for (const std::string& failure : run.failures)
        std::fprintf(stderr, "FAILED %s\n", failure.c_str());
    // A run that stopped short left no finished game to check.
    const std::string profile = run.failures.empty() ? PlayThrough::CheckFinishedProfile() : std::string();
    if (!profile.empty())
        std::fprintf(stderr, "FAILED the final profile: %s\n", profile.c_str());
    if (!run.failures.empty() || !profile.empty())
        return 1;
    if (!PlayThrough::KeepRecording(setup.demoFile, run.checkpoints, out, error))
    {
        std::fprintf(stderr, "FAILED %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s/playthrough.dmo and playthrough.checkpoints (%zu checkpoints)\n", out.c_str(),
                run.checkpoints.size());
    return 0;
}
