// The game's program on the demo data, run without a display.
#include "SessionEndCheck.h"
#include "StoredPicture.h"
#include "TempDir.h"

#include "DDImage.h"
#include "ImageLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{

const std::string kProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

// The game keeps its profiles in the per-user data folder and its single-instance lock in the
// per-user runtime folder: a folder of the test's own for both, so that games other tests run at
// the same time are not taken for another copy of this one.
const std::string& UserFolder()
{
    static TeskTest::TempDir folder;
    return folder.Path();
}

int RunGame(const std::string& arguments, const std::string& output, const std::string& home = UserFolder())
{
    std::string command = "cd '" + kProgramFolder + "' && XDG_DATA_HOME='" + home + "' XDG_RUNTIME_DIR='" +
                          home + "' ./tesk_game " + arguments + " > '" + output + "' 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture
{
    std::unique_ptr<Tesk::ImageLib::Image> image;
    std::uint32_t At(int x, int y) const { return image->mBits[y * image->mWidth + x] & 0xFFFFFF; }
    int Brightness(int x, int y) const
    {
        std::uint32_t p = At(x, y);
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    }
};

Picture Load(const std::string& path)
{
    return Picture{std::unique_ptr<Tesk::ImageLib::Image>(Tesk::ImageLib::ReadPNG(path))};
}

TEST(Program, RunsTheDemoWithoutADisplayAndWritesItsFrames)
{
    TeskTest::TempDir dir;
    // A click skips to the final splash, a second one cuts it short.
    ASSERT_EQ(RunGame("--frames 260 --shot 3:" + dir.File("early.png") +
                          " --click 10:5,5 --shot 120:" + dir.File("final.png") +
                          " --click 125:5,5 --move 240:640,400 --shot 255:" + dir.File("board.png"),
                      dir.File("log.txt")),
              0)
        << TeskTest::ReadFileBytes(dir.File("log.txt"));
    Picture early = Load(dir.File("early.png"));
    Picture final = Load(dir.File("final.png"));
    Picture board = Load(dir.File("board.png"));
    ASSERT_TRUE(early.image && final.image && board.image);
    EXPECT_EQ(final.image->mWidth, 1280);
    EXPECT_EQ(final.image->mHeight, 800);
    // Frames count from the end of the load: the first splash (the night) is shown lit, and the
    // click moves on to the final splash (the dusk, red low in the sky).
    const std::uint32_t night = early.At(100, 100);
    EXPECT_GT(night & 0xFF, (night >> 16) & 0xFF);
    // The moon stands high in the right-hand sky, five sixths across and a sixth down.
    EXPECT_GT(early.Brightness(1280 * 5 / 6, 800 / 6), 600) << "the moon of a loaded first splash";
    EXPECT_GT(static_cast<int>((final.At(100, 400) >> 16) & 0xFF),
              static_cast<int>((early.At(100, 400) >> 16) & 0xFF) + 30);
    // The Board: the main menu's night sky, the first start's new-game dialog, and the cursor's
    // white arrow at the pointer.
    const std::uint32_t sky = board.At(100, 100);
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF);
    EXPECT_GT(board.Brightness(644, 412), 740);
}

TEST(Program, AHeadlessRunRecordsWithRecordAndItsRecordingPlaysBackHeadless)
{
    TeskTest::TempDir dir;
    const std::string demo = dir.File("headless.dmo");
    // Through the splash to the new-player dialog, a name typed by nobody: the clicks alone.
    ASSERT_EQ(RunGame("--frames 400 --click 10:5,5 --click 125:5,5 --move 300:640,400 --shot 390:" +
                          dir.File("recorded.png") + " -record -demofile=" + demo,
                      dir.File("record.txt"), dir.File("record-home")),
              0)
        << TeskTest::ReadFileBytes(dir.File("record.txt"));
    // Played in a home of its own, with no input but the demo's.
    ASSERT_EQ(RunGame("--frames 400 --shot 390:" + dir.File("played.png") + " -play -demofile=" + demo,
                      dir.File("play.txt"), dir.File("play-home")),
              0)
        << TeskTest::ReadFileBytes(dir.File("play.txt"));
    Picture recorded = Load(dir.File("recorded.png"));
    Picture played = Load(dir.File("played.png"));
    ASSERT_TRUE(recorded.image && played.image);
    EXPECT_TRUE(std::equal(recorded.image->mBits, recorded.image->mBits + 1280 * 800, played.image->mBits))
        << "the replay shows the recorded frame";
    // The frame is the Board's, which the recorded clicks reached.
    EXPECT_GT(played.Brightness(644, 412), 740);
}

