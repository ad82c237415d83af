/*
 * Gives a puzzle solver its view of one close-up and its means of acting on it. Input goes into
 * the headless window's queue, and each action then waits through Frames, which lets the game run
 * and enforces the solver's limit. The puzzle and scene are looked up afresh on each call and are
 * null once another screen is active.
 */
#include "GameHand.h"

#include "Player.h"
#include "ScreenSelect.h"
#include "SteppedGame.h"
#include "Turns.h"

#include <utility>

namespace PlayThrough
{

namespace
{

bool EndsWithDone(const std::string& flag)
{
    // The size test leaves out a bare "_DONE": a name must come before the ending, as in
    // "STUDY_DONE".
    return flag.size() > 5 && flag.compare(flag.size() - 5, 5, "_DONE") == 0;
}

} // namespace

GameHand::GameHand(SteppedGame& game, Turns& turns, std::string screen, int frames)
    : mGame(game), mTurns(turns), mScreen(std::move(screen)), mDoneBefore(CountDoneFlags()),
      mLastFrame(game.mUpdateCount + frames)
{
}

int GameHand::CountDoneFlags()
{
    return PlayThrough::CountDoneFlags(mGame.Game());
}

int CountDoneFlags(Tesk::Player* game)
{
    int count = 0;
    if (game != nullptr)
        for (const std::string& flag : game->SF.Names())
            count += EndsWithDone(flag) ? 1 : 0;
    return count;
}

Tesk::CEventListener* GameHand::Puzzle()
{
    Tesk::Player* game = mGame.Game();
    Tesk::ScreenRecord* screen =
        game != nullptr && game->mScreenSelect != nullptr ? game->mScreenSelect->GetActiveScreen() : nullptr;
    return screen != nullptr && screen->mName == mScreen ? screen->mPuzzle : nullptr;
}

Tesk::KivFile* GameHand::Scene()
{
    Tesk::Player* game = mGame.Game();
    Tesk::ScreenRecord* screen =
        game != nullptr && game->mScreenSelect != nullptr ? game->mScreenSelect->GetActiveScreen() : nullptr;
    return screen != nullptr && screen->mName == mScreen ? screen->mScene : nullptr;
}

bool GameHand::Solved()
{
    return CountDoneFlags() > mDoneBefore;
}

void GameHand::Move(int x, int y)
{
    mGame.mWindows.InjectMouseMove(mGame.mHWnd, x, y);
    Frames(1);
}

void GameHand::Down(int x, int y)
{
    mGame.mWindows.InjectMouseMove(mGame.mHWnd, x, y);
    // The pointer moves and the frame passes even when the close-up has gone; only the press is
    // held back.
    if (Puzzle() != nullptr)
        mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_LBUTTONDOWN, x, y);
    Frames(1);
}

void GameHand::Up(int x, int y)
{
    mGame.mWindows.InjectMouseMove(mGame.mHWnd, x, y);
    // Sent without asking for the puzzle, so a button pressed before the close-up went away is
    // still released.
    mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_LBUTTONUP, x, y);
    Frames(1);
}

void GameHand::RightClick(int x, int y)
{
    mGame.mWindows.InjectMouseMove(mGame.mHWnd, x, y);
    if (Puzzle() != nullptr)
    {
        mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_RBUTTONDOWN, x, y);
        mGame.mWindows.InjectMouseButton(mGame.mHWnd, WM_RBUTTONUP, x, y);
    }
    Frames(1);
}

void GameHand::Frames(int count)
{
    // The limit is tested only before a wait, so the last wait may run past it. With a limit of
    // 12000, a call for 50 frames at 11999 runs to 12049 and the next call throws.
    if (mGame.mUpdateCount >= mLastFrame)
        throw SolverOutOfTime();
    const int until = mGame.mUpdateCount + count;
    mTurns.WaitUntil([&] { return mGame.mUpdateCount >= until || mGame.mShutdown; });
}

} // namespace PlayThrough
