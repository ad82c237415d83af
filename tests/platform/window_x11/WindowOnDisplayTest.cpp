// The program's window on a real X display (Xvfb in CI): a picture loaded on the loading thread
// is drawn through the display path and read back from the server's framebuffer, windowed and
// letterboxed full screen, with Alt+Enter switching between the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DDImage.h"
#include "Graphics.h"
#include "LetterboxRect.h"
#include "SdlWindowSystem.h"
#include "StoredPicture.h"
#include "TempDir.h"
#include "TeskAppBase.h"
#include "Widget.h"
#include "WidgetManager.h"
#include "X11Screen.h"

using namespace Tesk;

namespace
{

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 400;

// Quadrants of four colours with a one-pixel checker band across, so that scaling or an offset
// by one pixel shows.
std::vector<uint32_t> TestPattern()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight);
    for (int y = 0; y < kWindowHeight; ++y)
        for (int x = 0; x < kWindowWidth; ++x)
        {
            uint32_t colour = y < kWindowHeight / 2 ? (x < kWindowWidth / 2 ? 0xFFD02010 : 0xFF10C040)
                                                    : (x < kWindowWidth / 2 ? 0xFF2040E0 : 0xFFF0E060);
            // Rows 190 to 209 alternate by the parity of x + y: (0, 190) is black and (1, 190)
            // white. A shift by one pixel along either axis turns every band pixel into its
            // opposite; a diagonal shift keeps the parity but moves the quadrants' edges.
            if (y >= 190 && y < 210)
                colour = ((x + y) & 1) != 0 ? 0xFFFFFFFF : 0xFF000000;
            pixels[static_cast<size_t>(y) * kWindowWidth + x] = colour;
        }
    return pixels;
}

// Borrows the image: PatternApp deletes it, after the widget has left the widget manager.
class PictureWidget : public Widget
{
public:
    explicit PictureWidget(Image* image) : mImage(image) {}
    void Draw(Graphics* g) override { g->DrawImage(mImage, 0, 0); }

private:
    Image* mImage;
};

// Runs the whole scenario from inside Start. The loading thread fills mPicture,
// LoadingThreadCompleted puts it into a widget, and each Update then calls Step, which checks the
// screen and pushes the next input. The outcome is left in the public members, which the test
// reads once Start has returned.
class PatternApp : public TeskAppBase
{
public:
    explicit PatternApp(std::string path) : mPath(std::move(path))
    {
        mWidth = kWindowWidth;
        mHeight = kWindowHeight;
        mNoMusic = true;
        mTitle = "Pattern";
    }

    // Only loads and stores the pointer. The widget tree is left to LoadingThreadCompleted, which
    // the test expects on the main thread.
    void LoadingThreadProc() override { mPicture = LoadImageFile(mPath, false); }

    void LoadingThreadCompleted() override
    {
        ++mCompletions;
        mCompletedOnMain = std::this_thread::get_id() == mMainThread;
        // After a failed load no widget is added, so stage 0 never sees the pattern and the run
        // ends by the tick limit in Step.
        if (mPicture == nullptr)
            return;
        mWidget = std::make_unique<PictureWidget>(mPicture);
        mWidget->Resize(0, 0, kWindowWidth, kWindowHeight);
        mWidgetManager->AddWidget(mWidget.get());
    }

    void Update() override
    {
        TeskAppBase::Update();
        Step();
    }

    // Shows that there was a thread to join. Without this, the check in Shutdown would also pass
    // if the cursor thread had never started, since it accepts a null pointer.
    void PreShutdown() override { mCursorThreadRanAtShutdown = mCursorThreadRunning; }

    // The cursor thread reads the window and the display: shutdown joins it before it takes them
    // away. Joined, not only ended: the thread ends within a millisecond of the shutdown flag, so a
    // shutdown without the join would mostly return after it anyway.
    void Shutdown() override
    {
        TeskAppBase::Shutdown();
        // Shutdown can be called more than once. Only the first call that returns with mShutdown
        // set is recorded, so a later one cannot hide a thread that was still running then.
        if (mShutdown && !mShutdownReturned)
        {
            mShutdownReturned = true;
            mCursorThreadJoinedAtShutdown = mCursorThread == nullptr || !mCursorThread->IsRunning();
        }
    }

    ~PatternApp() override
    {
        // The manager holds a plain pointer to the widget, and the widget one to the picture. So
        // the widget leaves the manager first, then the picture is deleted, and mWidget itself
        // goes only after this body.
        if (mWidget != nullptr)
            mWidgetManager->RemoveWidget(mWidget.get());
        delete mPicture;
    }

