/*
 * Drives a game whose time and drawing follow the update count. RunSteppedGame initialises the
 * game, waits for its load and loops on ProcessStep until shutdown. Update moves the clock, runs
 * the base update, clears the widgets' dirty flags and then draws or takes a checkpoint itself.
 * The flags are cleared after each base step, update and fraction, so that drawing keeps to this
 * schedule.
 */
#include "SteppedGame.h"

#include "Board.h"
#include "D3DInterface.h"
#include "DDInterface.h"
#include "DirectorPuzzleHost.h"
#include "GameDirector.h"
#include "IntroVideoManager.h"
#include "MainMenu.h"
#include "MenuPlayer.h"
#include "PlatformThreads.h"
#include "Player.h"
#include "ProfileStore.h"
#include "Widget.h"
#include "WidgetManager.h"

namespace PlayThrough
{

void PrepareDemoGame()
{
    Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
    Tesk::SetGameDirectorFactory(&Tesk::CreateMenuPlayer);
    Tesk::RegisterTablePuzzles();
}

SteppedGame::SteppedGame(const std::string& programFolder, Platform::SteppedClock& clock,
                         Platform::HeadlessWindowSystem& windows)
    : GameApp(programFolder), mClock(clock), mWindows(windows)
{
    // A window in both runs: playback always makes one, and a full-screen run presents its frames
    // another way.
    mIsWindowed = true;
    // Cut-scenes show their frames and end on the same update in every run, however busy the
    // machine is.
    Tesk::EnsureIntroVideoManager().SetWaitForFrames(true);
}

bool SteppedGame::ProcessStep(bool* updated)
{
    const std::uint32_t before = mClock.NowMs();
    const bool running = GameApp::ProcessStep(updated);
    // An update has already added its 10 ms: a step from 1000 with one update ends at 1010, not
    // 1011. Only a step that left the clock alone gets the extra millisecond.
    if (mClock.NowMs() == before)
        mClock.Advance(1);
    HoldDraws();
    if (mAfterStep)
        mAfterStep();
    return running;
}

void SteppedGame::Update()
{
    mClock.Advance(kFrameMs);
    GameApp::Update();
    HoldDraws();
    if (mUpdateCount % kDrawEvery == 0)
    {
        // A frame written out is looked at, so it is drawn whole; the others are drawn unseen.
        if (mAfterDraw)
        {
            DrawWhole();
            Redraw(nullptr);
            mAfterDraw();
        }
        else
            DrawUnseen();
    }
    // The name is cleared last, so CheckpointPending holds until the checkpoint is taken. Both
    // branches come after the regular draw, and a second request made before this point replaces
    // the first.
    if (mRecordingDemo && !mRequested.empty())
    {
        AddDemoMarker(mRequested);
        TakeCheckpoint(mRequested);
        mRequested.clear();
    }
    else if (mPlayingDemo)
    {
        auto due = mDue.find(mUpdateCount);
        if (due != mDue.end())
            TakeCheckpoint(due->second);
    }
}

void SteppedGame::UpdateFraction(float fraction)
{
    GameApp::UpdateFraction(fraction);
    HoldDraws();
}

void SteppedGame::HoldDraws()
{
    if (mWidgetManager != nullptr)
        for (Tesk::Widget* widget : mWidgetManager->mChildren)
            widget->mDirty = false;
}

void SteppedGame::TakeCheckpointsAtMarkers()
{
    mDue.clear();
    for (const auto& [name, update] : mDemoMarkers)
        mDue[update] = name;
}

void SteppedGame::TakeCheckpoint(const std::string& name)
{
    // Braces evaluate left to right, so the frame is drawn before the state is saved; as a draw
    // can change the state, swapping the two could change the hash.
    Checkpoint checkpoint{name, mUpdateCount, HashFrame(), HashState()};
    mCheckpoints.push_back(checkpoint);
    if (mOnCheckpoint)
        mOnCheckpoint(checkpoint);
}

Tesk::MainMenu* SteppedGame::Menu()
{
    return mBoard != nullptr ? dynamic_cast<Tesk::MainMenu*>(mBoard->mMainMenu.get()) : nullptr;
}

Tesk::Player* SteppedGame::Game()
{
    Tesk::MainMenu* menu = Menu();
    return menu != nullptr ? dynamic_cast<Tesk::Player*>(menu->mPlayer.get()) : nullptr;
}

void SteppedGame::DrawWhole()
{
    if (mWidgetManager == nullptr)
        return;
    mWidgetManager->MarkAllDirty();
    mDrawing = true;
    mWidgetManager->DrawScreen();
    mDrawing = false;
}

void SteppedGame::DrawUnseen()
{
    // Every widget still draws (a draw may change what later updates do), but the frame is never
    // shown: the next one looked at is drawn whole. The 3D device leaves its pixels out.
    Platform::DDSurface* target = mDDInterface != nullptr && mDDInterface->mD3DInterface != nullptr
                                      ? mDDInterface->mD3DInterface->mDrawSurface
                                      : nullptr;
    if (target != nullptr)
        target->SetPixelsUnseen(true);
    // The unseen mark is taken back right after this draw, as a checkpoint in the same update
    // draws again and hashes the pixels.
    DrawWhole();
    if (target != nullptr)
        target->SetPixelsUnseen(false);
}

std::uint64_t SteppedGame::HashFrame()
{
    if (mWidgetManager == nullptr)
        return 0;
    DrawWhole();
    Redraw(nullptr);
    const auto& frame = mWindows.LastFrame();
    // Hashing the size first, and chaining it, keeps a 2 by 8 frame apart from a 4 by 4 one with
    // the same pixels.
    std::uint64_t hash = HashBytes(&frame.width, sizeof(frame.width));
    hash = HashBytes(&frame.height, sizeof(frame.height), hash);
    return HashBytes(frame.pixels.data(), frame.pixels.size() * sizeof(frame.pixels[0]), hash);
}

std::uint64_t SteppedGame::HashState()
{
    Tesk::ProfileStore store;
    // With no running game the store stays empty, and the hash is that of no entries.
    if (Tesk::Player* game = Game())
        game->SaveState(&store);
    return HashEntries(store.GetEntries());
}

void LoadOnSteppedClock(Tesk::GameApp& game, Platform::SteppedClock& clock)
{
    game.StartLoadingThread();
    while (!game.mLoadingThreadCompleted)
    {
        // The stepped clock lets the thread's pauses end; the real millisecond of sleep gives the
        // thread time to run.
        clock.Advance(static_cast<std::uint32_t>(game.mLoadingPauseMs));
        Platform::SleepMilliseconds(1);
    }
}

void RunSteppedGame(SteppedGame& game)
{
    game.Init();
    if (game.mShutdown)
        return;
    if (game.mAfterInit)
        game.mAfterInit();
    LoadOnSteppedClock(game, game.mClock);
    game.mWindows.ShowAppWindow(game.mHWnd, SW_SHOW);
    while (!game.mShutdown)
    {
        // A request is acted on here, between steps, so the step that made it has returned.
        if (game.mShutdownRequested)
            game.Shutdown();
        else
            game.ProcessStep(nullptr);
    }
}

} // namespace PlayThrough
