/*
 * Runs the SDL window system on SDL's dummy video driver, so events pass through SDL's real queue
 * without a display. Each test gets a newly opened system with one visible window. Push marks an
 * event with that window's SDL id and queues it; Drain pulls messages until none is left and
 * returns those that matter. Tests then compare them, or pass them on to DispatchMessage or
 * DefWindowProc to see what follows. Most drain once before they start, so that leftovers of the
 * window's creation are not counted.
 */
#include "SdlWindowSystem.h"

#include "RecordingProcedure.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace
{

class SdlWindowSystemTest : public ::testing::Test
{
protected:
    // Has to happen before Open starts SDL's video. The last argument replaces a value already in
    // the environment.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

    void SetUp() override
    {
        gRecorded.received.clear();
        windows = Platform::SdlWindowSystem::Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // members without checking them.
        ASSERT_NE(windows, nullptr) << SDL_GetError();
        window = windows->CreateAppWindow("test \xe9", 10, 10, 320, 200, true, &RecordMessage<0>);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // What the tests look at comes after the window's creation.
        gRecorded.received.clear();
    }

    // Taken by value, so the id is written into a copy.
    void Push(SDL_Event event)
    {
        // SDL events name their window by number, and a freshly zeroed event names none. Kinds not
        // listed below are pushed without an id.
        uint32_t id = SDL_GetWindowID(windows->SdlWindowOf(window));
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.key.windowID = id;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.button.windowID = id;
            break;
        case SDL_WINDOWEVENT:
            event.window.windowID = id;
            break;
        default:
            break;
        }
        SDL_PushEvent(&event);
    }

    std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG msg;
        // The four kinds left out come from creating, showing and focusing a window, at moments a
        // test does not control. A test about one of them cannot use Drain.
        while (windows->PeekMessage(msg))
            if (msg.message != WM_PAINT && msg.message != WM_ACTIVATEAPP && msg.message != WM_MOVE &&
                msg.message != WM_SIZE)
                out.push_back(msg);
        return out;
    }

    std::unique_ptr<Platform::SdlWindowSystem> windows;
    HWND window = nullptr;
};

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

} // namespace

TEST_F(SdlWindowSystemTest, AltF4GoesToTheSystemWhichClosesTheWindow)
{
    Drain();
    Push(KeyEvent(SDL_KEYDOWN, SDLK_LALT));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_F4));
    std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].hwnd, window);
    EXPECT_EQ(messages[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(VK_F4));
    // The Alt press alone must lead to nothing; only the F4 message makes the system queue a
    // WM_CLOSE.
    windows->DefWindowProc(window, messages[0].message, messages[0].wParam, messages[0].lParam);
    EXPECT_TRUE(Drain().empty());
    windows->DefWindowProc(window, messages[1].message, messages[1].wParam, messages[1].lParam);
    messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
}

TEST_F(SdlWindowSystemTest, TheQuitEventIsTheSessionsEndForEveryWindow)
{
    // A second window, without an SDL window behind it, shows that a single quit event reaches
    // both, in the order they were created.
    HWND invisible = windows->CreateAppWindow("invisible", 0, 0, 0, 0, false, &RecordMessage<0>);
    Drain();
    // SDL makes its quit event of these two signals when nothing else catches them.
    for (int signal : {0, SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        // 0 is no signal here: it stands for the quit event pushed by hand.
        if (signal == 0)
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        else
        {
            struct sigaction now = {};
            // With a null new action this only reads the handler in place. Were it still the
            // default, raise would end the whole test program, so the check before it is fatal.
            sigaction(signal, nullptr, &now);
            ASSERT_NE(now.sa_handler, SIG_DFL) << "the signal would end the test";
            raise(signal);
        }
        // raise returns after the handler has run, so the quit event can be picked up by this
        // drain.
        std::vector<MSG> messages = Drain();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].hwnd, window);
        EXPECT_EQ(messages[1].hwnd, invisible);
        for (const MSG& msg : messages)
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_ENDSESSION));
    }
}

