#pragma once
// The demo game as the program runs it, headless, on the demo tree built beside the program
// (build/<type>/program beside build/<type>/bench and build/<type>/tests), on the stepped clock of the
// headless runs: time moves by the game's own sleeps and by a millisecond for a step that slept not. The
// title screen's wait for a click is answered at once: a click every 50 ms while it shows.

#include "Board.h"
#include "DirectorPuzzleHost.h"
#include "GameApp.h"
#include "GameDirector.h"
#include "HeadlessWindowSystem.h"
#include "Intro.h"
#include "MainMenu.h"
#include "MenuPlayer.h"
#include "Player.h"
#include "ScreenSelect.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

// The factories and puzzles as the program sets them up; settings, profiles and the
// single-instance lock in a folder of the run's own, removed on destruction.
class DemoProgram
{
public:
    DemoProgram()
        : mPrevious(std::filesystem::current_path()),
          mHome(std::filesystem::temp_directory_path() / ("demo-game-run-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(mHome);
        setenv("XDG_DATA_HOME", mHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", mHome.c_str(), 1);
        Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
        Tesk::SetGameDirectorFactory(&Tesk::CreateMenuPlayer);
        Tesk::RegisterTablePuzzles();
    }
    ~DemoProgram()
    {
        Tesk::SetMainMenuFactory(nullptr);
        Tesk::SetGameDirectorFactory(nullptr);
        std::filesystem::current_path(mPrevious);
        std::filesystem::remove_all(mHome);
    }
    DemoProgram(const DemoProgram&) = delete;
    DemoProgram& operator=(const DemoProgram&) = delete;

    static std::string Folder()
    {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "program")
            .string();
    }

private:
    std::filesystem::path mPrevious;
    std::filesystem::path mHome;
};

// The clock and the headless window system, made before the game and gone after it.
struct DemoWindows
{
    DemoWindows() { Platform::SetWindowSystem(&mWindows); }
    ~DemoWindows() { Platform::SetWindowSystem(nullptr); }
    DemoWindows(const DemoWindows&) = delete;
    DemoWindows& operator=(const DemoWindows&) = delete;

    Platform::SteppedClock mClock;
    Platform::HeadlessWindowSystem mWindows{&mClock, 1280, 800};
};

class DemoGameRun : public DemoWindows, public Tesk::GameApp
{
public:
    DemoGameRun() : GameApp(DemoProgram::Folder()) {}
    ~DemoGameRun() override
    {
        // A game still on the menu is not saved on the way out.
        if (Tesk::MainMenu* menu = Menu())
            menu->mPlayer.reset();
        if (!mShutdown)
            Shutdown();
    }
    DemoGameRun(const DemoGameRun&) = delete;
    DemoGameRun& operator=(const DemoGameRun&) = delete;

    // Init and the loading thread; then the main loop until done() holds after a step (true) or
    // the game ends (false).
    bool StartAndRunUntil(const std::function<bool()>& done)
    {
        Init();
        StartLoadingThread();
        mWindows.ShowAppWindow(mHWnd, SW_SHOW);
        while (!mShutdown)
        {
            if (mShutdownRequested)
                Shutdown();
            else
                ProcessStep(nullptr);
            if (!mShutdown && done())
                return true;
        }
        return false;
    }

    bool ProcessStep(bool* updated) override
    {
        const std::uint32_t before = mClock.NowMs();
        const bool running = GameApp::ProcessStep(updated);
        if (mClock.NowMs() == before)
            mClock.Advance(1);
        // A click each 50 ms: the queue hands the game one message a step.
        if (mBoard == nullptr && mClock.NowMs() - mLastClick >= 50)
        {
            mLastClick = mClock.NowMs();
            mWindows.InjectMouseButton(mHWnd, WM_LBUTTONDOWN, 5, 5);
            mWindows.InjectMouseButton(mHWnd, WM_LBUTTONUP, 5, 5);
        }
        return running;
    }

    // The game started and played to the main menu, then a new player's game (StartNewGame); null
    // when the menu never shows or the opening does not end.
    Tesk::Player* StartToANewGame(const std::string& playerName)
    {
        if (!StartAndRunUntil([this] { return Menu() != nullptr; }))
            return nullptr;
        return StartNewGame(playerName);
    }

    // The game's own loop: updates, drawn frames and the input queued.
    void Play(int steps)
    {
        for (int step = 0; step < steps; ++step)
            ProcessStep(nullptr);
    }

    // The pointer moved there and the game played on a little: the picture the Board shows.
    Tesk::SceneObject* PointerAt(int x, int y)
    {
        mWindows.InjectMouseMove(mHWnd, x, y);
        Play(40);
        return mBoard->mCursor;
    }

    // Goes to the screen and plays until its zoom and fades are over and it has been shown a
    // second: the pointer picture is chosen from then on.
    void EnterScreen(Tesk::ScreenSelect& screens, const char* name)
    {
        screens.GoToScreen(screens.FindScreen(name));
        for (int step = 0;
             step < 3000 && (screens.mZoomLeaving != 0 || screens.mFadeStep != 0 || screens.mClock <= 1);
             ++step)
            Play(1);
    }

    Tesk::MainMenu* Menu()
    {
        return mBoard != nullptr ? dynamic_cast<Tesk::MainMenu*>(mBoard->mMainMenu.get()) : nullptr;
    }

    // A new player's game started from the menu shown, the tutorial declined before it is offered
    // (no question waits for an answer) and the opening stopped and played out; null when the
    // opening does not end.
    Tesk::Player* StartNewGame(const std::string& playerName)
    {
        Tesk::MainMenu* menu = Menu();
        menu->SetPlayerName(playerName);
        menu->mProfile.bDifficultySelected = true;
        menu->mPlayer.reset(Tesk::CreateMenuPlayer(this, menu));
        auto& player = dynamic_cast<Tesk::Player&>(*menu->mPlayer);
        player.StartGame();
        player.fShowHelp = 0;
        if (player.mIntro != nullptr)
            player.mIntro->Stop();
        for (int frame = 0; frame < 1000 && player.mIntro != nullptr; ++frame)
            player.Update(1.0f);
        return player.mIntro == nullptr ? &player : nullptr;
    }

private:
    std::uint32_t mLastClick = 0;
};