    // Taken during construction, so the app has to be constructed on the thread that later runs
    // Start.
    std::thread::id mMainThread = std::this_thread::get_id();
    bool mCursorThreadRanAtShutdown = false;
    bool mShutdownReturned = false;
    bool mCursorThreadJoinedAtShutdown = false;
    int mCompletions = 0;
    bool mCompletedOnMain = false;
    bool mWindowedShown = false;
    bool mFullScreenShown = false;
    bool mWindowedAgainShown = false;
    std::vector<uint32_t> mFullScreenShot;
    // The screen's size is set by the test before Init; the full-screen grab and the letterbox
    // comparison depend on it.
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    std::string mFailure;

private:
    void PushKey(Uint32 type, SDL_Keycode key)
    {
        auto* windows = static_cast<Platform::SdlWindowSystem*>(&Platform::GetWindowSystem());
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.windowID = SDL_GetWindowID(windows->SdlWindowOf(mHWnd));
        SDL_PushEvent(&event);
    }

    // The Return event carries no modifier of its own, since keysym.mod stays 0. Alt shows only in
    // the key-down before it and the key-up after it, so the order matters.
    void AltEnter()
    {
        PushKey(SDL_KEYDOWN, SDLK_LALT);
        PushKey(SDL_KEYDOWN, SDLK_RETURN);
        PushKey(SDL_KEYUP, SDLK_RETURN);
        PushKey(SDL_KEYUP, SDLK_LALT);
    }

    // Up to `tolerance` per channel. Switching the screen mode turns 3D drawing on, as designed;
    // opaque pictures then become 5-6-5 textures, which move each channel by up to 7.
    static bool SamePicture(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected,
                            int tolerance)
    {
        // An empty or short grab counts as a mismatch, so the caller simply tries again later.
        if (shown.size() != expected.size())
            return false;
        // Shifts 0, 8 and 16 cover the colour channels and leave the top byte out. With a
        // tolerance of 7, 0xD0 may be shown as 0xD7 but not as 0xD8.
        for (size_t i = 0; i < shown.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
            {
                int difference = static_cast<int>((shown[i] >> shift) & 0xFF) -
                                 static_cast<int>((expected[i] >> shift) & 0xFF);
                if (difference < -tolerance || difference > tolerance)
                    return false;
            }
        return true;
    }

    // The default tolerance of 0 asks for the exact pixels, which holds only before the first mode
    // switch. The origin is asked for each time because the window may have moved since.
    bool WindowShowsPattern(int tolerance = 0)
    {
        int x = 0;
        int y = 0;
        Platform::GetWindowSystem().ClientOrigin(mHWnd, x, y);
        std::vector<uint32_t> shot = TeskTest::GrabScreen(x, y, kWindowWidth, kWindowHeight);
        std::vector<uint32_t> expected = TestPattern();
        for (uint32_t& pixel : expected)
            pixel &= 0x00FFFFFF;
        return SamePicture(shot, expected, tolerance);
    }

    // The pattern scaled to fit the screen and centred on black. At a fractional scale a screen
    // pixel that straddles two of the pattern's may show either: only those are not compared.
    bool ShowsLetterboxed(const std::vector<uint32_t>& shot, int tolerance) const
    {
        if (shot.size() != static_cast<size_t>(mScreenWidth) * mScreenHeight)
            return false;
        // On a 1280x1024 screen, for example, the 640x400 pattern fits at twice its size,
        // 1280x800, leaving 112 black rows above and below.
        const TeskTest::LetterboxRect shown =
            TeskTest::Letterbox(mScreenWidth, mScreenHeight, kWindowWidth, kWindowHeight);
        const std::vector<uint32_t> pattern = TestPattern();
        std::vector<uint32_t> seen;
        std::vector<uint32_t> expected;
        for (int y = 0; y < mScreenHeight; ++y)
            for (int x = 0; x < mScreenWidth; ++x)
            {
                const bool inside = x >= shown.left && x < shown.left + shown.width && y >= shown.top &&
                                    y < shown.top + shown.height;
                const int patternX = shown.PictureX(x);
                const int patternY = shown.PictureY(y);
                // A negative coordinate marks a pixel that straddles two of the pattern's. It is
                // left out of both lists, which keeps their entries paired.
                if (inside && (patternX < 0 || patternY < 0))
                    continue;
                seen.push_back(shot[static_cast<size_t>(y) * mScreenWidth + x]);
                // The bars are compared too: outside the picture black is expected, so remains of
                // the desktop or the old window fail the check.
                expected.push_back(inside ? pattern[static_cast<size_t>(patternY) * kWindowWidth + patternX] &
                                                0x00FFFFFF
                                          : 0);
            }
        return SamePicture(seen, expected, tolerance);
    }

    // Moves on by at most one stage per call. Stages 0 and 1 end by pushing Alt+Enter, stage 2 by
    // pushing the window's close.
    void Step()
    {
        ++mTicks;
        // Bounds the whole run, including a load that never completes. Shutdown makes Start
        // return, and mFailure then names the stage that got stuck.
        if (mTicks > 1500)
        {
            mFailure = "timed out in stage " + std::to_string(mStage);
            Shutdown();
            return;
        }
        // The order of the conditions matters: mWait counts only once the picture is loaded and
        // two frames are drawn. From then on calls 1 to 19 return and the 20th checks the screen,
        // which gives each pushed input time to take effect and avoids a grab on every tick.
        if (!mLoaded || mDrawCount < 2 || ++mWait < 20)
            return;
        mWait = 0;
        switch (mStage)
        {
        case 0:
            if (WindowShowsPattern())
            {
                mWindowedShown = true;
                AltEnter();
                ++mStage;
            }
            break;
        case 1:
            // Until the switch has been handled the screen still shows the window, so nothing is
            // grabbed.
            if (!mInWindow)
            {
                // Stored before it is judged, so that after a timeout the last shot that did not
                // match is still written out as a picture.
                mFullScreenShot = TeskTest::GrabScreen(0, 0, mScreenWidth, mScreenHeight);
                if (ShowsLetterboxed(mFullScreenShot, 7))
                {
                    mFullScreenShown = true;
                    AltEnter();
                    ++mStage;
                }
            }
            break;
        case 2:
            // Back in the window the exact comparison no longer holds, because 3D drawing came on
            // with the mode switch; hence 7 here and 0 in stage 0.
            if (mInWindow && WindowShowsPattern(7))
            {
                mWindowedAgainShown = true;
                // Ends the run the way a user closing the window would, which the test confirms
                // through mClosedByUser. Stage 3 has no case of its own: it waits for the
                // shutdown, or for the tick limit.
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                close.window.windowID =
                    SDL_GetWindowID(static_cast<Platform::SdlWindowSystem*>(&Platform::GetWindowSystem())
                                        ->SdlWindowOf(mHWnd));
                SDL_PushEvent(&close);
                ++mStage;
            }
            break;
        default:
            break;
        }
    }

    std::string mPath;
    DDImage* mPicture = nullptr;
    std::unique_ptr<PictureWidget> mWidget;
    int mTicks = 0;
    int mWait = 0;
    int mStage = 0;
};

} // namespace

