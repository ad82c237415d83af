/*
 * Takes the crash windows through one whole report on an X display. ShowCrashWindow blocks while
 * its idle callback calls Turn, which moves from stage to stage by comparing the screen with what
 * a form paints and then pushing SDL events. The report goes to a loopback server in the same
 * process, whose received request is searched for the typed text at the end. The callback holds
 * the script by reference, so it is cleared once the windows are done.
 */
#include "CrashForm.h"
#include "CrashReportState.h"
#include "CrashWindows.h"
#include "HTTPTransfer.h"
#include "LoopbackServer.h"
#include "ProgramStart.h"
#include "SdlWindowSystem.h"
#include "X11Screen.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace Tesk
{
namespace
{

// Drives the crash windows on the display as a person would: it waits until the screen shows what
// a window drew, then clicks and types through the display's own event queue.
class CrashWindowsScript
{
public:
    explicit CrashWindowsScript(Platform::SdlWindowSystem& windows) : mWindows(windows) {}

    // Takes at most one step per call, so that the windows can handle the pushed events before the
    // next check.
    void Turn()
    {
        SDL_Delay(10);
        // At 10 ms or more a turn this allows at least 30 seconds. Marking the windows done lets a
        // stuck run end and report its stage instead of hanging.
        if (++mTurns > 3000)
        {
            mFailure = "the crash windows did not finish (stage " + std::to_string(mStage) + ")";
            gCrashWindowDone = true;
            return;
        }
        if (mStage == 0 && ScreenShows(kCrashWindow))
        {
            Click(kCrashWindow, 100, 280);
            mStage = 1;
        }
        else if (mStage == 1 && ScreenShows(kSubmitInfoWindow))
        {
            // The next stage waits until the text box holds this text and the screen shows it, so
            // the click that submits cannot overtake the typing.
            Type(kSubmitInfoWindow, "It froze");
            mStage = 2;
        }
        else if (mStage == 2 && GetCrashForm(kSubmitInfoWindow)->Find(kUserTextBox)->text == "It froze" &&
                 ScreenShows(kSubmitInfoWindow))
        {
            Click(kSubmitInfoWindow, 100, 280);
            mStage = 3;
        }
        else if (mStage == 3 && GetCrashWindow(kProgressWindow) != nullptr)
            mStage = 4;
    }

    int mStage = 0;
    int mShownWindows = 0;
    std::string mFailure;

private:
    // The window's client area on the screen equals the pixels its controls drew.
    bool ScreenShows(int which)
    {
        HWND window = GetCrashWindow(which);
        CrashForm* form = GetCrashForm(which);
        // A dirty form has changes it has not drawn yet, so a comparison now would say nothing
        // about what was shown.
        if (window == nullptr || form == nullptr || form->IsDirty())
            return false;
        int x = 0;
        int y = 0;
        mWindows.ClientOrigin(window, x, y);
        std::vector<uint32_t> shown = TeskTest::GrabScreen(x, y, form->Width(), form->Height());
        std::vector<uint32_t> drawn = form->Paint();
        // Only the grabbed pixels lose their top byte; those from Paint have to come with it zero
        // to compare equal.
        for (uint32_t& pixel : shown)
            pixel &= 0xFFFFFF;
        if (shown != drawn)
            return false;
        // Counts successful comparisons, not different windows: stages 0, 1 and 2 each need one,
        // which makes the 3 the test asks for.
        ++mShownWindows;
        return true;
    }

    void Push(SDL_Event event) { SDL_PushEvent(&event); }

    Uint32 WindowId(int which) { return SDL_GetWindowID(mWindows.SdlWindowOf(GetCrashWindow(which))); }

    void Click(int which, int x, int y)
    {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = WindowId(which);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            Push(event);
        }
    }

    void Type(int which, const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId(which);
        // Copies at most one byte less than the array holds; the zeroed event supplies the
        // terminator, and longer text is cut.
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        Push(event);
    }

    Platform::SdlWindowSystem& mWindows;
    int mTurns = 0;
};

TEST(CrashWindowsOnDisplay, ReportDetailsAndProgressTakeClicksAndTypingAndShowWhatTheyDraw)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (scripts/test.sh runs this under Xvfb)";
    const char* argv[] = {"crash-windows-test"};
    Platform::ProgramStart start(1, argv);
    ASSERT_TRUE(start.HasDisplay()) << SDL_GetError();
    LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"});
    gCrashReportHost = "127.0.0.1:" + std::to_string(server.GetPort());
    CrashHandOver source;
    source.hasApp = true;
    source.product = "Game";
    source.version = "2.1";
    SetCrashUploadSource(source);

    // The downcast rests on HasDisplay having been true above, with the SDL backend chosen by the
    // start-up object.
    CrashWindowsScript script(static_cast<Platform::SdlWindowSystem&>(Platform::GetWindowSystem()));
    SetCrashWindowIdle([&] { script.Turn(); });
    ShowCrashWindow("Exception at 0001:00000150",
                    "Exception: Access Violation\r\nLogical Address: 0001:00000150\r\n");
    SetCrashWindowIdle(nullptr);
    // The host is a global and the server ends with this test, so its address must not stay
    // behind.
    gCrashReportHost.clear();

    EXPECT_EQ(script.mFailure, "");
    EXPECT_EQ(script.mStage, 4);
    EXPECT_GE(script.mShownWindows, 3);
    EXPECT_EQ(gCrashReportTransfer.GetResultCode(), 0);
    // In a multipart form a blank line separates a field's headers from its value, so this matches
    // only if the value is exactly the typed text.
    EXPECT_NE(server.GetRequest().find("name=\"usertext\"\r\n\r\nIt froze\r\n"), std::string::npos);
    gCrashReportTransfer.Reset();
}

} // namespace
} // namespace Tesk
