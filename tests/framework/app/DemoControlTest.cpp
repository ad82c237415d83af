// Playback controls: keys, the two dialogs, the sound toggle and the fast-forward of the main loop.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DemoProbe.h"
#include "PlaybackDialogs.h"
#include "Registry.h"
#include "SoundManager.h"
#include "TempDir.h"

namespace
{

// Counts how often all sounds were stopped; nothing else is used by the loop.
class StopCounter : public Tesk::SoundManager
{
public:
    explicit StopCounter(int& stops) : mStops(stops) {}
    bool IsInitialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSoundAt(int, const std::string&) override { return false; }
    bool ReleaseSound(int) override { return false; }
    void SetMasterVolume(double) override {}
    bool SetBaseVolume(int, double) override { return false; }
    bool SetBasePan(int, int) override { return false; }
    Tesk::SoundInstance* GetSoundInstance(int) override { return nullptr; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetSystemVolume() override { return 1.0; }
    void SetSystemVolume(double) override {}
    void Flush() override {}
    void SetCooperativeWindow(HWND, bool) override {}
    void StopAllSounds() override { ++mStops; }
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 0; }

    int& mStops;
};

// Each update takes 4 ms of the clock, so a fast-forward of 1000 updates lasts four seconds.
class PlayerApp : public Tesk::TeskAppBase
{
public:
    explicit PlayerApp(Platform::SteppedClock& clock) : mClock(clock) {}
    void Update() override
    {
        TeskAppBase::Update();
        mClock.Advance(4);
        if (mOnUpdate)
            mOnUpdate();
    }
    bool DrawFrame() override
    {
        mDraws.push_back(mUpdateCount);
        return TeskAppBase::DrawFrame();
    }
    void Mute(bool autoMute) override
    {
        TeskAppBase::Mute(autoMute);
        mEvents.push_back("mute at " + std::to_string(mUpdateCount));
    }
    // Quoting the stops fixes the order: sounds must be stopped before they are made audible
    // again.
    void Unmute(bool autoMute) override
    {
        TeskAppBase::Unmute(autoMute);
        mEvents.push_back("unmute at " + std::to_string(mUpdateCount) + " after " + std::to_string(mStops) +
                          " stops");
    }

    Platform::SteppedClock& mClock;
    std::function<void()> mOnUpdate;
    std::vector<int> mDraws;
    std::vector<std::string> mEvents;
    int mStops = 0;
};

class DemoControlTest : public ::testing::Test
{
protected:
    // Sets up a running playback by hand, with no demo file read: update 100 of 20000, which is
    // 200 seconds at 100 updates a second.
    DemoControlTest()
    {
        window = TeskTest::AttachMainWindow(backend, app);
        app.mPlayingDemo = true;
        app.mDemoLength = 20000;
        app.mUpdateCount = 100;
        app.mDemoRecordUpdate = -1;
        Platform::SetRegistryFilePath(dir.File("registry.txt"));
    }
    // Runs before the members are destroyed, so the platform lets go of the dialogs while
    // `terminal` still exists.
    ~DemoControlTest() override
    {
        Platform::SetRegistryFilePath("");
        Platform::SetPlaybackDialogs(nullptr);
    }

    // Playback from update 0 of a stream of 80 records, fast-forwarding to update `target`.
    void FastForwardFromStart(int target)
    {
        // 80 records of 15 updates reach update 1200, so the stream does not run out before a
        // target of 1000.
        app.mUpdateCount = 0;
        app.mDemoRecordUpdate = 0;
        TeskTest::BitWriter stream;
        for (int i = 0; i < 80; ++i)
            stream.Long(15, 31);
        app.mDemoBuffer.SetData(stream.Bytes());
        app.mDemoSkipTo = target;
    }

    // Goes through the window procedure, as a typed key does. The cast keeps a char above 127 from
    // being sign-extended into a huge key code.
    void Key(char ch) { Tesk::TeskAppBase::WindowProc(window, WM_CHAR, static_cast<unsigned char>(ch), 0); }

    // Answers the dialogs from `input`.
    void Answer(const std::string& input)
    {
        in.str(input);
        // Reading to the end sets the stream's end flag, and str() does not clear it; without this
        // a second answer would not be read.
        in.clear();
        Platform::SetPlaybackDialogs(&terminal);
    }

