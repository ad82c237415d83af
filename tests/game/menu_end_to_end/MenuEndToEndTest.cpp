// The demo game's front end played through headless: an empty per-user folder, a typed name and
// Enter, PLAY, the difficulty dialog's second choice and OK, back from the game, QUIT and YES.
// Every step's screen is written as PNG under the test output folder (menu-end-to-end/). A binary
// of its own: the game registers the demo's main.pak for the whole process.
#include "BigMessage.h"
#include "Board.h"
#include "Difficulty.h"
#include "Folders.h"
#include "GameApp.h"
#include "HeadlessWindowSystem.h"
#include "ImageLib.h"
#include "MainMenu.h"
#include "NewGame.h"
#include "ProfileFiles.h"
#include "ProfileStore.h"
#include "SteppedGame.h"
#include "TempDir.h"
#include "TitleScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";
const std::string kShots = std::string(TESK_TEST_OUTPUT_DIR) + "/menu-end-to-end";

// One step of the walk: when `ready` holds, the screen is written as `shot` and `act` runs.
struct WalkStep
{
    std::string shot;
    std::function<bool()> ready;
    std::function<void()> act;
};

// The game on a stepped clock that moves on by itself, so that the modal loops run as in play;
// after every step of the main loop it looks whether the walk's next step is ready. Its time counts
// from the end of the load, whatever the loading thread took.
class WalkingGame : public Tesk::GameApp
{
public:
    WalkingGame(Platform::SteppedClock& clock, Platform::HeadlessWindowSystem& windows)
        : GameApp(kProgramFolder), mClock(clock), mWindows(windows)
    {
    }

    bool ProcessStep(bool* updated) override
    {
        const std::uint32_t before = mClock.NowMs();
        const bool running = GameApp::ProcessStep(updated);
        if (mClock.NowMs() == before)
            mClock.Advance(1);
        // The title screen is clicked away until the Board shows.
        if (mBoard == nullptr && mClock.NowMs() - mLastClick >= 200)
        {
            mLastClick = mClock.NowMs();
            Click(5, 5);
        }
        if (mNext < mWalk.size() && mBoard != nullptr && mWalk[mNext].ready())
        {
            // Let the frame that shows the ready state reach the screen.
            if (mWaitFrames++ >= 3)
            {
                mWaitFrames = 0;
                WriteShot(mWalk[mNext].shot);
                mWalk[mNext++].act();
            }
        }
        if (WalkTime() > kWalkLimitMs && !mShutdown)
            Shutdown();
        return running;
    }

    void Click(int x, int y)
    {
        mWindows.InjectMouseMove(mHWnd, x, y);
        mWindows.InjectMouseButton(mHWnd, WM_LBUTTONDOWN, x, y);
        mWindows.InjectMouseButton(mHWnd, WM_LBUTTONUP, x, y);
    }

    void WriteShot(const std::string& name)
    {
        const auto& frame = mWindows.LastFrame();
        ASSERT_GT(frame.width, 0);
        auto* bits = new std::uint32_t[frame.pixels.size()];
        for (std::size_t i = 0; i < frame.pixels.size(); ++i)
            bits[i] = frame.pixels[i] | 0xFF000000u;
        Tesk::ImageLib::Image image(frame.width, frame.height, bits);
        EXPECT_TRUE(Tesk::ImageLib::WritePNG(kShots + "/" + name, &image)) << name;
        mShotsWritten.push_back(name);
    }

    // Loads the game as the headless program does; the walk's time starts there.
    void Load()
    {
        PlayThrough::LoadOnSteppedClock(*this, mClock);
        mStart = mClock.NowMs();
    }
    std::uint32_t WalkTime() const { return mClock.NowMs() - mStart; }

    Tesk::MainMenu* Menu() { return static_cast<Tesk::MainMenu*>(mBoard->mMainMenu.get()); }

    std::vector<WalkStep> mWalk;
    std::size_t mNext = 0;
    int mWaitFrames = 0;
    std::uint32_t mLastClick = 0;
    std::vector<std::string> mShotsWritten;
    static constexpr std::uint32_t kWalkLimitMs = 120000;

private:
    Platform::SteppedClock& mClock;
    Platform::HeadlessWindowSystem& mWindows;
    std::uint32_t mStart = 0;
};

int ObjectX(const Tesk::KivFile& scene, const char* name)
{
    const Tesk::SceneObject* object = scene.FindObject(name);
    return object != nullptr ? static_cast<int>(object->mX) + scene.mOriginX : -1;
}

