// The developer read-outs at the bottom right of the screen: frames per second or the mouse
// position, and during demo playback the time left. The images belong to one display, so the
// application deletes both when it goes (a process may make a later application with another).
#include "Color.h"
#include "DDImage.h"
#include "Graphics.h"
#include "PerfTimer.h"
#include "SysFont.h"
#include "TeskAppBase.h"
#include "TextHelpers.h"
#include "WidgetManager.h"
#include "WindowSystem.h"

namespace Tesk
{

namespace
{

struct OverlayState
{
    int mFrames = 0;
    int mFramesPerSecond = 0;
    bool mReset = false;
    PerfTimer mTimer;
    // Shared by the FPS and the mouse read-out, which overwrite each other's text; mOverlayMode
    // decides in DrawFrame which of them writes.
    DDImage* mImage = nullptr;
    DDImage* mTimeImage = nullptr;
    uint32_t mLastTimeTick = 0;
};

OverlayState gOverlay;

enum OverlayFont
{
    FRAMES_FONT,
    MOUSE_FONT,
    TIME_FONT,
};

SysFont& GetOverlayFont(OverlayFont which)
{
    static SysFont frames("Tahoma", 8);
    static SysFont mouse("Tahoma", 8);
    static SysFont time("Tahoma", 8);
    // The order must match OverlayFont, whose values index this array. All three fonts are built
    // at the first call and live until the process ends.
    SysFont* fonts[] = {&frames, &mouse, &time};
    return *fonts[which];
}

// Made on first use: opaque, volatile and kept in a display surface.
DDImage* MakeOverlayImage(DDInterface* display, Font& font)
{
    DDImage* image = new DDImage(display);
    image->Create(50, font.GetHeight() + 4);
    image->ForceAlphaFlags(false, false);
    image->SetVolatile(true);
    image->mWantSurface = true;
    return image;
}

void WriteOverlayText(DDImage* image, Font& font, const std::string& text)
{
    Graphics g(image);
    g.SetColor(Color::Black);
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(text, 2, font.GetAscent());
    ++image->mChangeCount;
}

} // namespace

// mReset makes the next DrawFpsOverlay write at once and show 0, instead of waiting for a full
// second of frames.
void TeskAppBase::RestartFpsOverlay()
{
    gOverlay.mTimer.Start();
    gOverlay.mFrames = 0;
    gOverlay.mFramesPerSecond = 0;
    gOverlay.mReset = true;
}

void TeskAppBase::DrawFpsOverlay()
{
    if (mDDInterface == nullptr)
        return;
    Font& font = GetOverlayFont(FRAMES_FONT);
    if (gOverlay.mImage == nullptr)
        gOverlay.mImage = MakeOverlayImage(mDDInterface, font);

    ++gOverlay.mFrames;
    double elapsed = gOverlay.mTimer.GetDuration();
    // The text is rewritten about once a second from the frames counted since the timer last
    // started: 60 frames in 1005 ms give 59.7, and the added 0.5 rounds that to 60.
    if (elapsed < 1000 && !gOverlay.mReset)
        return;
    gOverlay.mTimer.Start();
    if (gOverlay.mReset)
    {
        gOverlay.mReset = false;
        gOverlay.mFramesPerSecond = 0;
    }
    else
        gOverlay.mFramesPerSecond = static_cast<int>(gOverlay.mFrames * 1000 / elapsed + 0.5);
    gOverlay.mFrames = 0;
    WriteOverlayText(gOverlay.mImage, font, FormatString("FPS: %d", gOverlay.mFramesPerSecond));
}

void TeskAppBase::DrawMouseOverlay(int x, int y)
{
    if (mDDInterface == nullptr)
        return;
    Font& font = GetOverlayFont(MOUSE_FONT);
    if (gOverlay.mImage == nullptr)
        gOverlay.mImage = MakeOverlayImage(mDDInterface, font);
    WriteOverlayText(gOverlay.mImage, font, FormatString("%d,%d", x, y));
}

void TeskAppBase::DrawDemoTimeOverlay()
{
    if (mDDInterface == nullptr)
        return;
    Font& font = GetOverlayFont(TIME_FONT);
    bool first = gOverlay.mTimeImage == nullptr;
    if (first)
        gOverlay.mTimeImage = MakeOverlayImage(mDDInterface, font);
    uint32_t now = Platform::GetWindowSystem().Clock().NowMs();
    // The read-out keeps pace with demo seconds: with a multiplier of 2 it is rewritten every 500
    // ms or so. A new image is filled at once, as it holds no text yet.
    if (!first && now - gOverlay.mLastTimeTick < 1000 / mUpdateMultiplier)
        return;
    gOverlay.mLastTimeTick = now;
    // In 64 bits: the time left of a long demo passes the int range in milliseconds.
    const long long left = static_cast<long long>(mDemoLength - mUpdateCount) * mFrameTime;
    // With 372500 updates left at 10 ms, left is 3725000: 1 hour, 62 % 60 = 2 minutes and 3725 -
    // 62 * 60 = 5 seconds, shown as 01:02:05.
    WriteOverlayText(gOverlay.mTimeImage, font,
                     FormatString("%02lld:%02lld:%02lld", left / 3600000, left / 60000 % 60,
                                  left / 1000 - (left / 60000) * 60));
}

void TeskAppBase::DrawOverlayImages()
{
    Image* screen = DisplayScreenImage();
    // The time image is placed relative to mImage, so without mImage neither is drawn.
    if (!mShowOverlay || screen == nullptr || gOverlay.mImage == nullptr)
        return;
    Graphics g(screen);
    DDImage* image = gOverlay.mImage;
    g.DrawImage(image, mWidth - image->GetWidth() - 10, mHeight - image->GetHeight() - 10);
    DDImage* time = gOverlay.mTimeImage;
    // The 15 is the bottom margin of 10 plus a gap of 5 between the two images.
    if (mPlayingDemo && time != nullptr)
        g.DrawImage(time, mWidth - time->GetWidth() - 10,
                    mHeight - image->GetHeight() - time->GetHeight() - 15);
}

void TeskAppBase::DeleteOverlayImages()
{
    // Clearing the pointers lets the next draw make new images for the display then in use, and
    // makes a second call harmless.
    delete gOverlay.mImage;
    gOverlay.mImage = nullptr;
    delete gOverlay.mTimeImage;
    gOverlay.mTimeImage = nullptr;
}

} // namespace Tesk