    TeskTest::HeadlessBackend backend;
    TeskTest::TempDir dir;
    PlayerApp app{backend.clock};
    HWND window = nullptr;
    std::istringstream in;
    std::ostringstream out;
    Platform::TerminalPlaybackDialogs terminal{in, out};
};

struct SkipKey
{
    char key;
    int target;
};

class SkipKeyTest : public DemoControlTest, public ::testing::WithParamInterface<SkipKey>
{
};

} // namespace

TEST_P(SkipKeyTest, JumpsToItsTimeBeforeTheEnd)
{
    Key(GetParam().key);
    EXPECT_EQ(app.mDemoSkipTo, GetParam().target);
}

// At 100 updates a second, key 4 goes to 120 seconds before the end (20000 - 12000 = 8000), 5 to
// 90, 6 to 60, 7 to 30, 8 to 10 and 9 to 5. Key 0 is the end itself, and x leaves the target at 0.
INSTANTIATE_TEST_SUITE_P(Keys, SkipKeyTest,
                         ::testing::Values(SkipKey{'0', 20000}, SkipKey{'4', 8000}, SkipKey{'5', 11000},
                                           SkipKey{'6', 14000}, SkipKey{'7', 17000}, SkipKey{'8', 19000},
                                           SkipKey{'9', 19500}, SkipKey{'x', 0}));

TEST_F(DemoControlTest, SpeedPauseStepAndMarkerKeys)
{
    // Each plus multiplies by 1.5, from 1 to 1.5 to 2.25, a minus divides by it, and the equals
    // sign returns to 1.
    Key('+');
    Key('+');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 2.25);
    Key('-');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.5);
    Key('=');
    EXPECT_DOUBLE_EQ(app.mUpdateMultiplier, 1.0);

    // Pausing drops the time collected so far and takes the present as the last time stamp, so
    // neither the 50 nor the 123 ms is caught up later.
    app.mElapsedAcc = 50;
    backend.clock.Advance(123);
    Key('p');
    EXPECT_TRUE(app.mDemoPaused);
    EXPECT_EQ(app.mElapsedAcc, 0);
    EXPECT_EQ(app.mLastTimeStamp, backend.clock.NowMs());
    Key('P');
    EXPECT_FALSE(app.mDemoPaused);

    Key('n');
    EXPECT_EQ(app.mDemoSkipTo, 101);
    EXPECT_TRUE(app.mDemoDrawNow);

    Key('M');
    EXPECT_TRUE(app.mDemoSkipToMarker);
    app.AddDemoMarker("reached");
    EXPECT_FALSE(app.mDemoSkipToMarker);
    EXPECT_TRUE(app.mDemoMarkers.empty());
}

TEST_F(DemoControlTest, TheSoundKeySilencesBothVolumesAndBringsThemBack)
{
    app.SetMusicVolume(0.4);
    app.SetSfxVolume(0.8);
    Key('s');
    EXPECT_EQ(app.GetMusicVolume(), 0);
    EXPECT_EQ(app.GetSfxVolume(), 0);
    Key('S');
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.4);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.8);
    Key('s');
    // Shutting down while silenced also restores the volumes, so the zeros do not remain.
    app.Shutdown();
    EXPECT_DOUBLE_EQ(app.GetMusicVolume(), 0.4);
    EXPECT_DOUBLE_EQ(app.GetSfxVolume(), 0.8);
}

