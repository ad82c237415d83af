// Alt+Enter switches the screen mode; a replay must switch exactly where the recorded run did,
// though the stream keeps only the keys' numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DemoProbe.h"
#include "TempDir.h"

namespace
{

// Notes each switch with its update instead of making a new window.
class SwitchingApp : public Tesk::TeskAppBase
{
public:
    // The override stands in for the real switch, so only the requested mode and the moment of the
    // request remain to be compared.
    void SwitchScreenMode(bool windowed, bool, bool) override
    {
        mIsWindowed = windowed;
        mSwitchedAt.push_back(mUpdateCount);
    }

    // Update counts in the order the switches came; a switch made one update late therefore makes
    // two runs unequal.
    std::vector<int> mSwitchedAt;
};

// One key event. It carries no time, because its place in the list decides its update.
struct Press
{
    int key;
    bool down;
};

// What a run leaves behind, copied out because the application and its log are gone once PlayRun
// returns.
struct KeyRun
{
    std::vector<int> switchedAt;
    std::vector<std::string> keys;
};

// Recorded: the presses, each at its own update from update 10 on, then the close. Played: the
// file alone.
KeyRun PlayRun(const std::string& demo, const std::vector<Press>& presses, bool record)
{
    TeskTest::HeadlessBackend backend;
    TeskTest::LoggedApp<SwitchingApp> run(backend);
    run.app.mProductVersion = "1.0";
    run.app.mDemoFileName = demo;
    run.app.mLoadingThreadCompleted = true;
    run.app.mRecordingDemo = record;
    run.app.mPlayingDemo = !record;
    std::string error;
    // The file is read only when playing, since the condition stops at a true `record`. A refused
    // file is reported but does not stop the run.
    EXPECT_TRUE(record || run.app.ReadDemoFile(error)) << error;
    // Four presses go in at updates 10 to 13 and the close at 19, so the last press has six
    // updates to take effect before the end.
    const int closeAt = 10 + static_cast<int>(presses.size()) + 5;
    int last = -1;
    TeskTest::StepUntil(
        run.app, backend.clock,
        [&] {
            const int update = run.app.mUpdateCount;
            // The predicate may be asked again at an update it has already seen; `last` keeps a
            // press from being injected twice. It starts at -1 so that update 0 counts as new.
            if (record && update != last)
            {
                last = update;
                const int index = update - 10;
                if (index >= 0 && index < static_cast<int>(presses.size()))
                {
                    const Press& press = presses[static_cast<size_t>(index)];
                    if (press.down)
                        backend.windows.InjectKeyDown(run.window, press.key);
                    else
                        backend.windows.InjectKeyUp(run.window, press.key);
                }
                if (update == closeAt)
                    backend.windows.PostMessage(run.window, WM_CLOSE, 0, 0);
            }
            return run.app.mShutdown.load();
        },
        100000);
    if (record)
    {
        // LoggedApp's destructor clears mRecordingDemo, so the file has to be written here, before
        // `run` goes out of scope.
        EXPECT_TRUE(run.app.WriteDemoFile());
    }
    return KeyRun{run.app.mSwitchedAt, run.log.mEvents};
}

} // namespace

// Each case is recorded into its own directory, checked against a fixed number of switches, then
// replayed from the file and compared with the recording.
TEST(DemoModeSwitchTest, AReplaySwitchesTheModeExactlyWhereTheRecordedRunDid)
{
    const Press altDown{VK_MENU, true};
    const Press altUp{VK_MENU, false};
    const Press ctrlDown{VK_CONTROL, true};
    const Press ctrlUp{VK_CONTROL, false};
    const Press enterDown{VK_RETURN, true};
    const Press enterUp{VK_RETURN, false};
    struct Case
    {
        const char* what;
        std::vector<Press> presses;
        // Switches expected in the recorded run. Without this number, two runs that both failed to
        // switch would pass as equal.
        size_t switches;
    };
    // What counts is which keys are held when Enter goes down. In the fourth case Ctrl is released
    // at update 12 and Enter pressed at 13 with only Alt held, so it switches.
    const Case cases[] = {
        {"Alt+Enter", {altDown, enterDown, enterUp, altUp}, 1},
        {"Ctrl+Alt+Enter types with AltGr", {ctrlDown, altDown, enterDown, enterUp, altUp, ctrlUp}, 0},
        {"Alt held through two presses of Enter",
         {altDown, enterDown, enterUp, enterDown, enterUp, altUp},
         2},
        {"Ctrl let go before Enter", {ctrlDown, altDown, ctrlUp, enterDown, enterUp, altUp}, 1},
        {"Enter alone", {enterDown, enterUp}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TeskTest::TempDir dir;
        const std::string demo = dir.File("keys.dmo");
        const KeyRun recorded = PlayRun(demo, c.presses, true);
        EXPECT_EQ(recorded.switchedAt.size(), c.switches);
        // The presses are not injected here, as PlayRun does that only when recording.
        const KeyRun replayed = PlayRun(demo, c.presses, false);
        EXPECT_EQ(replayed.switchedAt, recorded.switchedAt);
        // Every logged event begins with its update count, so equal lists mean equal timing as
        // well as equal keys.
        EXPECT_EQ(replayed.keys, recorded.keys);
    }
}
