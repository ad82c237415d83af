#pragma once
// The demo game headless on a stepped clock, as the play-through records it and the replay plays
// it back. Game time is the update count in both runs: every update moves the clock on by one
// frame of 10 ms, and a step of the loop that moved nothing moves it on by a millisecond, so that
// waits on the clock (the loading thread's pauses) end in either run. The screen is drawn at the
// same updates in both runs, every kDrawEvery updates and at checkpoints (widgets are kept clean
// otherwise, after every step, update and fraction): a draw may change what later updates do (the
// inventory strip is laid out when drawn), and the loop draws at other moments when recording
// than when fast-forwarding. Only the checkpoints' frames are looked at, so the others are drawn
// without their 3D device pixels. At checkpoints the run takes a hash of the
// whole frame and of the game's state; the same code serves both runs.

#include "Checkpoints.h"
#include "GameApp.h"
#include "HeadlessWindowSystem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tesk
{
class MainMenu;
class Player;
} // namespace Tesk

namespace PlayThrough
{

constexpr std::uint32_t kFrameMs = 10;
// Updates between two drawn frames of the game (0.2 s of game time).
constexpr int kDrawEvery = 20;

// Registers the demo game's main menu, running game and puzzles for the process.
void PrepareDemoGame();

class SteppedGame : public Tesk::GameApp
{
public:
    SteppedGame(const std::string& programFolder, Platform::SteppedClock& clock,
                Platform::HeadlessWindowSystem& windows);

    bool ProcessStep(bool* updated) override;
    void Update() override;
    void UpdateFraction(float fraction) override;

    // Runs after every step of the loop, nested loops included (the play-through's turn).
    std::function<void()> mAfterStep;
    // Runs once Init is done, before the loop starts.
    std::function<void()> mAfterInit;
    // Called with every checkpoint taken.
    std::function<void(const Checkpoint&)> mOnCheckpoint;
    // Runs after every frame drawn at the regular updates (every kDrawEvery), once it is presented.
    std::function<void()> mAfterDraw;

    // Recording: the next update ends with a checkpoint of this name, kept as a demo marker.
    void RequestCheckpoint(const std::string& name) { mRequested = name; }
    bool CheckpointPending() const { return !mRequested.empty(); }
    // Playback: the demo's markers become the checkpoints to take.
    void TakeCheckpointsAtMarkers();

    // What the play-through reads; null while there is none.
    Tesk::MainMenu* Menu();
    Tesk::Player* Game();

    // The frame drawn whole (every widget dirty) and presented, and its pixels hashed.
    std::uint64_t HashFrame();
    // The running game's state as a save writes it into a fresh store, in key order.
    std::uint64_t HashState();

    std::vector<Checkpoint> mCheckpoints;
    Platform::SteppedClock& mClock;
    Platform::HeadlessWindowSystem& mWindows;

private:
    void TakeCheckpoint(const std::string& name);
    void HoldDraws();
    void DrawWhole();
    void DrawUnseen();

    std::string mRequested;
    std::map<int, std::string> mDue;
};

// Init, the loading thread and the loop until the game shuts down.
// Starts the game's loading thread and returns once it is done, moving the stepped clock on by
// the thread's pause as often as it needs: the loop that follows starts from a finished load in
// every run, however fast the thread was.
void LoadOnSteppedClock(Tesk::GameApp& game, Platform::SteppedClock& clock);
void RunSteppedGame(SteppedGame& game);

} // namespace PlayThrough