TEST(WindowOnDisplayTest, APictureIsShownWindowedAndFullScreenAndTheThreadsEndByShutdown)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    std::unique_ptr<Platform::SdlWindowSystem> windows = Platform::SdlWindowSystem::Open();
    ASSERT_NE(windows, nullptr) << SDL_GetError();
    // Registers a plain pointer while the unique_ptr keeps ownership, so the registration is
    // undone at the end, before the window system is destroyed.
    Platform::SetWindowSystem(windows.get());

    TeskTest::TempDir dir;
    std::string path = dir.Path() + "/pattern.png";
    ASSERT_TRUE(TeskTest::WritePngFile(path, TestPattern(), kWindowWidth, kWindowHeight));
    {
        // The inner block destroys the app while the window system is still registered, as its
        // teardown may still need it.
        PatternApp app(path);
        ASSERT_TRUE(TeskTest::ScreenExtent(app.mScreenWidth, app.mScreenHeight));
        // The mode switches below turn 3D on; a stored choice keeps the shutdown from asking about
        // it in a message box nobody answers here.
        ASSERT_TRUE(app.WriteSettingBoolean("Is3D", false));
        app.Init();
        app.Start();
        EXPECT_EQ(app.mFailure, "");
        EXPECT_TRUE(app.mWindowedShown);
        EXPECT_TRUE(app.mFullScreenShown);
        EXPECT_TRUE(app.mWindowedAgainShown);
        EXPECT_TRUE(app.mClosedByUser);
        EXPECT_EQ(app.mCompletions, 1);
        EXPECT_TRUE(app.mCompletedOnMain);
        EXPECT_TRUE(app.mCursorThreadRanAtShutdown);
        EXPECT_TRUE(app.mShutdownReturned);
        EXPECT_TRUE(app.mCursorThreadJoinedAtShutdown)
            << "shutdown returned without joining the cursor thread";
        if (!app.mFullScreenShot.empty())
        {
            // The comparison ignores the top byte, but the PNG takes it as alpha, so it is set to
            // opaque.
            for (uint32_t& pixel : app.mFullScreenShot)
                pixel |= 0xFF000000;
            TeskTest::WritePngFile(std::string(TESK_TEST_OUTPUT_DIR) + "/window_full_screen.png",
                                   app.mFullScreenShot, app.mScreenWidth, app.mScreenHeight);
        }
    }
    Platform::SetWindowSystem(nullptr);
}