int ObjectY(const Tesk::KivFile& scene, const char* name)
{
    const Tesk::SceneObject* object = scene.FindObject(name);
    return object != nullptr ? static_cast<int>(object->mY) + scene.mOriginY : -1;
}

TEST(MenuEndToEnd, ANewPlayerPlaysOnceAndQuits)
{
    TeskTest::TempDir home;
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    // The single-instance lock of its own: other tests' games may run at the same time.
    setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
    Platform::RemoveTree(kShots);
    Platform::MakeFolder(TESK_TEST_OUTPUT_DIR);
    Platform::MakeFolder(kShots);
    const std::string previousFolder = Platform::GetCurrentFolder();
    Tesk::SetMainMenuFactory(&Tesk::MainMenu::Create);
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, 1280, 800);
    Platform::SetWindowSystem(&windows);
    std::vector<std::string> shots;
    {
        auto game = std::make_unique<WalkingGame>(clock, windows);
        WalkingGame& app = *game;
        HWND* window = &app.mHWnd;
        bool played = false;
        app.mWalk = {
            {"1-new-game.png",
             [&] { return app.Menu()->mNewGame != nullptr && app.Menu()->mNewGame->mFade == 0; },
             [&] {
                 for (char ch : std::string("Ann\r"))
                     windows.InjectChar(*window, ch);
             }},
            {"2-typed-name-menu.png",
             [&] { return app.Menu()->mNewGame == nullptr && app.Menu()->mFadeIn == 0; },
             [&] { app.Click(ObjectX(*app.Menu(), "PLAY"), ObjectY(*app.Menu(), "PLAY")); }},
            {"3-difficulty.png",
             [&] { return Tesk::gDifficulty != nullptr && Tesk::gDifficulty->mFade == 0; },
             [&] {
                 app.Click(ObjectX(*Tesk::gDifficulty, "BOX_2"), ObjectY(*Tesk::gDifficulty, "BOX_2"));
                 app.Click(ObjectX(*Tesk::gDifficulty, "OK_Unpressed copy"),
                           ObjectY(*Tesk::gDifficulty, "OK_Unpressed copy"));
                 played = true;
             }},
            {"4-back-at-the-menu.png",
             [&] {
                 return played && Tesk::gDifficulty == nullptr && app.Menu()->mPlayer == nullptr &&
                        app.Menu()->mFadeIn == 0 && !app.IsFading();
             },
             [&] { app.Click(ObjectX(*app.Menu(), "QUIT"), ObjectY(*app.Menu(), "QUIT")); }},
            {"5-quit-question.png",
             [&] { return Tesk::gBigMessage != nullptr && Tesk::gBigMessage->mFade == 0; },
             [&] {
                 app.Click(ObjectX(*Tesk::gBigMessage, "OK_Unpressed copy"),
                           ObjectY(*Tesk::gBigMessage, "OK_Unpressed copy"));
             }},
        };
        app.Init();
        app.Load();
        windows.ShowAppWindow(app.mHWnd, SW_SHOW);
        while (!app.mShutdown)
        {
            if (app.mShutdownRequested)
                app.Shutdown();
            else
                app.ProcessStep(nullptr);
        }
        shots = app.mShotsWritten;
        EXPECT_LT(app.WalkTime(), WalkingGame::kWalkLimitMs) << "the walk did not finish";
    }
    Platform::SetWindowSystem(nullptr);
    Tesk::SetMainMenuFactory(nullptr);
    Platform::SetCurrentFolder(previousFolder);
    EXPECT_EQ(shots.size(), 5u);

    const std::string folder = Tesk::GetProfileFolder("Velmoor");
    Tesk::ProfileStore profile;
    ASSERT_TRUE(profile.Load((folder + "/0.profile").c_str()));
    std::map<std::string, std::string> expected{
        {"PROFILE_NAME", "Ann"}, {"bDifficulty", "1"}, {"bDifficultySelected", "1"}};
    for (int i = 0; i < 6; ++i)
        expected["EXTRA_" + std::to_string(i)] = "1";
    EXPECT_EQ(profile.GetEntries(), expected);
    EXPECT_EQ(TeskTest::ReadFileBytes(folder + "/LastProfile"), std::string("\x03\x00\x00\x00", 4) + "Ann");
}

} // namespace
