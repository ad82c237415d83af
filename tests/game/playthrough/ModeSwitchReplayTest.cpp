// A short game recorded with a switch to full screen and back (Alt+Enter) on the way: from a new
// player through PLAY and the opening cut-scene into the first location, where the game is closed.
// Its replay switches at the same updates and ends in the same state with the same profile.
#include "PlayThrough.h"
#include "SteppedGame.h"
#include "TempDir.h"

#include "CommandLine.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "ProfileFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

struct ShortGame
{
    std::uint64_t state = 0;
    std::string profile;
    std::vector<int> switchedAt;
    int updates = 0;
};

// Recorded: clicks by update from the end of loading (the splash, the new-player dialog, PLAY, the difficulty
// and the cut-scene's skip), Alt+Enter twice, and the close.
ShortGame PlayShortGame(const std::string& home, const std::string& demo, bool record)
{
    PlayThrough::IsolateUserFolders(home);
    PlayThrough::PrepareDemoGame();
    const std::string previousFolder = Platform::GetCurrentFolder();
    const std::string file = "-demofile=" + demo;
    const char* arguments[] = {"tesk_game", record ? "-record" : "-play", file.c_str()};
    Platform::SetCommandLine(3, arguments);
    ShortGame result;
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, 1280, 800);
    Platform::SetWindowSystem(&windows);
    {
        auto game = std::make_unique<PlayThrough::SteppedGame>(kProgramFolder, clock, windows);
        const std::map<int, std::pair<int, int>> clicks = {{10, {5, 5}},      {125, {5, 5}},
                                                           {300, {640, 430}}, {400, {1040, 280}},
                                                           {520, {640, 449}}, {1000, {1245, 780}}};
        const std::vector<int> switches = {650, 700};
        int last = -1;
        bool windowed = true;
        game->mAfterStep = [&] {
            const int update = game->mUpdateCount;
            if (game->mIsWindowed != windowed)
            {
                windowed = game->mIsWindowed;
                result.switchedAt.push_back(update);
            }
            if (update == last || game->mShutdownRequested)
                return;
            last = update;
            if (update == 1700)
                result.state = game->HashState();
            // A replay takes its input from the demo alone.
            if (!record)
                return;
            HWND window = game->mHWnd;
            auto click = clicks.find(update);
            if (click != clicks.end())
            {
                windows.InjectMouseMove(window, click->second.first, click->second.second);
                windows.InjectMouseButton(window, WM_LBUTTONDOWN, click->second.first, click->second.second);
                windows.InjectMouseButton(window, WM_LBUTTONUP, click->second.first, click->second.second);
            }
            for (int at : switches)
                if (update == at)
                {
                    windows.PostMessage(window, WM_SYSKEYDOWN, VK_MENU, 0);
                    windows.PostMessage(window, WM_SYSKEYDOWN, VK_RETURN, 0);
                    windows.PostMessage(window, WM_SYSKEYUP, VK_RETURN, 0);
                    windows.PostMessage(window, WM_KEYUP, VK_MENU, 0);
                }
            if (update == 1710)
                windows.PostMessage(window, WM_CLOSE, 0, 0);
        };
        PlayThrough::RunSteppedGame(*game);
        result.updates = game->mUpdateCount;
    }
    Platform::SetWindowSystem(nullptr);
    Platform::SetCommandLine(0, nullptr);
    Platform::SetCurrentFolder(previousFolder);
    Platform::ReadWholeFile(Tesk::GetProfileFolder("Velmoor") + "/0.profile", &result.profile, 4u << 20);
    return result;
}

} // namespace

TEST(ModeSwitchReplay, AShortGameWithAltEnterInTheMiddleReplaysToTheSameStateAndProfile)
{
    TeskTest::TempDir dir;
    const std::string demo = dir.File("switch.dmo");
    const ShortGame recorded = PlayShortGame(dir.File("record-home"), demo, true);
    ASSERT_EQ(recorded.switchedAt.size(), 2u) << "the recording switched to full screen and back";
    ASSERT_FALSE(recorded.profile.empty());
    ASSERT_NE(recorded.state, 0u);

    const ShortGame replayed = PlayShortGame(dir.File("replay-home"), demo, false);
    EXPECT_EQ(replayed.switchedAt, recorded.switchedAt);
    EXPECT_EQ(replayed.updates, recorded.updates);
    EXPECT_EQ(replayed.state, recorded.state);
    EXPECT_EQ(replayed.profile, recorded.profile);
}
