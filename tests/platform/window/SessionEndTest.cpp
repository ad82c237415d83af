/*
 * Raises real signals in the test process, or requests the session's end directly, and reads what
 * a headless window system then queues for its windows. The fixture saves the handlers of the
 * three signals and restores them, and takes any pending request both before and after, because
 * handlers and request belong to the whole process and would leak into the next test. Tests that
 * use signals first set a known handler where it matters, then call CatchSessionEnd, and only then
 * raise.
 */
#include "SessionEnd.h"
#include "DrainMessages.h"
#include "HeadlessWindowSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

constexpr int kSessionSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signals' handlers as the test found them, put back when it ends, so that the test program
// still ends by them.
class SessionEndTest : public ::testing::Test
{
protected:
    SessionEndTest()
    {
        // With a null new action sigaction only reads, so nothing changes here; the destructor
        // writes the same structs back whole, flags and mask included.
        for (int i = 0; i < 3; ++i)
            sigaction(kSessionSignals[i], nullptr, &mSaved[i]);
        Platform::TakeSessionEnd();
    }
    ~SessionEndTest() override
    {
        for (int i = 0; i < 3; ++i)
            sigaction(kSessionSignals[i], &mSaved[i], nullptr);
        Platform::TakeSessionEnd();
    }

    std::vector<MSG> Drain() { return DrainMessages(windows); }

    static void SetHandler(int signal, void (*handler)(int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigaction(signal, &action, nullptr);
    }

    static void (*HandlerOf(int signal))(int)
    {
        // Asks without changing, and returns the bare handler so that it can be compared with
        // SIG_DFL and SIG_IGN.
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        return now.sa_handler;
    }

    // Declared before windows, which keeps its address: members are destroyed in reverse order, so
    // the clock outlives its user.
    Platform::SteppedClock clock{5000};
    Platform::HeadlessWindowSystem windows{&clock};

private:
    struct sigaction mSaved[3] = {};
};

LRESULT Quiet(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

} // namespace

TEST_F(SessionEndTest, SignalsArrivingTogetherAreOneEndOfTheSessionReachingEveryWindowOnce)
{
    HWND main = windows.CreateAppWindow("main", 0, 0, 640, 480, true, Quiet);
    HWND hidden = windows.CreateAppWindow("hidden", 0, 0, 0, 0, false, Quiet);
    for (size_t n = 0; n < 3; ++n)
    {
        const int signal = kSessionSignals[n];
        SCOPED_TRACE(signal);
        // A signal ignored at start would stay ignored, as the last test shows, so each round
        // begins from the default for all three.
        for (int other : kSessionSignals)
            SetHandler(other, SIG_DFL);
        Platform::CatchSessionEnd();
        windows.InjectKeyDown(main, 'A');
        // Were the signals not caught, the test program would end here. A closed terminal's
        // hangup comes twice, and the session's end may send another beside it.
        ASSERT_EQ(raise(signal), 0);
        ASSERT_EQ(raise(signal), 0);
        // The remainder wraps the index: for n = 2, SIGHUP is followed by SIGTERM at index 0.
        ASSERT_EQ(raise(kSessionSignals[(n + 1) % 3]), 0);
        std::vector<MSG> taken = Drain();
        // One key press and one end message for each of the two windows, although three signals
        // were raised.
        ASSERT_EQ(taken.size(), 3u);
        EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN)) << "what waited comes first";
        EXPECT_EQ(taken[1].hwnd, main);
        EXPECT_EQ(taken[2].hwnd, hidden);
        for (size_t i = 1; i < 3; ++i)
        {
            EXPECT_EQ(taken[i].message, static_cast<UINT>(WM_ENDSESSION));
            EXPECT_EQ(taken[i].wParam, static_cast<WPARAM>(TRUE));
        }
        EXPECT_TRUE(Drain().empty()) << "told once";
    }
}

TEST_F(SessionEndTest, ASignalAfterTheGameHadTimeToEndEndsTheProgramAtOnce)
{
    for (int signal : kSessionSignals)
    {
        SCOPED_TRACE(signal);
        // The block runs in a child process, so the signal kills that and not the test program.
        // Should the last raise return, _Exit(0) gives a normal exit, which KilledBySignal
        // rejects.
        EXPECT_EXIT(
            {
                Platform::CatchSessionEnd();
                raise(SIGTERM);
                raise(SIGHUP);
                // Longer than signals arriving together can be apart: a person's second request.
                std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                raise(signal);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "");
    }
}

TEST_F(SessionEndTest, ARequestBeforeAnyWindowWaitsForTheFirstWindow)
{
    Platform::RequestSessionEnd();
    // Draining without a window must not use the request up; the window made next still has to get
    // it.
    EXPECT_TRUE(Drain().empty());
    HWND window = windows.CreateAppWindow("late", 0, 0, 640, 480, true, Quiet);
    std::vector<MSG> taken = Drain();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].hwnd, window);
    EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_ENDSESSION));
}

TEST_F(SessionEndTest, ASignalTheProgramWasStartedToIgnoreStaysIgnored)
{
    for (int signal : kSessionSignals)
        SetHandler(signal, SIG_DFL);
    SetHandler(SIGHUP, SIG_IGN);
    Platform::CatchSessionEnd();
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
}
