// The program's start on a real X display, as main does it: the backend chosen by the start-up
// object, the application constructed, initialised and started; the window shows a small widget
// tree, a click on its button changes what the screen shows, and the window's close ends the run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "Color.h"
#include "Graphics.h"
#include "NoScreenReachable.h"
#include "ProgramStart.h"
#include "SdlWindowSystem.h"
#include "TempDir.h"
#include "TeskAppBase.h"
#include "Widget.h"
#include "WidgetManager.h"
#include "X11Screen.h"

using namespace Tesk;

namespace
{

constexpr int kStartupWidth = 320;
constexpr int kStartupHeight = 200;
constexpr uint32_t kPanel = 0x203060;
constexpr uint32_t kButtonUp = 0x20C040;
constexpr uint32_t kButtonDown = 0xE03020;

class SolidWidget : public Widget
{
public:
    explicit SolidWidget(uint32_t colour) : mColour(colour) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(static_cast<int>(mColour), 255));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    void MouseDown(int, int, int) override
    {
        ++mClicks;
        mColour = kButtonDown;
        MarkDirty();
    }
    uint32_t mColour;
    int mClicks = 0;
};

class StartupApp : public TeskAppBase
{
public:
    StartupApp()
    {
        mWidth = kStartupWidth;
        mHeight = kStartupHeight;
        mNoMusic = true;
        mTitle = "Start-up";
        mProductName = "StartupOnDisplay";
        mAutoStartLoadingThread = false;
    }
    ~StartupApp() override { mWidgetManager->RemoveAllWidgets(false, false); }

    // The program's folder stays where the test runs.
    bool ChangeDirHook(const std::string&) override { return true; }

    void PostInit() override
    {
        mPanel.Resize(0, 0, kStartupWidth, kStartupHeight);
        mButton.Resize(110, 70, 100, 60);
        mWidgetManager->AddWidget(&mPanel);
        mPanel.AddWidget(&mButton);
    }

    void Update() override
    {
        TeskAppBase::Update();
        if (++mTicks > 3000)
        {
            mFailure = "timed out in stage " + std::to_string(mStage);
            Shutdown();
            return;
        }
        if (mDrawCount < 2 || ++mWait < 10)
            return;
        mWait = 0;
        if (mStage == 0 && ScreenShows(kButtonUp))
        {
            mShownFirst = true;
            Click(160, 100);
            ++mStage;
        }
        else if (mStage == 1 && ScreenShows(kButtonDown))
        {
            mShownClicked = true;
            Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
            ++mStage;
        }
    }

    SolidWidget mPanel{kPanel};
    SolidWidget mButton{kButtonUp};
    bool mShownFirst = false;
    bool mShownClicked = false;
    std::string mFailure;

private:
    Uint32 WindowId()
    {
        return SDL_GetWindowID(
            static_cast<Platform::SdlWindowSystem*>(&Platform::GetWindowSystem())->SdlWindowOf(mHWnd));
    }

    SDL_Event WindowEvent(Uint8 what)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = WindowId();
        return event;
    }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    void Click(int x, int y)
    {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = WindowId();
        move.motion.x = x;
        move.motion.y = y;
        Push(move);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event button{};
            button.type = type;
            button.button.windowID = WindowId();
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            button.button.clicks = 1;
            button.button.x = x;
            button.button.y = y;
            Push(button);
        }
    }

    // The panel around the button, and the button in the given colour, on the X screen.
    bool ScreenShows(uint32_t button)
    {
        int left = 0;
        int top = 0;
        Platform::GetWindowSystem().ClientOrigin(mHWnd, left, top);
        std::vector<uint32_t> shot = TeskTest::GrabScreen(left, top, kStartupWidth, kStartupHeight);
        if (shot.size() != static_cast<size_t>(kStartupWidth) * kStartupHeight)
            return false;
        return Near(shot[5 * kStartupWidth + 5], kPanel) && Near(shot[100 * kStartupWidth + 160], button) &&
               Near(shot[70 * kStartupWidth + 110], button) &&
               Near(shot[129 * kStartupWidth + 209], button) && Near(shot[130 * kStartupWidth + 210], kPanel);
    }

    // Fills written straight into a 32-bit surface scale each channel by 255/256.
    static bool Near(uint32_t shown, uint32_t colour)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            int difference =
                static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
            if (difference < -1 || difference > 0)
                return false;
        }
        return true;
    }

    int mTicks = 0;
    int mWait = 0;
    int mStage = 0;
};

} // namespace

TEST(StartupOnDisplayTest, TheProgramShowsItsWidgetsAnswersAClickAndQuits)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    const char* argv[] = {"startup-test"};
    Platform::ProgramStart start(1, argv);
    ASSERT_TRUE(start.HasDisplay()) << SDL_GetError();
    auto* app = new StartupApp();
    app->Init();
    app->Start();
    EXPECT_EQ(app->mFailure, "");
    EXPECT_TRUE(app->mShownFirst);
    EXPECT_TRUE(app->mShownClicked);
    EXPECT_EQ(app->mButton.mClicks, 1);
    EXPECT_EQ(app->mPanel.mClicks, 0) << "the click went to the widget under it";
    EXPECT_TRUE(app->mClosedByUser);
    EXPECT_TRUE(app->mShutdown);
    delete app;
    EXPECT_EQ(gTeskAppBase, nullptr);
}

// Where no screen can be reached, as from a console without a desktop, the start has no display:
// the program then says so rather than run where nobody sees it.
TEST(StartupOnDisplayTest, WithoutAScreenTheStartHasNoDisplay)
{
    TeskTest::TempDir runtime;
    TeskTest::NoScreenReachable noScreen(runtime.Path());
    const char* argv[] = {"startup-test"};
    Platform::ProgramStart start(1, argv);
    EXPECT_FALSE(start.HasDisplay()) << SDL_GetCurrentVideoDriver();
}