TEST(WindowOnDisplayTest, MaskAndSystemCursorsAreShownAndHidden)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    std::unique_ptr<Platform::SdlWindowSystem> windows = Platform::SdlWindowSystem::Open();
    ASSERT_NE(windows, nullptr) << SDL_GetError();
    // At one bit per pixel, 32 x 32 pixels take 4 bytes a row and 128 in all.
    uint8_t andMask[128];
    uint8_t xorMask[128] = {};
    // With the XOR mask all zero, a 0 bit in the AND mask gives black and a 1 bit leaves the
    // screen as it is. 0x0F therefore makes stripes of four black and four transparent pixels.
    std::fill(std::begin(andMask), std::end(andMask), 0x0F);
    HCURSOR made = windows->CreateMaskCursor(andMask, xorMask, 32, 32, 3, 4);
    ASSERT_NE(made, nullptr) << SDL_GetError();
    windows->SetCursor(made);
    // The handle is the SDL cursor itself under another type, so the two pointers can be compared.
    EXPECT_EQ(SDL_GetCursor(), reinterpret_cast<SDL_Cursor*>(made));
    windows->SetCursor(nullptr);
    // SDL_QUERY reports whether the pointer is shown without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    HCURSOR ibeam = windows->LoadSystemCursor(IDC_IBEAM);
    ASSERT_NE(ibeam, nullptr);
    windows->SetCursor(ibeam);
    EXPECT_EQ(SDL_GetCursor(), reinterpret_cast<SDL_Cursor*>(ibeam));
    // Setting a cursor after null must also show the pointer again, not just change its shape.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    windows->SetCursor(windows->LoadSystemCursor(IDC_ARROW));
    // By now another cursor is set, so the one being destroyed is not in use.
    windows->DestroyCursor(made);
    // An unknown identifier gives null, not a default cursor.
    EXPECT_EQ(windows->LoadSystemCursor(7), nullptr);
}

TEST(WindowOnDisplayTest, ThePointerWarpsWithinTheClientArea)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    std::unique_ptr<Platform::SdlWindowSystem> windows = Platform::SdlWindowSystem::Open();
    ASSERT_NE(windows, nullptr) << SDL_GetError();
    HWND window = windows->CreateAppWindow("warp", 100, 100, 200, 150, true, nullptr);
    ASSERT_NE(window, nullptr);
    windows->ShowAppWindow(window, SW_SHOW);
    // A busy server can place the window later than it maps it: a warp before that would land
    // where the window was, not where the window system has it.
    MSG msg;
    bool placed = false;
    for (int i = 0; i < 1000 && !placed; ++i)
    {
        // Emptying the queue lets SDL take in the server's news of the window's place. Each try
        // compares that place with the screen, for up to 1000 tries 5 ms apart.
        while (windows->PeekMessage(msg))
        {
        }
        int originX = 0, originY = 0;
        windows->ClientOrigin(window, originX, originY);
        placed = TeskTest::ShownAt(windows->SdlWindowOf(window), originX, originY);
        if (!placed)
            SDL_Delay(5);
    }
    ASSERT_TRUE(placed);
    // Lies outside the 200x150 client area on both axes. The warp limits each coordinate to the
    // nearest pixel inside: 500 becomes 199, the last column, and -20 becomes 0.
    windows->WarpPointer(window, 500, -20);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(windows->GetPointerInClient(window, x, y, w, h));
    EXPECT_EQ(x, 199);
    EXPECT_EQ(y, 0);
    bool inside = false;
    for (int i = 0; i < 100 && !inside; ++i)
    {
        while (windows->PeekMessage(msg))
        {
        }
        // Whether the pointer is inside is polled with the queue emptied each time, as the server
        // reports the pointer's entry through events, some time after the warp.
        inside = windows->IsPointerInside(window);
        SDL_Delay(5);
    }
    EXPECT_TRUE(inside);
    int screenX = 0, screenY = 0, originX = 0, originY = 0;
    // Checks the same spot in screen coordinates: less the client origin it must again be 199, 0.
    windows->GetCursorPos(screenX, screenY);
    windows->ClientOrigin(window, originX, originY);
    EXPECT_EQ(screenX - originX, 199);
    EXPECT_EQ(screenY - originY, 0);
    windows->DestroyAppWindow(window);
}
