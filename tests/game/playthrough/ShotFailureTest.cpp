// The play-through's pictures where they cannot be written: the run ends at the first one with a
// failure naming it, and the program, given a folder it cannot make, ends at once with a non-zero
// status naming that folder. A run of the program that fails leaves the kept recording as it was.
#include "FolderContents.h"
#include "PlayThrough.h"
#include "PuzzleSolvers.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{

using PlayThroughFolders::FolderContents;
using PlayThroughFolders::Listing;
using PlayThroughFolders::ReadFolder;

const std::string kShotsProgramFolder = std::string(TESK_TOOLS_DIR) + "/../program";

struct LostFolderCase
{
    const char* what;
    int shotEvery;
    // The first picture the run writes.
    const char* picture;
};

class ShotsFolderLost : public testing::TestWithParam<LostFolderCase>
{
};

// The folder is made, then a regular file takes its place as the game starts.
TEST_P(ShotsFolderLost, EndsTheRunAtTheFirstPictureNamingIt)
{
    const TeskTest::TempDir folder;
    PlayThrough::IsolateUserFolders(folder.File("home"));
    const std::string shots = folder.File("shots");
    PlayThrough::PlayThroughSetup setup;
    setup.programFolder = kShotsProgramFolder;
    // Recorded, as the program does: checkpoints are taken into the recording.
    setup.demoFile = folder.File("play.dmo");
    setup.solver = &PlayThrough::SolvePuzzle;
    setup.shotsFolder = shots;
    setup.shotEvery = GetParam().shotEvery;
    // A short game, should the run go on.
    setup.galleryDoors = 2;
    setup.onStage = [&](const std::string& stage) {
        if (stage != "title")
            return;
        std::filesystem::remove_all(shots);
        folder.Write("shots", "not a folder");
    };
    const PlayThrough::PlayThroughRun run = PlayThrough::PlayDemoGame(setup);
    ASSERT_FALSE(run.failures.empty());
    EXPECT_EQ(run.failures.front(), "cannot write the picture " + shots + "/" + GetParam().picture);
    // Nothing played on past it: the difficulty dialog follows the main menu.
    EXPECT_EQ(std::count(run.stages.begin(), run.stages.end(), "difficulty"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShotsFolderLost,
                         testing::Values(LostFolderCase{"RegularFrames", 20, "u000020-title.png"},
                                         LostFolderCase{"CheckpointFrames", 0, "2-main-menu.png"}),
                         [](const testing::TestParamInfo<LostFolderCase>& info) { return info.param.what; });

struct ProgramRun
{
    int status = 0;
    std::string output;
};

// The program run in `folder`, as from a terminal there.
ProgramRun RunPlayThrough(const TeskTest::TempDir& folder, const std::vector<std::string>& arguments)
{
    std::string command = "cd '" + folder.Path() + "' && '" TESK_TOOLS_DIR "/playthrough/playthrough'";
    for (const std::string& argument : arguments)
        command += " " + argument;
    command += " > output.txt 2>&1";
    const int status = std::system(command.c_str());
    return {status, TeskTest::ReadFileBytes(folder.File("output.txt"))};
}

struct UnmadeFolderCase
{
    const char* what;
    std::vector<std::string> arguments;
    const char* folder;
};

class PlayThroughProgramFolder : public testing::TestWithParam<UnmadeFolderCase>
{
};

// Folders named relative to the working folder, under a regular file there.
TEST_P(PlayThroughProgramFolder, ThatCannotBeMadeEndsItAtOnceNamingIt)
{
    const TeskTest::TempDir folder;
    folder.Write("blocker", "a file");
    const auto [status, output] = RunPlayThrough(folder, GetParam().arguments);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(std::string("cannot make the folder ") + GetParam().folder + ": "),
              std::string::npos)
        << output;
    // Nothing played, and nothing said of the game it did not play.
    EXPECT_EQ(output.find("stage "), std::string::npos) << output;
    EXPECT_EQ(output.find("final profile"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, PlayThroughProgramFolder,
    testing::Values(UnmadeFolderCase{"Out", {"blocker/out"}, "blocker/out"},
                    UnmadeFolderCase{"Shots", {"out", "--shots", "blocker/shots"}, "blocker/shots"}),
    [](const testing::TestParamInfo<UnmadeFolderCase>& info) { return info.param.what; });

struct FailedRunCase
{
    const char* what;
    // A folder stands where the run would write this file.
    const char* folderInTheWay;
    std::vector<std::string> arguments;
    // What the program says of it.
    const char* said;
};

class PlayThroughProgramFailure : public testing::TestWithParam<FailedRunCase>
{
};

TEST_P(PlayThroughProgramFailure, LeavesTheKeptRecordingAsItWas)
{
    const TeskTest::TempDir folder;
    folder.Write("out/playthrough.dmo", "the kept recording");
    folder.Write("out/playthrough.checkpoints", "main-menu 230 08447d6703daf21e 0000000000000001\n");
    std::filesystem::remove(folder.File(GetParam().folderInTheWay));
    std::filesystem::create_directories(folder.File(GetParam().folderInTheWay));
    const FolderContents kept = ReadFolder(folder.File("out"));
    const auto [status, output] = RunPlayThrough(folder, GetParam().arguments);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find(GetParam().said), std::string::npos) << output;
    // Byte for byte, and no temporary left beside the pair.
    const FolderContents after = ReadFolder(folder.File("out"));
    EXPECT_TRUE(after == kept) << "before: " << Listing(kept) << "\nafter: " << Listing(after) << "\n"
                               << output;
}

INSTANTIATE_TEST_SUITE_P(Runs, PlayThroughProgramFailure,
                         testing::Values(
                             // The game has started recording when its first frame cannot be written.
                             FailedRunCase{"PictureNotWritten",
                                           "shots/u000020-title.png",
                                           {"--shots", "shots", "--every", "20", "out"},
                                           "FAILED cannot write the picture "},
                             FailedRunCase{"CheckpointsNotWritable",
                                           "out/playthrough.checkpoints",
                                           {"out"},
                                           "/out/playthrough.checkpoints: not a regular file"}),
                         [](const testing::TestParamInfo<FailedRunCase>& info) { return info.param.what; });

} // namespace
