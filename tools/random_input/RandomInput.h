#pragma once
// The demo game played headless by seeded random pointer input: a new player is made and PLAY
// pressed (a difficulty chosen), then clicks, drags and moves fall on the screen, more of them on
// the bottom panel and along the edges, where the game's windows, buttons and ways back lie.
// Whenever the menu is back and free, PLAY is pressed again. A game that ends (QUIT) is started
// again on the same per-user folders until the frames are played.

#include "WindowTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace PlayThrough
{
class SteppedGame;
}

namespace Tesk
{
class KivFile;
}

namespace RandomInput
{

struct Setup
{
    // The folder holding the demo tree and main.pak.
    std::string programFolder;
    std::uint32_t seed = 1;
    // Updates played after the new player's name is typed.
    int frames = 40000;
    // The mean number of updates between two inputs.
    int meanGap = 25;
    // Updates of random input after which a game that has not answered any counts as stopped
    // (see Still): twice the longest stretch healthy seeds play (some 11,600 updates, in the study).
    int stillLimit = 25000;
    // Runs at every update the hand counts, before its input: the tests' way into the game.
    std::function<void(PlayThrough::SteppedGame&)> onUpdate;
};

// A stretch of updates in which the game did not answer the random input: what takes the pointer
// (the screen shown, the box or dialog open over it, the diary's page) stayed the same. A game
// that takes its input leaves a screen, opens or closes a box or turns a page long before the
// limit. The picture is not looked at: the hand draws no frame to compare.
struct Still
{
    int from = 0;
    int updates = 0;
    int inputs = 0;
    std::string where;
};

struct Run
{
    // Random inputs, and those of them that fell on a running game.
    int inputs = 0;
    int gameInputs = 0;
    // Presses of the menu's PLAY.
    int plays = 0;
    int frames = 0;
    // Updates played while a game ran.
    int gameFrames = 0;
    // Times the game ended on its own and was started again.
    int restarts = 0;
    // The longest stretch without an answer; the run stops when it reaches Setup::stillLimit.
    Still still;
    bool stopped = false;
    // The game's screens that were shown ("menu" for the main menu), each with the updates it
    // was shown for.
    std::map<std::string, int> seen;
};

// Plays in the process's current per-user folders (see PlayThrough::IsolateUserFolders).
Run Play(const Setup& setup);

// A click queued on the game's window; on the place of the scene's object of that name, when it
// has one.
void ClickAt(PlayThrough::SteppedGame& game, int x, int y, UINT down = WM_LBUTTONDOWN,
             UINT up = WM_LBUTTONUP);
void ClickObject(PlayThrough::SteppedGame& game, const Tesk::KivFile& scene, const char* name);

} // namespace RandomInput
