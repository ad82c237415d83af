/*
 * Replays a recorded demo in a headless game and compares each checkpoint taken with the one
 * expected from a file. The expected list is read first and matched with the demo's markers, and
 * only then does the game run. Callbacks on the game do the comparing and stop a run that goes on
 * too long. They all report through the result's message: empty means no fault so far, and the
 * first fault asks the game to shut down. The command line, window system and current folder
 * belong to the process, so they are set before the game is built and reset after it is destroyed.
 */
#include "DemoReplay.h"

#include "CommandLine.h"
#include "DemoFile.h"
#include "Folders.h"
#include "PlatformFiles.h"
#include "PlayThrough.h"
#include "SteppedGame.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace PlayThrough
{

namespace
{

// Updates a replay may run past the demo's end before it counts as lost.
constexpr int kOverrun = 1000;

std::string Hex(std::uint64_t value)
{
    char text[20];
    std::snprintf(text, sizeof(text), "%016" PRIx64, value);
    return text;
}

// The checkpoints must be the demo's markers, name for name and update for update.
bool MatchMarkers(const Tesk::DemoFileContents& demo, const std::vector<Checkpoint>& expected,
                  std::string& error)
{
    // Walks both lists in step. With markers a, b and only a expected, the loop fails at b; with
    // marker a and a, b expected, the loop passes and the count check after it fails with 1
    // against 2.
    std::size_t i = 0;
    for (const auto& [name, update] : demo.markers)
    {
        if (i >= expected.size() || expected[i].name != name || expected[i].update != update)
        {
            error = "the demo's marker " + name + " is not the checkpoint file's";
            return false;
        }
        ++i;
    }
    if (i != expected.size())
    {
        error = "the checkpoint file has checkpoints the demo has no marker for";
        return false;
    }
    return true;
}

} // namespace

ReplayResult ReplayDemo(const std::string& programFolder, const std::string& demoFile,
                        const std::string& checkpointFile)
{
    ReplayResult result;
    std::vector<Checkpoint> expected;
    if (!ReadCheckpointFile(checkpointFile, expected, result.message))
        return result;

    PrepareDemoGame();
    const std::string previousFolder = Platform::GetCurrentFolder();
    const std::string demo = "-demofile=" + demoFile;
    const char* arguments[] = {"tesk_game", "-play", demo.c_str()};
    Platform::SetCommandLine(3, arguments);
    Platform::SteppedClock clock;
    Platform::HeadlessWindowSystem windows(&clock, 1280, 800);
    Platform::SetWindowSystem(&windows);
    {
        // The block ends the game's life before the window system it uses is unset below.
        auto game = std::make_unique<SteppedGame>(programFolder, clock, windows);
        std::string bytes;
        Tesk::DemoFileContents contents;
        if (!Platform::ReadWholeFile(demoFile, &bytes, Tesk::MAX_DEMO_FILE_BYTES))
            result.message = "cannot read the demo " + demoFile;
        else if (Tesk::ParseDemoFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                     game->mProductVersion, demoFile, contents, result.message))
            MatchMarkers(contents, expected, result.message);
        // Each failing step above leaves its reason in the message, so an empty one stands for a
        // readable demo whose markers match. MatchMarkers' own result is not needed.
        if (result.message.empty())
        {
            std::size_t next = 0;
            game->mOnCheckpoint = [&](const Checkpoint& taken) {
                if (!result.message.empty())
                    return;
                // Pairs by order alone; MatchMarkers has already tied the list to the demo's
                // markers by name and update.
                const Checkpoint& want = expected[next++];
                if (taken.frame != want.frame || taken.state != want.state)
                {
                    result.message = "checkpoint " + want.name + " differs:";
                    if (taken.frame != want.frame)
                        result.message += " frame " + Hex(taken.frame) + " instead of " + Hex(want.frame);
                    if (taken.state != want.state)
                        result.message += " state " + Hex(taken.state) + " instead of " + Hex(want.state);
                    game->mShutdownRequested = true;
                    return;
                }
                ++result.checkpointsMatched;
            };
            // In 64 bits: a length near the int range's end must not wrap round to a limit passed at once.
            const std::int64_t lastUpdate = std::int64_t{contents.length} + kOverrun;
            // Allows four frame times of stepped clock for each permitted update, so a replay
            // whose clock runs on while its update count stands still ends too. A length of 5000
            // gives a last update of 6000 and a budget of 24000 frame times.
            const std::uint64_t budget = static_cast<std::uint64_t>(lastUpdate) * kFrameMs * 4;
            std::uint64_t elapsed = 0;
            std::uint32_t before = clock.NowMs();
            game->mAfterStep = [&] {
                const std::uint32_t now = clock.NowMs();
                // The difference is taken in 32 unsigned bits, so it stays right when the clock
                // wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. The sum is kept in 64 bits.
                elapsed += now - before;
                before = now;
                if (!game->mShutdownRequested && (game->mUpdateCount > lastUpdate || elapsed > budget))
                {
                    // Checkpoints match in order, so the number matched is also the index of the
                    // first one still missing.
                    const std::size_t missing = static_cast<std::size_t>(result.checkpointsMatched);
                    result.message = missing < expected.size()
                                         ? "checkpoint " + expected[missing].name +
                                               " was never reached: the replay ran past the demo's end"
                                         : "the replay ran past the demo's end";
                    game->mShutdownRequested = true;
                }
            };
            // The loop's own pace on the stepped clock is full speed already (its waits cost no
            // time): the loop's fast-forward is not needed.
            game->mAfterInit = [&] { game->TakeCheckpointsAtMarkers(); };
            RunSteppedGame(*game);
            result.updates = game->mUpdateCount;
        }
    }
    Platform::SetWindowSystem(nullptr);
    Platform::SetCommandLine(0, nullptr);
    Platform::SetCurrentFolder(previousFolder);

    // Catches a game that ended by itself too early. A mismatch or an overrun has set its message
    // already, which must not be replaced.
    if (result.message.empty() && result.checkpointsMatched != static_cast<int>(expected.size()))
        result.message = "checkpoint " + expected[static_cast<std::size_t>(result.checkpointsMatched)].name +
                         " was never reached";
    if (result.message.empty())
    {
        const std::string profile = CheckFinishedProfile();
        if (!profile.empty())
            result.message = "the final profile: " + profile;
    }
    result.passed = result.message.empty();
    return result;
}

} // namespace PlayThrough