TEST_F(SdlWindowSystemTest, ClicksReachTheWindowProcedureInClientCoordinates)
{
    Drain();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 30;
    press.button.y = 40;
    Push(press);
    std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    // Drain only takes messages out; the procedure first runs here.
    windows->DispatchMessage(messages[0]);
    ASSERT_EQ(gRecorded.received.size(), 1u);
    EXPECT_EQ(gRecorded.received[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(gRecorded.received[0].lParam, MAKELPARAM(30, 40));
    int x = 0, y = 0, w = 0, h = 0;
    // No motion event was pushed, so the position comes from the press; 320 by 200 is the size
    // asked for in SetUp.
    ASSERT_TRUE(windows->GetPointerInClient(window, x, y, w, h));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
}

TEST_F(SdlWindowSystemTest, TheTimerTicksWhenNothingElseWaits)
{
    Drain();
    windows->SetTimer(window, 5);
    // Two intervals go by, yet one WM_TIMER is waiting and the second look finds nothing.
    SDL_Delay(10);
    MSG msg;
    ASSERT_TRUE(windows->PeekMessage(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_FALSE(windows->PeekMessage(msg));
}

TEST_F(SdlWindowSystemTest, FramesArePresentedAndFullScreenTurnsOnAndOff)
{
    // A row of 64 pixels takes 256 bytes, so the pitch of 60 is refused.
    std::vector<uint32_t> frame(64 * 32, 0x00FF8000);
    EXPECT_TRUE(windows->PresentFrame(window, frame.data(), 64, 32, 64 * 4));
    EXPECT_FALSE(windows->PresentFrame(window, frame.data(), 64, 32, 60));
    EXPECT_FALSE(windows->IsFullScreen(window));
    ASSERT_TRUE(windows->SetFullScreen(window, true));
    EXPECT_TRUE(windows->IsFullScreen(window));
    // Presenting has to go on working after the switch to full screen.
    EXPECT_TRUE(windows->PresentFrame(window, frame.data(), 64, 32, 64 * 4));
    ASSERT_TRUE(windows->SetFullScreen(window, false));
    EXPECT_FALSE(windows->IsFullScreen(window));
}

TEST_F(SdlWindowSystemTest, ClipboardTextIsWindows1252OnOurSide)
{
    ASSERT_TRUE(windows->SetClipboardText("caf\xe9 \x80"));
    // Reads SDL's clipboard directly to see the UTF-8 that other programs would get: byte 0xE9
    // became C3 A9, and 0x80, the euro sign, E2 82 AC. The string is a copy that the caller must
    // give back with SDL_free.
    char* raw = SDL_GetClipboardText();
    EXPECT_STREQ(raw, "caf\xc3\xa9 \xe2\x82\xac");
    SDL_free(raw);
    EXPECT_EQ(windows->GetClipboardText(), "caf\xe9 \x80");
}

TEST_F(SdlWindowSystemTest, TheInvisibleWindowHasNoDisplayWindowButTakesMessages)
{
    HWND invisible = windows->CreateAppWindow("invisible", 0, 0, 0, 0, false, &RecordMessage<0>);
    ASSERT_NE(invisible, nullptr);
    EXPECT_EQ(windows->SdlWindowOf(invisible), nullptr);
    // The close request still arrives, so a window's messages do not depend on its having an SDL
    // window.
    windows->DefWindowProc(invisible, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::vector<MSG> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, invisible);
    EXPECT_EQ(messages[0].message, WM_CLOSE);
    windows->DestroyAppWindow(invisible);
    ASSERT_FALSE(gRecorded.received.empty());
    // The list already holds this window's WM_CREATE, so only the last entry is checked.
    EXPECT_EQ(gRecorded.received.back().message, WM_DESTROY);
}

TEST_F(SdlWindowSystemTest, ANewWindowGetsCreateWithItsDataAlreadyThereAndDestroyWhenItGoes)
{
    int owner = 0;
    // A plain pointer in a global that outlives the fixture, hence the reset to null right after
    // the creation.
    gRecorded.system = windows.get();
    gRecorded.received.clear();
    HWND made = windows->CreateAppWindow("made", 0, 0, 20, 10, true, &RecordMessage<0>, &owner);
    gRecorded.system = nullptr;
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(gRecorded.received.size(), 1u);
    EXPECT_EQ(gRecorded.received[0].hwnd, made);
    EXPECT_EQ(gRecorded.received[0].message, WM_CREATE);
    // Read inside the WM_CREATE call, this shows the data was in place before the procedure first
    // ran.
    EXPECT_EQ(gRecorded.dataAtCreate, &owner);
    EXPECT_EQ(windows->GetUserData(made), &owner);
    windows->DestroyAppWindow(made);
    EXPECT_EQ(gRecorded.received.back().message, WM_DESTROY);
}
