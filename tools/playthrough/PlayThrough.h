#pragma once
// The demo game played from a new player to QUIT, headless, by a script that clicks and types
// through the window system's input queue as a person would, waits on what the game shows and
// checks the game's flags, inventory, diary and screen at every stage. Recorded, the app writes
// the demo file itself; checkpoints (named demo markers with the frame's and the state's hashes)
// are taken at quiet moments over the whole game.

#include "Checkpoints.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace PlayThrough
{

class PuzzleHand;

// Solves the named puzzle (the close-up's PUZZLE step name) through the hand; false leaves it to
// the hint button's skip.
using PuzzleSolver = std::function<bool(const std::string& puzzle, PuzzleHand& hand)>;

// The close-ups skipped with the hint button on purpose in the kept demo, whatever their solvers
// can: the tiles, to show the skip.
inline const std::set<std::string> kSkippedOnPurpose{"PUZZLE_TILES"};

struct PlayThroughSetup
{
    // The folder holding the demo tree and main.pak.
    std::string programFolder;
    // Recorded into this demo file when not empty.
    std::string demoFile;
    PuzzleSolver solver;
    // When not empty, the frame of every checkpoint and of a failure is written here as PNG (the
    // folder is made; a relative path is taken from the current folder). A picture that cannot be
    // written ends the run with a failure naming it.
    std::string shotsFolder;
    // When above 0 (with a shots folder), also the frame the game draws every that many updates
    // (taken at its regular draws, so a multiple of kDrawEvery), named by update and stage.
    int shotEvery = 0;
    // Told the name of every stage as it starts.
    std::function<void(const std::string&)> onStage;
    // How many of the gallery's doors are opened, from the first (2 at least); all when negative
    // (the kept demo).
    int galleryDoors = -1;
    // Puzzle close-ups skipped with the hint button whatever the solver could do.
    std::set<std::string> skipped;
    // Played on the 2D display, as the game's settings keep it when 3D cannot start.
    bool display2D = false;
};

struct PlayThroughRun
{
    // What did not hold, each with its stage; empty for a good run.
    std::vector<std::string> failures;
    // The stages reached, in order.
    std::vector<std::string> stages;
    std::vector<Checkpoint> checkpoints;
    std::vector<std::string> solvedPuzzles;
    std::vector<std::string> skippedPuzzles;
    // Opened, but neither solved by the solver (within its frames) nor skippable: left by the
    // close-up's bottom band.
    std::vector<std::string> unfinishedPuzzles;
    int updates = 0;
};

// Plays the game in the process's current per-user folders (see IsolateUserFolders).
PlayThroughRun PlayDemoGame(const PlayThroughSetup& setup);

// Points the per-user data, settings and runtime folders at `folder` (made if missing), so that a
// run starts without a profile, settings or another instance's lock.
void IsolateUserFolders(const std::string& folder);

// The finished game's profile: the first profile of the demo game holds no game and the
// achievement the credits grant; an empty text when so, else what differs.
std::string CheckFinishedProfile();

} // namespace PlayThrough
