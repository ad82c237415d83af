/*
 * Checks that a game run as a child process shuts down in order and leaves its files behind. The
 * signal variant sends its signals and hands over to the common check, which waits for the end,
 * then reads the exit status, the profile and the settings.
 */
#include "SessionEndCheck.h"

#include "ProfileStore.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace TeskTest
{

void ExpectSignalEndsTheGameWithItSaved(ChildProgram& game, int signal, const std::string& home,
                                        const std::string& log, int times)
{
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(game.Running()) << ReadFileBytes(log);
    for (int i = 0; i < times; ++i)
    {
        // Pauses fall between signals only: three signals make two pauses.
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        game.Signal(signal);
    }
    ExpectTheGameEndsWithItSaved(game, home, log);
}

void ExpectTheGameEndsWithItSaved(ChildProgram& game, const std::string& home, const std::string& log)
{
    // Its saves and its sanitized teardown take seconds on a quiet machine, many more on a busy one.
    ASSERT_TRUE(game.Ended(std::chrono::seconds(60))) << "the game did not end";
    // The exit status below has a meaning only for a process that exited by itself.
    ASSERT_TRUE(WIFEXITED(game.WaitStatus())) << game.WaitStatus();
    EXPECT_EQ(WEXITSTATUS(game.WaitStatus()), 0) << ReadFileBytes(log);

    const std::string folder = home + "/Quenrow/Velmoor";
    Tesk::ProfileStore profile;
    ASSERT_TRUE(profile.Load((folder + "/0.profile").c_str()));
    // The running game's save.
    EXPECT_GT(profile.GetInt("SAVE_GAME_VERSION"), 0);
    Tesk::ProfileStore settings;
    ASSERT_TRUE(settings.Load((folder + "/settings.dat").c_str()));
    EXPECT_FALSE(settings.GetEntries().empty());
}

} // namespace TeskTest