TEST(Program, ArgumentsItCannotReadAreRefused)
{
    TeskTest::TempDir dir;
    EXPECT_EQ(RunGame("--frames many", dir.File("log.txt")), 2);
    EXPECT_EQ(RunGame("--shot 5", dir.File("log.txt")), 2);
    EXPECT_EQ(RunGame("--move 5:1", dir.File("log.txt")), 2);
}

} // namespace

namespace
{

// The README's first game into the hall, then on without an end of its own; once in the hall it
// has written `dir`/hall.png.
std::unique_ptr<TeskTest::ChildProgram> StartAGameInTheHall(const TeskTest::TempDir& dir,
                                                            const std::string& home)
{
    std::filesystem::create_directories(home);
    auto game = std::make_unique<TeskTest::ChildProgram>(
        kProgramFolder, "tesk_game",
        std::vector<std::string>{"--frames", "10000000", "--click", "10:5,5", "--click", "125:5,5", "--click",
                                 "300:640,430", "--click", "400:1040,280", "--click", "520:640,449",
                                 "--click", "1000:1245,780", "--shot", "1790:" + dir.File("hall.png")},
        std::vector<std::pair<std::string, std::string>>{{"XDG_DATA_HOME", home}, {"XDG_RUNTIME_DIR", home}},
        dir.File("log.txt"));
    // No deadline of its own, which a busy machine can outrun: a game that never gets there is
    // named by the case's limit.
    while (!std::filesystem::exists(dir.File("hall.png")) && game->Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return game;
}

} // namespace

namespace
{

// One game a case: a game to the hall takes a good part of a case's limit under the sanitizers.
void ExpectSignalEndsAGameInTheHallWithItSaved(int signal)
{
    TeskTest::TempDir dir;
    const std::string home = dir.File("home");
    auto game = StartAGameInTheHall(dir, home);
    ASSERT_TRUE(std::filesystem::exists(dir.File("hall.png")));
    // Pictures are written whole: through a temporary file renamed into place.
    Picture hall = Load(dir.File("hall.png"));
    ASSERT_TRUE(hall.image);

    TeskTest::ExpectSignalEndsTheGameWithItSaved(*game, signal, home, dir.File("log.txt"));
}

} // namespace

TEST(Program, ATerminationSignalEndsAGameInALocationThroughItsShutdownWithTheGameAndSettingsSaved)
{
    ExpectSignalEndsAGameInTheHallWithItSaved(SIGTERM);
}

TEST(Program, AnInterruptEndsAGameInALocationThroughItsShutdownWithTheGameAndSettingsSaved)
{
    ExpectSignalEndsAGameInTheHallWithItSaved(SIGINT);
}

TEST(Program, AClosedTerminalsTwoHangupsEndTheGameOnceWithTheGameAndSettingsSaved)
{
    TeskTest::TempDir dir;
    const std::string home = dir.File("home");
    auto game = StartAGameInTheHall(dir, home);
    ASSERT_TRUE(std::filesystem::exists(dir.File("hall.png")));
    // The kernel's hangup and the shell's, a few milliseconds apart.
    TeskTest::ExpectSignalEndsTheGameWithItSaved(*game, SIGHUP, home, dir.File("log.txt"), 2);
}

TEST(Program, ADemoThatCannotBePlayedOrRecordedEndsTheRunAsAFailureWithItsMessage)
{
    TeskTest::TempDir dir;
    dir.Write("empty.dmo", "");
    // Two fillers reaching update 30 of the 100 the header declares, as a file cut short.
    const std::string cutShort = dir.Write("cut.dmo", std::string("\x78\xEF\xBE\x42\x02\0\0\0\x01\0\0\0"
                                                                  "\x03\0"
                                                                  "1.0"
                                                                  "\x04\0\0\0\0\0\0\0"
                                                                  "\x64\0\0\0\xEF\xBF\x0F",
                                                                  32));
    std::filesystem::create_directories(dir.File("folder.dmo"));
    ASSERT_EQ(mkfifo(dir.File("pipe.dmo").c_str(), 0600), 0);
    struct Case
    {
        const char* what;
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"a missing file played", "-play -demofile=" + dir.File("none.dmo"), "Demo file not found"},
        {"an empty file played", "-play -demofile=" + dir.File("empty.dmo"), "Invalid demo file."},
        {"a folder played", "-play -demofile=" + dir.File("folder.dmo"), "Demo file not found"},
        {"a pipe played", "-play -demofile=" + dir.File("pipe.dmo"), "Invalid demo file."},
        {"a device played", "-play -demofile=/dev/zero", "Invalid demo file."},
        {"a file cut short played", "-play -demofile=" + cutShort,
         "The demo file " + cutShort + " is cut short"},
        {"recorded into a folder", "-record -demofile=" + dir.File("folder.dmo"),
         "Could not write the demo file"},
        {"recorded into a pipe", "-record -demofile=" + dir.File("pipe.dmo"),
         "Could not write the demo file"},
        {"recorded into a device", "-record -demofile=/dev/null", "Could not write the demo file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int status = RunGame("--frames 50 " + c.arguments, dir.File("log.txt"), dir.File("home"));
        const std::string log = TeskTest::ReadFileBytes(dir.File("log.txt"));
        EXPECT_NE(status, 0) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

// A run ended by a signal ends through its shutdown, and its recording says so: the replay, which
// has no end of its own here, ends where the run ended, having shown what the run showed.
TEST(Program, TheReplayOfARunEndedByASignalEndsWhereTheRunEnded)
{
    TeskTest::TempDir dir;
    const std::string demo = dir.File("ended.dmo");
    for (const char* home : {"record-home", "play-home"})
        std::filesystem::create_directories(dir.File(home));
    {
        TeskTest::ChildProgram game(
            kProgramFolder, "tesk_game",
            {"--frames", "10000000", "--click", "10:5,5", "--shot", "150:" + dir.File("recorded.png"),
             "--shot", "300:" + dir.File("later.png"), "-record", "-demofile=" + demo},
            {{"XDG_DATA_HOME", dir.File("record-home")}, {"XDG_RUNTIME_DIR", dir.File("record-home")}},
            dir.File("record.txt"));
        // The signal comes well after the compared frame: a demo keeps whole updates, so a signal
        // in the update of that frame would end the replay before it. As above, no deadline here.
        while (!std::filesystem::exists(dir.File("later.png")) && game.Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(std::filesystem::exists(dir.File("later.png")))
            << TeskTest::ReadFileBytes(dir.File("record.txt"));
        game.Signal(SIGTERM);
        ASSERT_TRUE(game.Ended(std::chrono::seconds(30)));
        ASSERT_TRUE(WIFEXITED(game.WaitStatus()) && WEXITSTATUS(game.WaitStatus()) == 0)
            << TeskTest::ReadFileBytes(dir.File("record.txt"));
    }

    TeskTest::ChildProgram play(
        kProgramFolder, "tesk_game",
        {"--frames", "10000000", "--shot", "150:" + dir.File("played.png"), "-play", "-demofile=" + demo},
        {{"XDG_DATA_HOME", dir.File("play-home")}, {"XDG_RUNTIME_DIR", dir.File("play-home")}},
        dir.File("play.txt"));
    ASSERT_TRUE(play.Ended(std::chrono::seconds(100))) << "the replay plays on past the run's end";
    EXPECT_TRUE(WIFEXITED(play.WaitStatus()) && WEXITSTATUS(play.WaitStatus()) == 0)
        << TeskTest::ReadFileBytes(dir.File("play.txt"));
    Picture recorded = Load(dir.File("recorded.png"));
    Picture played = Load(dir.File("played.png"));
    ASSERT_TRUE(recorded.image && played.image);
    EXPECT_TRUE(std::equal(recorded.image->mBits, recorded.image->mBits + 1280 * 800, played.image->mBits));
}