TEST_F(DemoControlTest, JumpToTimeCountsBackFromTheEndAndKeepsTheText)
{
    app.mRegKey = "Tesk\\Game\\";
    Answer("0:10\n");
    Key('j');
    // Ten seconds are 1000 updates, and the target lies another 100 before that.
    EXPECT_EQ(app.mDemoSkipTo, 20000 - 1100);
    std::string stored;
    ASSERT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Tesk\\Game", "DemoJumpTime", &stored));
    EXPECT_EQ(stored, "0:10");

    app.mDemoSkipTo = 0;
    out.str("");
    Answer("\n");
    Key('J');
    EXPECT_NE(out.str().find("Jump To Time [0:10]"), std::string::npos);
    EXPECT_EQ(app.mDemoSkipTo, 20000 - 1100);

    app.mDemoSkipTo = 0;
    Answer("1:30:00\n");
    Key('j');
    // 1:30:00 is 5400 seconds or 540000 updates, longer than the demo, and the negative target is
    // kept as it is.
    EXPECT_EQ(app.mDemoSkipTo, 20000 - 540100);

    app.mDemoSkipTo = 7;
    // Input that ends without a line cancels: target and stored text stay.
    Answer("");
    Key('j');
    EXPECT_EQ(app.mDemoSkipTo, 7);
    ASSERT_TRUE(Platform::RegistryGetValue("SOFTWARE\\Tesk\\Game", "DemoJumpTime", &stored));
    EXPECT_EQ(stored, "1:30:00");
}

TEST_F(DemoControlTest, TheMarkerListShowsLaterMarkersWithTheirTimeToTheEnd)
{
    app.mDemoMarkers = {{"early", 50}, {"door", 150}, {"boss", 5000}};
    // 9 is outside the list and boss is no number, so both are passed over and 2 is taken. Door is
    // (20000 - 150) / 100 = 198 seconds from the end, rounded down, shown as 00:03:18; early lies
    // before update 100 and is left out.
    Answer("9\nboss\n2\n");
    Key('L');
    EXPECT_NE(out.str().find("Marker List"), std::string::npos);
    EXPECT_NE(out.str().find("1. door (00:03:18)"), std::string::npos);
    EXPECT_NE(out.str().find("2. boss (00:02:30)"), std::string::npos);
    EXPECT_EQ(out.str().find("early"), std::string::npos);
    EXPECT_EQ(app.mDemoSkipTo, 5000);

    app.mDemoSkipTo = 0;
    Answer("\n");
    Key('l');
    EXPECT_EQ(app.mDemoSkipTo, 0);
}

TEST_F(DemoControlTest, FastForwardMutesDrawsOnceASecondAndStopsSoundsAtTheTarget)
{
    app.mSoundManager = new StopCounter(app.mStops);
    FastForwardFromStart(1000);

    uint32_t start = backend.clock.NowMs();
    // The guard makes a stalled fast-forward fail the test instead of hanging it. 250 updates of 4
    // ms make one second, hence the draws at multiples of 250.
    for (int guard = 0; guard < 100000 && app.mUpdateCount < 1000; ++guard)
        app.ProcessStep(nullptr);
    ASSERT_EQ(app.mUpdateCount, 1000);
    uint32_t fastEnd = backend.clock.NowMs();
    EXPECT_EQ(fastEnd - start, 4000u);
    // One draw per second of clock time while fast-forwarding.
    EXPECT_EQ(app.mDraws, (std::vector<int>{250, 500, 750, 1000}));
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"mute at 0"}));

    // The unmute comes in a step after the target is reached, not with the last update.
    for (int guard = 0; guard < 100 && app.mEvents.size() < 2; ++guard)
        app.ProcessStep(nullptr);
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"mute at 0", "unmute at 1000 after 1 stops"}));
    EXPECT_EQ(app.mAutoMuteCount, 0);
}

// A loop that waits inside an update, as the end of loading waits for the title screen, ends its
// wait at the same update in a fast-forward as at speed: the fast-forward hands it every update.
TEST_F(DemoControlTest, ALoopWaitingInsideAnUpdateEndsAtItsUpdateInAFastForward)
{
    FastForwardFromStart(1000);
    int waitEnded = -1;
    app.mOnUpdate = [&] {
        // Updates 11 to 20 run inside the wait and call this hook again; they return here, so the
        // wait is entered once.
        if (app.mUpdateCount != 10)
            return;
        // If one step ran the rest of the fast-forward at once, the count would jump past 20 and
        // the wait would end late, at 1000 for instance.
        while (app.mUpdateCount < 20)
            app.ProcessStep(nullptr);
        waitEnded = app.mUpdateCount;
    };

    for (int guard = 0; guard < 100000 && app.mUpdateCount < 1000; ++guard)
        app.ProcessStep(nullptr);
    EXPECT_EQ(app.mUpdateCount, 1000);
    EXPECT_EQ(waitEnded, 20);
}
